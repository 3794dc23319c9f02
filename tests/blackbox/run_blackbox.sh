#!/usr/bin/env bash
# Runs the black-box suite on a private D-Bus session bus, where the accessibility bus that the
# suite reads the window through is started on demand. Arguments go to blackbox_test.py.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Debian's interpreter: the AT-SPI bindings are installed for it.
exec dbus-run-session -- /usr/bin/python3 "$here/blackbox_test.py" "$@"
