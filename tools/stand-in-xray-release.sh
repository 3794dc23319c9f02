#!/usr/bin/env bash
# Lays out the stand-in core as an unpacked Xray release in DIR, for a test run of
# `tools/package.sh --xray DIR` (CI's): `xray` from the `ci` build, `xray.exe` from the
# `windows-tests` build, and a LICENSE that says what they are. Packages made from it carry a
# test double, not Xray: they are for tests only.
#
# Usage: tools/stand-in-xray-release.sh DIR   (both builds made already, as CI has)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 1 ]; then
    echo "Usage: tools/stand-in-xray-release.sh DIR" >&2
    exit 2
fi
release="$1"
linux=build/ci/tests/support/stand_in_xray/stand_in_xray
windows=build/windows-tests/tests/support/stand_in_xray/stand_in_xray.exe
for built in "$linux" "$windows"; do
    if [ ! -f "$built" ]; then
        echo "tools/stand-in-xray-release.sh: $built is missing;" \
            "build the ci and windows-tests presets first." >&2
        exit 1
    fi
done
mkdir -p "$release"
install -m 0755 "$linux" "$release/xray"
install -m 0755 "$windows" "$release/xray.exe"
cat >"$release/LICENSE" <<'LICENSE'
Test licence of Tamrel's stand-in Xray core

The programs xray and xray.exe beside this file are not Xray. They are Tamrel's stand-in core, a
test double built from Tamrel's own tests (tests/support/stand_in_xray), laid out as an Xray
release so that packages carrying a core can be built and checked where no Xray release is at
hand. Packages made with them are test packages: do not give them to anyone.
LICENSE
echo "$release"
