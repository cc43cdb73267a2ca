qv_test(player_tests game/PlayerTest.cpp)
target_link_libraries(player_tests PRIVATE game)
target_include_directories(player_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/res)
