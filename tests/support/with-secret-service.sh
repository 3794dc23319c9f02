#!/usr/bin/env bash
# Runs a command on a private D-Bus session bus with an unlocked GNOME Keyring Secret Service,
# all of its state in a temporary folder, so the session-key tests use a real Secret Service
# without touching the user's keyring. Usage: with-secret-service.sh COMMAND [ARGS...]
set -euo pipefail

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/data"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# shellcheck disable=SC2016
exec dbus-run-session -- bash -c '
    set -euo pipefail
    # A non-empty password creates and unlocks the login collection; without one the
    # default collection does not exist.
    printf "%s" "tamrel-test-keyring" |
        gnome-keyring-daemon --foreground --unlock --components=secrets \
            >"$XDG_RUNTIME_DIR/keyring.log" 2>&1 &
    keyring=$!
    for _ in $(seq 1 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true"; then
            break
        fi
        sleep 0.1
    done
    status=0
    TAMREL_SECRET_SERVICE_TESTS=1 "$@" || status=$?
    kill "$keyring" 2>/dev/null || true
    exit "$status"
' bash "$@"
