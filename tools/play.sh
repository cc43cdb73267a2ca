#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it from the repository root, where data/ is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup/install-deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_BENCH=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" --target quarnivelte
cd "$root"
exec "$build/app/quarnivelte"
