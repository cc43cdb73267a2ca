# The level with its XML reader, the visibility grid, the rooms and the skybox.
list(APPEND QV_GAME_SOURCES Level.cpp Grid.cpp Rooms.cpp Skybox.cpp)
