#!/bin/sh
# Runs the short scripted game session under Valgrind's memcheck and fails on any invalid read or
# write or definite leak in our code. Mesa's software rasteriser and the X libraries allocate for the
# life of the process; their reports are suppressed by tools/memcheck.supp.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/memcheck"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=OFF >/dev/null
cmake --build "$build" --target game_tests -j2 >/dev/null
cd "$build/tests"
ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x720x24" \
    valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --suppressions="$root/tools/memcheck.supp" --gen-suppressions=all \
    ./game_tests --gtest_filter=GameTest.ShortSession
