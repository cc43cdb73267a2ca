# The level and its XML, the visibility grid and the skybox; the level drawn in a GL window.
qv_test(level_tests game/LevelTest.cpp)
target_link_libraries(level_tests PRIVATE game)

qv_test(level_draw_tests DISPLAY game/LevelDrawTest.cpp)
target_link_libraries(level_draw_tests PRIVATE game PkgConfig::SDL2 OpenGL::GLU)

qv_test(level_view_tests DISPLAY game/LevelViewTest.cpp)
target_compile_definitions(level_view_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(level_view_tests PRIVATE game PkgConfig::SDL2 OpenGL::GLU)

qv_test(sky_view_tests DISPLAY game/SkyViewTest.cpp)
target_compile_definitions(sky_view_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(sky_view_tests PRIVATE game PkgConfig::SDL2 OpenGL::GLU)
