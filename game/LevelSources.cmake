# The level with its XML reader, the visibility grid and the skybox.
list(APPEND QV_GAME_SOURCES Level.cpp Grid.cpp Skybox.cpp)
