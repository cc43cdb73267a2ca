# Enemies in a real level: behaviours, shooting, damage, death, loot and hinges; drawn in a GL window.
qv_test(enemy_tests DISPLAY game/EnemyTest.cpp ../app/KeepModules.c)
target_compile_definitions(enemy_tests PRIVATE QV_DRI_DIR="${QV_DRI_DIR}")
target_link_libraries(enemy_tests PRIVATE game PkgConfig::SDL2 dl)
