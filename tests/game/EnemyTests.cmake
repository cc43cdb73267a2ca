# Enemies in a real level: behaviours, shooting, damage, death, loot and hinges; drawn in a GL window.
qv_test(enemy_tests DISPLAY game/EnemyTest.cpp)
target_link_libraries(enemy_tests PRIVATE game PkgConfig::SDL2)
