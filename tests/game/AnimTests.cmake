# The animated model object: its XML, actions, sharing, trackers and sounds; drawn in a GL window.
qv_test(anim_tests game/AnimTest.cpp)
target_link_libraries(anim_tests PRIVATE game)

qv_test(anim_draw_tests DISPLAY game/AnimDrawTest.cpp)
target_link_libraries(anim_draw_tests PRIVATE game PkgConfig::SDL2)
