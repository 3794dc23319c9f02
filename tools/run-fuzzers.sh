#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs each over its seed corpus and then for a short while on generated input.
# Usage: tools/run-fuzzers.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"

bash tools/install-dependencies.sh
cmake --preset fuzz
cmake --build --preset fuzz

status=0
for target in build/fuzz/tests/fuzz/*_fuzz; do
    name="$(basename "$target" _fuzz)"
    work="$(mktemp -d)"
    cp tests/fuzz/corpus/"$name"/* "$work"/
    echo "== $name: ${seconds}s"
    if "$target" -max_total_time="$seconds" -max_len=8192 -artifact_prefix="$work/" \
        "$work" >"$work/log" 2>&1; then
        grep -E '^Done' "$work/log" || true
    else
        echo "$name found a failing input:"
        tail -n 60 "$work/log"
        status=1
    fi
    rm -rf "$work"
done
exit "$status"
