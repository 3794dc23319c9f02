# shellcheck shell=bash
# The version check Tamrel makes before it runs a core it has not checked yet, for the scripts
# that ship or start one (sourced by tools/package.sh): `PROGRAM version` answers
# `Xray X.Y.Z (Xray, Penetrates Everything.) ...` on its first line, and Tamrel's configuration
# needs 25.3.6 or newer (older cores know the REALITY key only as "publicKey").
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

# The X.Y.Z of a `version` answer's first line, or nothing.
xray_version_from_answer() {
    local first
    IFS= read -r first || true
    # A Windows console program ends its lines with CR LF.
    first=${first%$'\r'}
    if [[ "$first" =~ ^Xray\ ([0-9]+\.[0-9]+\.[0-9]+)(\ |$) ]]; then
        printf '%s\n' "${BASH_REMATCH[1]}"
    fi
}

xray_checked_version() {
    local label="$1"
    shift
    local answer version="" status=0
    answer=$(mktemp)
    # To a file, not a pipe: Wine's server, started by the first program it runs, would hold a
    # pipe open long after the program ended.
    timeout --kill-after=5 "${XRAY_VERSION_TIMEOUT:-20}" "$@" version \
        </dev/null >"$answer" 2>/dev/null || status=$?
    # Xray answers and ends with 0; a program that fails or hangs did not answer.
    if [ "$status" = 0 ]; then
        version=$(xray_version_from_answer <"$answer")
    fi
    rm -f "$answer"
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
