# The world with its splashes and fades: logic without a display, drawing under Xvfb.
qv_test(world_tests app/GameEnv.cpp app/TransitionTest.cpp app/SplashTest.cpp)
target_link_libraries(world_tests PRIVATE appcore)

qv_test(world_draw_tests DISPLAY app/GameEnv.cpp app/WorldDrawTest.cpp)
target_link_libraries(world_draw_tests PRIVATE appcore PkgConfig::SDL2)

qv_test(world_play_tests DISPLAY app/GameEnv.cpp app/WorldTest.cpp)
target_link_libraries(world_play_tests PRIVATE appcore PkgConfig::SDL2)
