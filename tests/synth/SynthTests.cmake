# The synthesizer: the operator graph, patch files, the registry and the operator kinds.
qv_test(synth_tests synth/OpTest.cpp synth/PatchTest.cpp synth/RegistryTest.cpp synth/KindTest.cpp
        synth/ScheduleTest.cpp)
target_link_libraries(synth_tests PRIVATE synth)
target_compile_definitions(synth_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# Its own binary: it replaces the global allocation functions to count allocations.
qv_test(synth_alloc_tests synth/AllocTest.cpp support/CountingNew.cpp)
target_link_libraries(synth_alloc_tests PRIVATE synth)

# Rendering patches to WAV files at start-up.
qv_test(synth_precalc_tests synth/PrecalcTest.cpp)
target_link_libraries(synth_precalc_tests PRIVATE synth)

# The patch tool, run as a program.
qv_test(qsynth_tests synth/QSynthTest.cpp)
target_compile_definitions(qsynth_tests PRIVATE QV_QSYNTH="$<TARGET_FILE:qsynth>" QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                QV_MAKE_MIDI="${CMAKE_CURRENT_SOURCE_DIR}/synth/make_midi.py")
add_dependencies(qsynth_tests qsynth)

# qsynth play, heard through OpenAL Soft's wave-file backend.
qv_test(qsynth_play_tests synth/QSynthPlayTest.cpp)
target_compile_definitions(qsynth_play_tests PRIVATE QV_QSYNTH="$<TARGET_FILE:qsynth>")
add_dependencies(qsynth_play_tests qsynth)

# Envelope kinds.
qv_test(synth_env_tests synth/KindEnvTest.cpp support/CountingNew.cpp)
target_link_libraries(synth_env_tests PRIVATE synth)

# Oscillator kinds, the drum voice and the resonant high/low filter.
qv_test(synth_osc_tests synth/KindOscTest.cpp support/CountingNew.cpp)
target_link_libraries(synth_osc_tests PRIVATE synth)

# Filter kinds.
qv_test(synth_flt_tests synth/KindFltTest.cpp)
target_link_libraries(synth_flt_tests PRIVATE synth)

# The FFT toolkit, the block-spectrum kind and the spectral filter.
qv_test(synth_fft_tests synth/KindFftTest.cpp)
target_link_libraries(synth_fft_tests PRIVATE synth)

# Effect kinds.
qv_test(synth_fx_tests synth/KindFxTest.cpp)
target_link_libraries(synth_fx_tests PRIVATE synth)

# WAV file kinds, on WAV files the tests write into a temporary directory.
qv_test(synth_wav_tests synth/KindWavTest.cpp)
target_link_libraries(synth_wav_tests PRIVATE synth)

# Sequencer kinds.
qv_test(synth_seq_tests synth/KindSeqTest.cpp)
target_link_libraries(synth_seq_tests PRIVATE synth)

# Routing, selection and counter kinds.
qv_test(synth_routing_tests synth/KindRoutingTest.cpp)
target_link_libraries(synth_routing_tests PRIVATE synth)

# The benchmark patches (bench/patches) render the same samples as their hand-written loops.
qv_test(synth_floor_tests synth/SynthFloorTest.cpp)
target_link_libraries(synth_floor_tests PRIVATE synth)
target_include_directories(synth_floor_tests PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_compile_definitions(synth_floor_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# MIDI: the input state, devices (fake ones, one fed from another thread), the file player and the
# MIDI kinds. The player's test file is written at test time by make_midi.py.
qv_test(synth_midi_tests synth/KindMidiTest.cpp support/CountingNew.cpp)
target_link_libraries(synth_midi_tests PRIVATE synth)
target_compile_definitions(synth_midi_tests PRIVATE QV_MAKE_MIDI="${CMAKE_CURRENT_SOURCE_DIR}/synth/make_midi.py")
