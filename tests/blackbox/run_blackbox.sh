#!/usr/bin/env bash
# Runs the black-box suite on a private D-Bus session bus, where the accessibility bus that the
# suite reads the window through is started on demand. Arguments go to blackbox_test.py.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The session's own runtime folder, where the accessibility bus puts its socket. Without one the
# socket is ~/.cache/at-spi/bus, shared with every other session of the user: one started or
# ended elsewhere replaces or removes it, and a Tamrel started after that joins another
# session's accessibility bus, or none, and never shows up here.
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
# Debian's interpreter: the AT-SPI bindings are installed for it.
dbus-run-session -- /usr/bin/python3 "$here/blackbox_test.py" "$@"
