# The shipped cockpit drawn at rest and at top speed.
qv_test(cockpit_draw_tests DISPLAY game/CockpitDrawTest.cpp)
target_compile_definitions(cockpit_draw_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(cockpit_draw_tests PRIVATE game PkgConfig::SDL2 OpenGL::GLU)
