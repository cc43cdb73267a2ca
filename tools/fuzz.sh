#!/usr/bin/env bash
# Builds the file readers' libFuzzer targets with clang (ASan + UBSan) in build/fuzz and runs each of them,
# or only the one named, for the given number of seconds. New inputs go to build/fuzz/corpus/<name>, seeded
# from tests/res/corpus/<name>; a crashing input is written to build/fuzz/crash-<name>-*; copy the ones
# that show a real fault to tests/fuzz/crashes/<name>/ so the normal test build replays them.
#   tools/fuzz.sh [seconds] [bmp|jpg|png|midi|ogg|txt|wav|md5|obj|xml]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
targets=${2:-"bmp jpg png midi ogg txt wav md5 obj xml"}
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON \
    -DQV_BENCH=OFF > /dev/null
for t in $targets; do
    cmake --build "$build" --target "fuzz_$t" -j"$(nproc)"
done

# Leaks inside system libraries (libvorbisfile's failed opens) are suppressed as in the test build.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
status=0
for t in $targets; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    echo "== fuzz_$t for ${seconds}s"
    (cd "$build" && "./tests/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crash-$t-" "$corpus" "$root/tests/res/corpus/$t") || status=1
done
exit $status
