#!/usr/bin/env bash
# Installs what is missing, builds the game and its tools for the prefix /usr (Release, no tests or
# benchmarks) in build/package, and makes the Debian package there with CPack. Prints the .deb's path.
# Install it with: sudo apt install ./build/package/quarnivelte_<version>_<arch>.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup/install-deps.sh"

build="$root/build/package"
# CMAKE_SKIP_INSTALL_ALL_DEPENDENCY: packing builds only what is installed, not the content tools.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DQV_TESTS=OFF -DQV_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON > /dev/null
cmake --build "$build" -j"$(nproc)" --target quarnivelte qsynth qvcheck qv_dist
cd "$build"
log=$(cpack -G DEB) || { echo "$log" >&2; exit 1; }
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$log")
[ -n "$deb" ] || { echo "$log" >&2; echo "package.sh: cpack made no .deb" >&2; exit 1; }
echo "$deb"
