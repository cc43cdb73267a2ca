#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs the
# whole test suite headless: GL under Xvfb (Mesa's software renderer), OpenAL Soft's null backend.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup/install-deps.sh"

build="$root/build/asan"
# -O1 -g1: the sanitizers' own advice; the tests run about twice as fast as without optimisation, and
# line tables are all that their reports need. lld links the many test programs in a fraction of the
# time.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld" -DQV_SANITIZE=ON > /dev/null
cmake --build "$build" -j"$(nproc)"

export ALSOFT_DRIVERS=null
# Mesa's software renderer draws in the calling thread: for a 256 x 128 scene its helper threads cost
# more than they save (about a fifth of a game test's CPU time).
export LP_NUM_THREADS=0
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
cd "$build"
# Every test has a timeout: its own where it sets one, else 900 s.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$(nproc)" --timeout 900
