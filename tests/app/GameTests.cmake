# The whole game in-process on our data, with scripted input and a hand-driven clock; screenshots of
# each moment go to the build directory's screenshots/.
# The directory whose data/ the game runs on (the repository by default).
set(QV_GAME_DATA_ROOT "${PROJECT_SOURCE_DIR}" CACHE PATH "directory holding the data/ the game tests run on")
qv_test(game_tests DISPLAY app/GameTest.cpp ../app/KeepModules.c)
target_compile_definitions(game_tests PRIVATE QV_DRI_DIR="${QV_DRI_DIR}" QV_SOURCE_DIR="${QV_GAME_DATA_ROOT}"
                                              QV_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
target_include_directories(game_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(game_tests PRIVATE appcore PkgConfig::SDL2 dl)
