# The DSP toolkits of the synthesizer (no port or graph types), included by synth/CMakeLists.txt.
target_sources(synth PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TkPhase.cpp ${CMAKE_CURRENT_LIST_DIR}/TkNoise.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/TkFltAA44100.cpp ${CMAKE_CURRENT_LIST_DIR}/TkEnv.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/TkFltHighLow.cpp ${CMAKE_CURRENT_LIST_DIR}/TkBiquad.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/TkDelay.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/TkFFT.cpp)
