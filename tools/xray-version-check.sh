# shellcheck shell=bash
# The version check Tamrel makes before it runs a core it has not checked yet (the host's
# host/bridge/xray_version.cpp), for the scripts that ship or start one (tools/package.sh,
# tools/run-demo.sh): `PROGRAM version` answers `Xray X.Y.Z (Xray, Penetrates Everything.) ...`,
# and Tamrel's configuration needs 25.3.6 or newer (older cores know the REALITY key only as
# "publicKey"). Read as the host reads it, so that a core these scripts take Tamrel takes too.
#
#   xray_checked_version LABEL COMMAND...
#     runs `COMMAND... version` (bounded: XRAY_VERSION_TIMEOUT seconds, default 20, room for
#     Wine's start), prints X.Y.Z when it is new enough; otherwise prints one sentence naming
#     LABEL on standard error and fails.

xray_minimum_version=25.3.6

# Succeeds when the dotted version $1 is at least $2 (each part compared as a number).
xray_version_at_least() {
    local -a have need
    IFS=. read -r -a have <<<"$1"
    IFS=. read -r -a need <<<"$2"
    local i
    for i in 0 1 2; do
        if ((10#${have[i]:-0} != 10#${need[i]:-0})); then
            ((10#${have[i]:-0} > 10#${need[i]:-0}))
            return
        fi
    done
}

# The X.Y.Z of the first line of a `version` answer that reads `Xray X.Y.Z ...` (or vX.Y.Z, or X.Y
# as X.Y.0; a pre-release suffix such as -rc1 may follow), or nothing. Lines before it, such as a
# warning of the Go runtime, are passed over.
xray_version_from_answer() {
    local line
    while IFS= read -r line || [ -n "$line" ]; do
        # A Windows console program ends its lines with CR LF.
        line=${line%$'\r'}
        if [[ "$line" =~ ^Xray\ v?([0-9]+)\.([0-9]+)(\.([0-9]+))?($|[\ -]) ]]; then
            printf '%d.%d.%d\n' "$((10#${BASH_REMATCH[1]}))" "$((10#${BASH_REMATCH[2]}))" \
                "$((10#${BASH_REMATCH[4]:-0}))"
            return
        fi
    done
}

xray_checked_version() {
    local label="$1"
    shift
    local answer version wait="${XRAY_VERSION_TIMEOUT:-20}" status=0
    answer=$(mktemp)
    # To a file, not a pipe: Wine's server, started by the first program it runs, would hold a
    # pipe open long after the program ended.
    timeout --kill-after=5 "$wait" "$@" version </dev/null >"$answer" 2>/dev/null || status=$?
    version=$(xray_version_from_answer <"$answer")
    rm -f "$answer"
    # timeout's own statuses: the program was ended at the bound.
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        echo "$label does not look like Xray: it did not answer \"version\" within $wait seconds." >&2
        return 1
    fi
    if [ -z "$version" ]; then
        echo "$label does not look like Xray: it did not answer \"version\" with an Xray version." >&2
        return 1
    fi
    if ! xray_version_at_least "$version" "$xray_minimum_version"; then
        echo "$label: This Xray is version $version; Tamrel needs Xray $xray_minimum_version or newer." >&2
        return 1
    fi
    printf '%s\n' "$version"
}
