#!/usr/bin/env bash
# Builds the Windows program with its test doubles (the `windows-tests` preset: the `windows`
# program build plus the tests, one build for this and tools/run-win32-tests.sh), lays it out as
# the installed program folder in build/windows-tests/program, and runs it under Wine on a private
# X server: the black-box run of tests/blackbox/windows/ against the development account service
# built for this machine. Screenshots and outputs land in build/windows-tests/blackbox/.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ ! -x /usr/lib/wine/wine64 ] ||
    ! command -v xdotool >/dev/null; then
    bash tools/install-dependencies.sh
fi

build=build/windows-tests
cmake --preset windows-tests
cmake --build --preset windows-tests
rm -rf "$build/program"
cmake --install "$build" --prefix "$build/program"

# The development account service runs natively, from the Linux build CI has made already.
cmake --preset ci >/dev/null
cmake --build --preset ci --target tamrel-account-service
service_build=build/ci

/usr/bin/python3 tests/blackbox/windows/windows_blackbox_test.py \
    --program-folder "$build/program" \
    --stand-in-core "$build/tests/support/stand_in_xray/stand_in_xray.exe" \
    --stand-in-wininet "$build/tests/support/win32/stand_in_wininet/wininet.dll" \
    --window-probe "$build/tests/support/win32/window_probe/window_probe.exe" \
    --account-service "$service_build/tools/account-service/tamrel-account-service" \
    --service-samples tools/account-service \
    --artifacts "$build/blackbox"
