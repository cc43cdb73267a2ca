# Enemies: the common logic and the behaviours configured by enemy XML files.
list(APPEND QV_GAME_SOURCES ShapeDynamicEnemy.cpp ShapeDynamicEnemyXML.cpp)
