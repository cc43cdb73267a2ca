list(APPEND QV_GAME_SOURCES Weapon.cpp Shot.cpp Cockpit.cpp Player.cpp)
