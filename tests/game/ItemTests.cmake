# Pickups in a real level.
qv_test(item_tests game/ItemTest.cpp)
target_link_libraries(item_tests PRIVATE game)
