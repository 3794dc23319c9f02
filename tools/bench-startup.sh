#!/usr/bin/env bash
# Start-up benchmark: Tamrel's window against an empty Qt window, on a private X server and
# D-Bus session (see bench/window_startup/startup_bench.py for what is measured and printed).
# Usage: tools/bench-startup.sh [RUNS]   (default 3 starts of each; about 45 s per start)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: tools/bench-startup.sh [RUNS]   (RUNS, the starts of each kind, at least 1)" >&2
    exit 2
fi

bash tools/install-dependencies.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tamrel empty_window text_and_https_window \
    tamrel-account-service stand_in_xray
build="$PWD/build/release"
artifacts="$build/bench-startup"
rm -rf "$artifacts"
mkdir -p "$artifacts"
# Debian's interpreter: the AT-SPI and X bindings are installed for it.
exec bash tests/support/with-secret-service.sh /usr/bin/python3 \
    bench/window_startup/startup_bench.py --runs "$runs" \
    --tamrel "$build/host/tamrel" --floor "$build/bench/empty_window" \
    --text-and-https "$build/bench/text_and_https_window" \
    --service "$build/tools/account-service/tamrel-account-service" \
    --stand-in "$build/tests/support/stand_in_xray/stand_in_xray" --artifacts "$artifacts"
