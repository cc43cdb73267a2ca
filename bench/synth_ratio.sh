#!/usr/bin/env bash
# What the synthesizer's operator graph costs on top of the DSP it runs. Every benchmark patch of
# bench/patches is rendered twice as a whole process writing a WAV file: by `qsynth render` (the
# operator graph, as the game's start-up renders patches) and by `bench_floor` (the same samples from
# a hand-written loop, bench/SynthFloors.h). Both files must be identical. Instructions are counted
# under callgrind (its summary line), wall time is measured with hyperfine when it is installed
# (tools/setup/install-deps.sh installs both). Process start-up is part of both numbers; the patches
# render 6 s of audio, so the DSP dominates.
#
#   bench/synth_ratio.sh [BUILD_DIR]      BUILD_DIR defaults to build/release (configured as Release)
#   QV_RATIO_RUNS=N                       hyperfine runs per command (default 10)
#
# The instruction counts do not vary from run to run; wall times do, with whatever else the machine
# is running. hyperfine is given the commands as words, so the paths must not contain blanks.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
runs=${QV_RATIO_RUNS:-10}

if ! command -v valgrind >/dev/null; then
    echo "valgrind is missing: run tools/setup/install-deps.sh" >&2
    exit 1
fi
have_hyperfine=0
command -v hyperfine >/dev/null && have_hyperfine=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The build's messages are shown only when it fails.
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=ON &&
       cmake --build "$build" --target qsynth bench_floor -j "$(nproc)"; } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi
qsynth=$build/tools/qsynth/qsynth
floor=$build/bench/bench_floor

# Instructions of one run of the command.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>&1
    awk '/^summary:/ {print $2; exit}' "$work/callgrind.out"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

printf '%-12s %14s %14s %6s %10s %10s %6s\n' patch "graph instr" "floor instr" ratio "graph ms" "floor ms" ratio
status=0
for entry in sine_fade:1 sine_loop:1 saw_lowpass:1 drum:1 big:2 echo_room:1; do
    name=${entry%:*}
    channels=${entry#*:}
    graph_cmd=("$qsynth" render "$root/bench/patches/$name.txt" "$work/graph.wav" --channels "$channels")
    floor_cmd=("$floor" "$name" "$work/floor.wav" --channels "$channels")

    "${graph_cmd[@]}" >/dev/null
    "${floor_cmd[@]}"
    if ! cmp -s "$work/graph.wav" "$work/floor.wav"; then
        echo "$name: the graph and the floor wrote different files" >&2
        status=1
        continue
    fi

    graph_instr=$(instructions "${graph_cmd[@]}")
    floor_instr=$(instructions "${floor_cmd[@]}")

    graph_ms=- floor_ms=- time_ratio=-
    if [ "$have_hyperfine" = 1 ]; then
        hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/times.csv" \
            "${graph_cmd[*]}" "${floor_cmd[*]}" >/dev/null 2>&1
        graph_ms=$(awk -F, 'NR == 2 {printf "%.1f", $2 * 1000}' "$work/times.csv")
        floor_ms=$(awk -F, 'NR == 3 {printf "%.1f", $2 * 1000}' "$work/times.csv")
        time_ratio=$(ratio "$graph_ms" "$floor_ms")
    fi
    printf '%-12s %14s %14s %6s %10s %10s %6s\n' "$name" "$graph_instr" "$floor_instr" \
        "$(ratio "$graph_instr" "$floor_instr")" "$graph_ms" "$floor_ms" "$time_ratio"
done
if [ "$have_hyperfine" = 1 ]; then
    # What the wall times above hold of process start-up alone: each program printing its usage.
    hyperfine -N -i --warmup 2 --runs "$runs" --export-csv "$work/times.csv" "$qsynth" "$floor" >/dev/null 2>&1
    awk -F, 'NR == 2 {g = $2} NR == 3 {f = $2}
             END {printf "start-up alone: qsynth %.1f ms, bench_floor %.1f ms\n", g * 1000, f * 1000}' "$work/times.csv"
else
    echo "(hyperfine is not installed: no wall times)"
fi
exit $status
