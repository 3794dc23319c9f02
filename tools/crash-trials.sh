#!/usr/bin/env bash
# Crash trials of the Linux release build: ends Tamrel abruptly N times (default 20) and counts
# whether the user's proxy setting came back, whether a core outlived its host, and whether the
# next Connect worked. Builds the release preset, then runs tools/crash_trials.py on a private
# X server and D-Bus session against the development account service and the stand-in core,
# with private HOME, XDG folders and GSettings keyfile (never the real user's settings). The
# account is signed in once through the window; each trial starts from a copy of that, with the
# user's own proxy setting (manual mode, a distinctive HTTP host and port, ignore-hosts) saved
# before, and SOCKS ports of its own (free ones, written into the stored settings record).
#
# The kinds take turns, so N >= 4 covers each:
#   1 host killed      SIGKILL of Tamrel at a random moment 0-2.5 s after connect. Restored: the
#                      next start has put back every proxy key and removed the state file before
#                      its debug pass acts. Connect after restart: that start's debug pass
#                      (TAMREL_DEBUG_AUTOCONNECT=1) connects.
#   2 core killed      SIGKILL of the core 0-2 s after a Connect pressed in the window. Restored:
#                      within 1 s every proxy key is back and the state file and autostart entry
#                      are gone. The window's status line must tell that Xray ended by its next
#                      status poll (every 10 s; the trial fails otherwise; not one of the
#                      counts). Connect after
#                      restart: Connect pressed again in the same window starts a new core.
#   3 killed mid-write SIGKILL at a random point of one of the first four writes of
#                      preferences.json (seen through inotify) while starting and connecting.
#                      Restored: the file parses and holds the old or a whole new content, and
#                      the next start has the proxy as the user had it; the line says whether a
#                      temporary file or a .damaged- copy was left. Connect after restart: the
#                      next start's debug pass connects with the stored session.
#   4 login restore    SIGKILL while connected, then the autostart entry's Exec line run by hand
#                      (as at the next log-in, no window). Restored: every proxy key back, state
#                      file and entry removed, exit code 0. Connect after restart: a fresh start
#                      connects by the debug pass.
# Core left running: a core of the trial (the recorded one, or any process running the trial's
# core configuration) still runs once the trial's checks are done.
#
# Prints one line per trial, then "crash trials: restored R/N, core left running O/N, connect
# after restart C/N"; exits 0 only when every trial is ok (R = N, O = 0, C = N, and kind 2's
# status line told in time). Logs of each trial land in build/release/crash-trials/.
# TAMREL_CRASH_TRIALS_SEED=S repeats a run's random choices (the seed is printed first).
#
# Usage: tools/crash-trials.sh [N] [PRESET]
#   PRESET  the build to try (default release); CI passes the build it has made already.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-20}"
preset="${2:-release}"
if ! [[ "$count" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: tools/crash-trials.sh [N] [PRESET]   (N, the number of trials, at least 1)" >&2
    exit 2
fi

bash tools/install-dependencies.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
build="$PWD/build/$preset"

# Everything below keeps its files in one scratch folder: with-secret-service.sh gives the run
# private HOME and XDG folders and a private D-Bus session with an unlocked GNOME Keyring (the
# session key goes where it goes on a GNOME desktop; no prompt is ever asked for).
scratch="$(mktemp -d -t tamrel-crash-trials-XXXXXX)"
# Every process this run starts inherits TMPDIR, the scratch folder: the driver (which ends what
# it started when asked), Tamrel, the cores, the service, the X server and the session bus with
# its services. On exit, whatever of them still runs is asked to end, then killed.
ours() {
    local entry variables
    for entry in /proc/[0-9]*; do
        mapfile -d '' variables 2>/dev/null <"$entry/environ" || continue
        [[ " ${variables[*]} " == *" TMPDIR=$scratch "* ]] && echo "${entry#/proc/}"
    done
    return 0
}
end_leftovers() {
    local pid
    for pid in $(ours); do kill -TERM "$pid" 2>/dev/null || true; done
    for _ in $(seq 1 50); do
        [ -z "$(ours)" ] && break
        sleep 0.2
    done
    for pid in $(ours); do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap end_leftovers EXIT
export TMPDIR="$scratch"

artifacts="$build/crash-trials"
rm -rf "$artifacts"
mkdir -p "$artifacts"
seed=()
[ -n "${TAMREL_CRASH_TRIALS_SEED:-}" ] && seed=(--seed "$TAMREL_CRASH_TRIALS_SEED")
# Only the driver's standard output reaches ours (through descriptor 3): its standard error and
# what the session bus's services and the X server print go to a log.
status=0
# Debian's interpreter: the AT-SPI bindings are installed for it.
bash tests/support/with-secret-service.sh bash -c 'exec "$@" >&3 3>&-' driver \
    /usr/bin/python3 tools/crash_trials.py "$count" "${seed[@]}" \
    --tamrel "$build/host/tamrel" \
    --service "$build/tools/account-service/tamrel-account-service" \
    --stand-in "$build/tests/support/stand_in_xray/stand_in_xray" \
    --scratch "$scratch" --artifacts "$artifacts" 3>&1 >>"$artifacts/session.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    echo "Logs: $artifacts (standard error and the session's services in session.log)." >&2
fi
exit "$status"
