#!/usr/bin/env bash
# Builds the file readers' libFuzzer targets with clang (ASan + UBSan) in build/fuzz and runs each of them,
# or only the ones named, for the given number of seconds. New inputs go to build/fuzz/corpus/<name>, seeded
# from tests/res/corpus/<name>; a crashing input is written to build/fuzz/crash-<name>-*; copy the ones
# that show a real fault to tests/fuzz/crashes/<name>/ so the normal test build replays them. A target with
# a dictionary (tests/fuzz/<name>.dict) gets it. The build and the fuzzers run niced, so that the machine
# stays usable; the final statistics (executions, coverage) close each run's output.
#   tools/fuzz.sh [seconds] ["name ..."]
#   names: bmp jpg png midi ogg txt wav md5 obj xml patch level enemy item weapon anim
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
targets=${2:-"bmp jpg png midi ogg txt wav md5 obj xml patch level enemy item weapon anim"}
build="$root/build/fuzz"
jobs=${QV_FUZZ_JOBS:-2}

CC=clang CXX=clang++ nice -n 10 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON \
    -DQV_BENCH=OFF > /dev/null
for t in $targets; do
    nice -n 10 cmake --build "$build" --target "fuzz_$t" -j"$jobs"
done

# Leaks inside system libraries (libvorbisfile's failed opens) are suppressed as in the test build.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
status=0
for t in $targets; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    # A patch may ask for long delay lines and big tables: it gets more room than the file readers.
    rss=2048
    [ "$t" = patch ] && rss=4096
    extra=()
    [ -f "$root/tests/fuzz/$t.dict" ] && extra+=(-dict="$root/tests/fuzz/$t.dict")
    echo "== fuzz_$t for ${seconds}s"
    (cd "$build" && nice -n 19 "./tests/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb="$rss" \
        -print_final_stats=1 -artifact_prefix="$build/crash-$t-" "${extra[@]}" "$corpus" \
        "$root/tests/res/corpus/$t") || status=1
done
exit $status
