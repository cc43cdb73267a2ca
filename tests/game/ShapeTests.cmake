# Shapes, the effect base and the world event queue.
qv_test(shape_tests game/ShapeTest.cpp)
target_link_libraries(shape_tests PRIVATE game)
