#!/usr/bin/env bash
# Cross-builds the Windows backend (host bridge seams, session protection, resources) and the
# Windows program with its end-to-end tests (the windows-tests preset) with mingw-w64, and runs
# both under Wine, in one Wine prefix of the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ ! -x /usr/lib/wine/wine64 ] ||
    ! command -v Xvfb >/dev/null; then
    bash tools/install-dependencies.sh
fi

build=build/win32
cmake -S cmake/win32 -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
cmake --build "$build"

program_build=build/windows-tests
cmake --preset windows-tests
cmake --build --preset windows-tests
deps=$(sed -n 's/^TAMREL_WINDOWS_DEPS:PATH=//p' "$program_build/CMakeCache.txt")

export WINEPREFIX="$PWD/$build/wine-prefix"
export TMPDIR="$PWD/$build/tmp"
export WINEDEBUG=-all
mkdir -p "$WINEPREFIX" "$TMPDIR"

# A display of its own, for the windows of the programs that the end-to-end tests close as a
# person would (Wine makes X windows of them). Started before Wine, which keeps the display it
# started with.
display_file="$TMPDIR/xvfb-display"
rm -f "$display_file"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x900x24 3>"$display_file" </dev/null \
    >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
export DISPLAY=":$(cat "$display_file")"

# One Wine for the whole run, detached from the output: started by a test, its services would
# hold CTest's pipes open for seconds after every test.
/usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
status=0
ctest --test-dir "$build" --output-on-failure || status=$?

# The end-to-end tests find the Windows libraries on WINEPATH and Qt's plugins (the offscreen and
# Windows platforms, the OpenSSL TLS backend) through QT_PLUGIN_PATH, both as Windows paths (Wine
# shows / as drive Z:). Their user is the prefix's, which starts without a Tamrel folder, a
# restore at log-in or a proxy, whatever an earlier run left.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Tamrel
/usr/lib/wine/wine64 reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce' \
    /v TamrelRestoreProxy /f </dev/null >/dev/null 2>&1 || true
/usr/lib/wine/wine64 reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings' \
    /v ProxyEnable /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 || true
export WINEPATH="Z:${deps//\//\\}\\bin"
export QT_PLUGIN_PATH="Z:${deps//\//\\}\\plugins"
# The stand-in wininet.dll beside the test and the program, not Wine's (see its source).
WINEDLLOVERRIDES=wininet=n,b ctest --test-dir "$program_build" --output-on-failure || status=$?

/usr/lib/wine/wineserver64 -k || true
/usr/lib/wine/wineserver64 -w || true
exit "$status"
