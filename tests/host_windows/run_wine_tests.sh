#!/usr/bin/env bash
# Cross-builds the Win32 host tree with mingw-w64 and runs its tests under
# wine on a virtual X display.  Usage: run_wine_tests.sh <source root> <build dir>
set -euo pipefail
src=$(cd "$1" && pwd)
build=$2
here="$src/tests/host_windows"
mkdir -p "$build"
build=$(cd "$build" && pwd)

cache="${ZV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvora}"
sodium="$cache/libsodium-mingw"
[ -f "$sodium/.built" ] || "$src/scripts/bootstrap.d/50-libsodium-mingw"

cmake -S "$here/mingw" -B "$build/tree" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
  -DZV_SOURCE_ROOT="$src" -DZV_SODIUM_PREFIX="$sodium" -DCMAKE_BUILD_TYPE=Release >"$build/configure.log" 2>&1 ||
  { tail -n 40 "$build/configure.log"; exit 1; }
cmake --build "$build/tree" -j"$(nproc)" >"$build/build.log" 2>&1 || { grep -E "error|FAILED" "$build/build.log" | head -n 40; exit 1; }

# An offline prefix of our own, kept in the build tree between runs.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# Wine clamps windows to the screen: larger than the 1920x1080 window at 144 DPI.
# -noreset: the server would restart (refusing connections) whenever its last client leaves.
xvfb-run -a -s "-screen 0 2560x1600x24 -noreset" bash "$here/wine_session.sh" "$build/tree/bin"
