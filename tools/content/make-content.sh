#!/bin/sh
# Builds qvcontent and regenerates the game's content in data/ (run from anywhere in the repository).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${QV_CONTENT_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target qvcontent -j2
"$build/tools/content/qvcontent" "$root/data"
