# The world with its splashes and fades: logic without a display, drawing under Xvfb.
qv_test(world_tests app/GameEnv.cpp app/TransitionTest.cpp app/SplashTest.cpp)
target_link_libraries(world_tests PRIVATE appcore)

qv_test(world_draw_tests DISPLAY app/GameEnv.cpp app/WorldDrawTest.cpp ../app/KeepModules.c)
target_compile_definitions(world_draw_tests PRIVATE QV_DRI_DIR="${QV_DRI_DIR}")
target_link_libraries(world_draw_tests PRIVATE appcore PkgConfig::SDL2 dl)

qv_test(world_play_tests DISPLAY app/GameEnv.cpp app/WorldTest.cpp ../app/KeepModules.c)
target_compile_definitions(world_play_tests PRIVATE QV_DRI_DIR="${QV_DRI_DIR}")
target_link_libraries(world_play_tests PRIVATE appcore PkgConfig::SDL2 dl)
