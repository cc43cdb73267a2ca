# Tests of the synthesizer's DSP toolkits and of the anti-aliasing tables that tools/aatables makes.
qv_test(synth_tk_tests synth/TkPhaseTest.cpp synth/TkNoiseTest.cpp synth/TkFltAATest.cpp
        synth/TkFltHighLowTest.cpp synth/TkEnvTest.cpp synth/TkAllocTest.cpp
        ${PROJECT_SOURCE_DIR}/tools/aatables/AaDesign.cpp)
target_link_libraries(synth_tk_tests PRIVATE synth)
target_compile_definitions(synth_tk_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
