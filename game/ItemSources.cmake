# Pickups.
list(APPEND QV_GAME_SOURCES ShapeKinematicItem.cpp)
