# The title menu: selection and states without a display, drawing under Xvfb.
qv_test(menu_tests app/GameEnv.cpp app/MenuTest.cpp)
target_link_libraries(menu_tests PRIVATE appcore)

qv_test(menu_draw_tests DISPLAY app/GameEnv.cpp app/MenuDrawTest.cpp)
target_link_libraries(menu_draw_tests PRIVATE appcore PkgConfig::SDL2)
