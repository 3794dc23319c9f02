#!/usr/bin/env bash
# Builds the Windows program (the `windows` preset), lays it out as the installed program folder
# in build/windows/program, and runs it under Wine on a private X server: the black-box run of
# tests/blackbox/windows/ against the development account service built for this machine.
# Screenshots and outputs land in build/windows/blackbox/.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ ! -x /usr/lib/wine/wine64 ] ||
    ! command -v xdotool >/dev/null; then
    bash tools/install-dependencies.sh
fi

cmake --preset windows
cmake --build --preset windows
rm -rf build/windows/program
cmake --install build/windows --prefix build/windows/program

# The development account service runs natively, from the Linux build CI has made already.
cmake --preset ci >/dev/null
cmake --build --preset ci --target tamrel-account-service
service_build=build/ci

/usr/bin/python3 tests/blackbox/windows/windows_blackbox_test.py \
    --program-folder build/windows/program \
    --stand-in-core build/windows/tests/support/stand_in_xray/stand_in_xray.exe \
    --stand-in-wininet build/windows/tests/support/win32/stand_in_wininet/wininet.dll \
    --window-probe build/windows/tests/support/win32/window_probe/window_probe.exe \
    --account-service "$service_build/tools/account-service/tamrel-account-service" \
    --service-samples tools/account-service \
    --artifacts build/windows/blackbox
