#!/bin/sh
# Builds the game benchmark (Release) and runs it from the repository root under Xvfb, at the
# window size the game uses when it is not fullscreen.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
cmake --build "$build" --target bench_game -j2 >/dev/null
cd "$root"
# The counted frames are for bench/frame_instructions.sh; they are left out unless asked for.
[ $# -eq 0 ] && set -- --benchmark_filter=-Counted
ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/bench_game" "$@"
