#!/usr/bin/env bash
# The version check tools/package.sh makes of an Xray release (tools/xray-version-check.sh),
# against small programs that answer `version` as real cores and impostors do; then
# tools/package.sh's refusals of a release folder it cannot use, which come before any build.
set -uo pipefail
# shellcheck source-path=SCRIPTDIR/../..
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/xray-version-check.sh
source "$root/tools/xray-version-check.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checks=0
failures=0
# check NAME COMMAND...: one check, failed when COMMAND fails.
check() {
    local name="$1"
    shift
    checks=$((checks + 1))
    if ! "$@"; then
        echo "FAILED: $name"
        failures=$((failures + 1))
    fi
}

# A program at $work/$1 that prints $2 (printf's format) on `version` and ends with $3.
fake_core() {
    local path="$work/$1"
    mkdir -p "$(dirname "$path")"
    # shellcheck disable=SC2016  # the program's own $1
    printf '#!/bin/sh\n[ "$1" = version ] || exit 64\nprintf %q\nexit %s\n' "$2" "$3" >"$path"
    chmod +x "$path"
    echo "$path"
}

banner_tail=' (Xray, Penetrates Everything.) 87ab8e5 (go1.24.4 linux/amd64)\nA unified platform for anti-censorship.\n'
# name | what `version` prints | exit status | the version accepted, or the sentence refused.
# Read as the host reads it (host/bridge/xray_version.cpp), so that what a package carries,
# Tamrel runs.
cases=(
    "release|Xray 25.4.30$banner_tail|0|25.4.30"
    "oldest accepted|Xray 25.3.6$banner_tail|0|25.3.6"
    "compared as numbers, not text|Xray 25.3.10$banner_tail|0|25.3.10"
    "next year|Xray 26.1.2$banner_tail|0|26.1.2"
    "two parts|Xray 26.1 (Xray, Penetrates Everything.)\n|0|26.1.0"
    "a release tag's v|Xray v25.4.30 (Xray, Penetrates Everything.)\n|0|25.4.30"
    "a pre-release|Xray 25.4.30-rc1 (Xray, Penetrates Everything.)\n|0|25.4.30"
    "a Windows console's line end, right after the version|Xray 25.4.30\r\nA unified platform.\r\n|0|25.4.30"
    "a warning before the banner|warning: GOMAXPROCS ignored\nXray 25.4.30$banner_tail|0|25.4.30"
    "the stand-in's form|Xray 25.4.30 (Xray, Penetrates Everything.) stand-in (Tamrel test double)\nA unified platform for anti-censorship.\n|0|25.4.30"
    "an answer, then a failure status|Xray 25.4.30$banner_tail|1|25.4.30"
    "too old|Xray 25.1.30$banner_tail|0|CORE: This Xray is version 25.1.30; Tamrel needs Xray 25.3.6 or newer."
    "one day too old|Xray 25.3.5$banner_tail|0|CORE: This Xray is version 25.3.5; Tamrel needs Xray 25.3.6 or newer."
    "the old numbering|Xray 1.8.24$banner_tail|0|CORE: This Xray is version 1.8.24; Tamrel needs Xray 25.3.6 or newer."
    "another program|Usage: tool [options]\n|0|NOT"
    "nothing|\n|0|NOT"
    "a name without a version|Xray stand-in (test double) for Tamrel. Not Xray.\n|0|NOT"
    "a version run on|Xray 25.4.30x (Xray)\n|0|NOT"
    "a version not at the line's start|  Xray 25.4.30 (Xray)\n|0|NOT"
    "one number|Xray 25 (Xray)\n|0|NOT"
    "a failure on standard output|Failed to start: main: unknown command\n|23|NOT"
)
n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name printed status expected <<<"$entry"
    n=$((n + 1))
    core=$(fake_core "$n/xray" "$printed" "$status")
    expected=${expected//CORE/$core}
    [ "$expected" = NOT ] &&
        expected="$core does not look like Xray: it did not answer \"version\" with an Xray version."
    got=$(xray_checked_version "$core" "$core" 2>"$work/stderr")
    said=$(cat "$work/stderr")
    if [[ "$expected" =~ ^[0-9.]+$ ]]; then
        check "$name: accepted as '$got' (said '$said'), not $expected" \
            test "$got" = "$expected" -a -z "$said"
    else
        check "$name: printed '$got', said '$said'" test -z "$got" -a "$said" = "$expected"
    fi
done

# A core that never answers is cut off at the bound, and is not Xray.
hanging=$(fake_core hanging/xray '' 0)
printf '#!/bin/sh\nexec sleep 60\n' >"$hanging"
start=$SECONDS
XRAY_VERSION_TIMEOUT=2 xray_checked_version "$hanging" "$hanging" >/dev/null 2>"$work/stderr"
check "a hanging program is refused" test $? != 0
check "the check of a hanging program is bounded" test $((SECONDS - start)) -le 10
check "a hanging program did not answer in time" grep -qx \
    "$hanging does not look like Xray: it did not answer \"version\" within 2 seconds." "$work/stderr"

# tools/package.sh refuses a release folder it cannot use, with its reason, before it builds.
refused() {
    local sentence="$1"
    shift
    local output code=0
    output=$(bash "$root/tools/package.sh" "$@" 2>&1) || code=$?
    if [ "$code" = 0 ] || [[ "$output" != *"$sentence"* ]]; then
        echo "package.sh $*: exit $code, said: $output"
        return 1
    fi
}
release="$work/release"
check "a release folder that is not there" refused \
    "$release is not a folder; --xray takes the folder of an unpacked Xray release." \
    --linux-only --xray "$release"
mkdir -p "$release"
check "a release without its licence" refused \
    "$release/LICENSE is missing; every package that carries Xray needs it" \
    --linux-only --xray "$release"
echo "A test licence." >"$release/LICENSE"
check "a Linux package without xray" refused \
    "$release/xray is missing; the Debian package (Xray for Linux" --linux-only --xray "$release"
check "a Windows package without xray.exe" refused \
    "$release/xray.exe is missing; the Windows installer and zip (Xray for Windows" \
    --windows-only --xray "$release"
old=$(fake_core release/xray "Xray 25.1.30$banner_tail" 0)
check "an old core" refused "$old: This Xray is version 25.1.30; Tamrel needs Xray 25.3.6 or newer." \
    --linux-only --xray "$release"
chmod -x "$old"
check "a core that is not executable" refused "$old is not executable; make it so with chmod +x." \
    --linux-only --xray "$release"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
