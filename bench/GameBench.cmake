# The game's tick, frame, start-up and memory on the real data; run it from the repository root
# under a display (bench/game_bench.sh).
add_executable(bench_game GameBench.cpp)
target_link_libraries(bench_game PRIVATE appcore benchmark::benchmark_main)
target_include_directories(bench_game PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
