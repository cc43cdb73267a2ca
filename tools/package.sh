#!/usr/bin/env bash
# Installs what is missing, builds the game and its tools for the prefix /usr (Release, no tests or
# benchmarks) in build/package, and makes the Debian package there with CPack. Prints the .deb's path
# as its last line.
# Install it with: sudo apt install ./build/package/quarnivelte_<version>_<arch>.deb
#
# The compiler and linker flags are Debian's (dpkg-buildflags) with every hardening feature on:
# stack protector, _FORTIFY_SOURCE, format checks, read-only relocations bound at start-up (relro,
# now) and position-independent executables (Debian's compilers make them by default, so
# dpkg-buildflags adds no flag for that). The game goes to /usr/games, as Debian puts games.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup/install-deps.sh"

build="$root/build/package"
mkdir -p "$build"
# One packing at a time in this tree (a test may run this while someone else does).
exec 9>"$build/.package.lock"
flock 9

# -g: CPack's pre-build step strips the programs and no debug-symbol package is made, so debug
# information would only make the build slower. -O2: the Release build type's -O3 is what the game is
# tested with. dpkg-buildflags is run from the source root, so that -ffile-prefix-map maps it to ".".
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CFLAGS_MAINT_STRIP="-g -O2" DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
flags() { (cd "$root" && dpkg-buildflags --get "$1"); }
cppflags=$(flags CPPFLAGS)
cflags="$cppflags $(flags CFLAGS)"
cxxflags="$cppflags $(flags CXXFLAGS)"
ldflags=$(flags LDFLAGS)

# QV_PACKAGE_OPT replaces the Release build type's -O3 (the package test packs at -O1: what it checks,
# the layout, the hardening and lintian's verdict, does not depend on it, and the build takes half the
# time).
opt=${QV_PACKAGE_OPT:--O3}

# CMAKE_SKIP_INSTALL_ALL_DEPENDENCY: packing builds only what is installed, not the content tools.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_C_FLAGS_RELEASE="$opt -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$opt -DNDEBUG" \
      -DQV_GAME_BINDIR=games -DQV_TESTS=OFF -DQV_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
      -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" > /dev/null
cmake --build "$build" -j"$(nproc)" --target quarnivelte qsynth qvcheck qv_dist
cd "$build"
log=$(cpack -G DEB) || { echo "$log" >&2; exit 1; }
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$log")
[ -n "$deb" ] || { echo "$log" >&2; echo "package.sh: cpack made no .deb" >&2; exit 1; }
echo "$deb"
