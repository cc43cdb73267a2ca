#!/bin/sh
# Instructions per drawn frame: the game's frame (BM_Frame) and the frame with ten enemies in view
# (BM_FrameEnemies) against the minimal frame, counted by callgrind over 40 frames of each after a
# warm-up. Wall times of llvmpipe frames swing by a third on a shared machine; instruction counts
# repeat within a fraction of a percent. Mesa's renderer runs in the calling thread
# (LP_NUM_THREADS=0), so its rasterisation is counted too. Takes a quarter of an hour; needs
# valgrind (tools/setup/install-deps.sh).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
cmake --build "$build" --target bench_game -j2 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"

# Instructions of the named function and its callees, divided by the 40 frames it draws.
count() {
    LP_NUM_THREADS=0 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1920x1080x24" \
        valgrind --tool=callgrind --smc-check=all-non-file --toggle-collect="*$2*" \
        --callgrind-out-file="$work/$2.out" "$build/bench/bench_game" --benchmark_filter="^Counted/$1/" \
        >"$work/$2.log" 2>&1 || { cat "$work/$2.log" >&2; exit 1; }
    n=$(awk '/^summary:/ {printf "%d", $2 / 40; exit}' "$work/$2.out")
    if [ -z "$n" ] || [ "$n" -eq 0 ]; then
        echo "no instructions counted in $2" >&2
        cat "$work/$2.log" >&2
        exit 1
    fi
    echo "$n"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

frame=$(count Frame CountGameFrames)
enemies=$(count FrameEnemies CountEnemyFrames)
minimal=$(count MinimalFrame CountMinimalFrames)
echo "instructions per frame: game $frame, enemies $enemies, minimal $minimal"
echo "ratio to the minimal frame: game $(ratio "$frame" "$minimal"), enemies $(ratio "$enemies" "$minimal")"
