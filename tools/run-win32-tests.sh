#!/usr/bin/env bash
# Cross-builds the Windows backend (host bridge seams, session protection, resources) with
# mingw-w64 and runs its tests under Wine, in a Wine prefix of the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ ! -x /usr/lib/wine/wine64 ]; then
    bash tools/install-dependencies.sh
fi

build=build/win32
cmake -S cmake/win32 -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
cmake --build "$build"

export WINEPREFIX="$PWD/$build/wine-prefix"
export TMPDIR="$PWD/$build/tmp"
export WINEDEBUG=-all
mkdir -p "$WINEPREFIX" "$TMPDIR"
# One Wine for the whole run, detached from the output: started by a test, its services would
# hold CTest's pipes open for seconds after every test.
/usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
status=0
ctest --test-dir "$build" --output-on-failure || status=$?
/usr/lib/wine/wineserver64 -k || true
/usr/lib/wine/wineserver64 -w || true
exit "$status"
