# The effect kinds with real physics, kinematic owners, a trigger and the player.
qv_test(effect_tests game/EffectTest.cpp)
target_link_libraries(effect_tests PRIVATE game)
target_compile_definitions(effect_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

qv_test(effect_draw_tests DISPLAY game/EffectDrawTest.cpp)
target_link_libraries(effect_draw_tests PRIVATE game PkgConfig::SDL2 OpenGL::GLU)

# The same effects in a level read by the loader, started by its trigger volume.
qv_test(effect_level_tests game/EffectLevelTest.cpp)
target_link_libraries(effect_level_tests PRIVATE game)
