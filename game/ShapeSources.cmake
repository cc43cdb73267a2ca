# Shapes placed in a level, and the base of their effects.
list(APPEND QV_GAME_SOURCES Shape.cpp ShapeStatic.cpp ShapeKinematic.cpp ShapeDynamic.cpp Effect.cpp)
