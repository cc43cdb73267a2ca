# The physics layer over Bullet, with the contact dispatch to shapes and the player.
qv_test(phys_tests game/PhysTest.cpp)
target_link_libraries(phys_tests PRIVATE game)
