# The effect kinds (the base and the name table are in Effect.cpp with the shapes).
list(APPEND QV_GAME_SOURCES EffectParticles.cpp EffectDoorOpen.cpp EffectCurveSpin.cpp EffectRotor.cpp)
