#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs each over its seed corpus and then for a while on generated input.
# Usage: tools/run-fuzzers.sh [seconds per target, default 20] [--keep-corpus]
#   --keep-corpus  merges what each run found into tests/fuzz/corpus/<target> (only inputs that
#                  reach new code are added), for a campaign whose corpora are kept in the repo.
# Prints one line per target: seconds, runs, crashes, corpus size before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
keep="${2:-}"

bash tools/install-dependencies.sh
cmake --preset fuzz
cmake --build --preset fuzz

status=0
for target in build/fuzz/tests/fuzz/*_fuzz; do
    name="$(basename "$target" _fuzz)"
    corpus="tests/fuzz/corpus/$name"
    work="$(mktemp -d)"
    cp "$corpus"/* "$work"/
    before="$(find "$corpus" -type f | wc -l)"
    crashes=0
    if ! "$target" -max_total_time="$seconds" -max_len=8192 -artifact_prefix="$work/crash-" \
        "$work" >"$work.log" 2>&1; then
        crashes="$(find "$work" -maxdepth 1 -name 'crash-*' | wc -l)"
        echo "$name found a failing input:"
        tail -n 60 "$work.log"
        status=1
    fi
    runs="$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$work.log" | tail -n 1)"
    if [ "$keep" = "--keep-corpus" ]; then
        find "$work" -maxdepth 1 -name 'crash-*' -delete
        "$target" -merge=1 -max_len=8192 "$corpus" "$work" >"$work.merge.log" 2>&1
    fi
    after="$(find "$corpus" -type f | wc -l)"
    echo "== $name: ${seconds}s, ${runs:-?} runs, $crashes crashes, corpus $before -> $after"
    rm -rf "$work" "$work.log" "$work.merge.log"
done
exit "$status"
