# The physics layer over Bullet: manager, motion state, ray test, bodies and joints.
list(APPEND QV_GAME_SOURCES PhysMan.cpp PhysBody.cpp)
