#!/usr/bin/env bash
# Checks the packages tools/package.sh made in build/packages/:
#   the Debian package: lintian reports no error; the AppStream data, alone and with the installed
#   tree's desktop entry and icons, and the desktop entry validate; then
#   tests/blackbox/debian_package_test.py installs it with apt-get, starts /usr/bin/tamrel on a
#   private X server, removes it and looks for leftovers (needs root or sudo; Tamrel must not be
#   installed already);
#   the Windows installer: tests/blackbox/windows/installer_test.py installs it silently under
#   Wine, starts the installed Tamrel.exe and uninstalls it;
#   both: tests/packaging/package_contents_test.py reads what the Debian package and the zip
#   hold of Xray: with --xray DIR, the release tools/package.sh was given (its core and licence
#   unchanged, their entries in the copyright file, the description and the notices; the installs
#   then also run the installed core), without it no core and the words on where to put one.
# Usage: tools/check-packages.sh [--linux-only | --windows-only] [--contents-only] [--xray DIR]
#   --contents-only  lintian, validation and the contents; nothing installed
# Screenshots and outputs land in build/packages/checks/.
set -euo pipefail
cd "$(dirname "$0")/.."

check_linux=1
check_windows=1
install=1
xray=()
while [ $# -gt 0 ]; do
    case "$1" in
        --linux-only) check_windows=0 ;;
        --windows-only) check_linux=0 ;;
        --contents-only) install=0 ;;
        --xray) xray=(--xray "$(realpath "$2")"); shift ;;
        *) echo "tools/check-packages.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

packages=build/packages
artifacts=$packages/checks
rm -rf "$artifacts"
mkdir -p "$artifacts"

only_one() {
    # shellcheck disable=SC2206  # $1 is a file name pattern
    local found=("$packages"/$1)
    if [ "${#found[@]}" -ne 1 ] || [ ! -f "${found[0]}" ]; then
        echo "tools/check-packages.sh: expected one $1 in $packages, run tools/package.sh" >&2
        exit 1
    fi
    echo "${found[0]}"
}

if [ "$check_linux" = 1 ]; then
    deb=$(only_one 'tamrel_*_amd64.deb')
    echo "== lintian $deb"
    # Every finding is shown; only errors fail (the warnings kept are listed in docs/installing.md).
    lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$artifacts/lintian.txt"

    echo "== appstreamcli validate, validate-tree; desktop-file-validate"
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
    dpkg-deb -x "$deb" "$tree"
    appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.metainfo.xml
    appstreamcli validate-tree --no-net "$tree"
    desktop-file-validate "$tree/usr/share/applications/tamrel.desktop"
fi

echo "== what the packages hold of Xray"
contents=()
[ "$check_linux" = 1 ] && contents+=(--deb "$deb")
[ "$check_windows" = 1 ] && contents+=(--zip "$(only_one 'Tamrel-*-windows-x64.zip')")
/usr/bin/python3 tests/packaging/package_contents_test.py "${contents[@]}" "${xray[@]}"

if [ "$check_linux" = 1 ] && [ "$install" = 1 ]; then
    echo "== install, start, remove"
    # A runtime folder of the session's own: without one the accessibility bus's socket is
    # ~/.cache/at-spi/bus, which every other session of the user replaces or removes.
    runtime=$(mktemp -d)
    XDG_RUNTIME_DIR="$runtime" dbus-run-session -- /usr/bin/python3 \
        tests/blackbox/debian_package_test.py --deb "$deb" --artifacts "$artifacts/debian" \
        "${xray[@]}"
    rm -rf "$runtime"
fi

if [ "$check_windows" = 1 ] && [ "$install" = 1 ]; then
    setup=$(only_one 'Tamrel-*-setup.exe')
    echo "== the installer under Wine: $setup"
    /usr/bin/python3 tests/blackbox/windows/installer_test.py --setup "$setup" \
        --artifacts "$artifacts/windows" "${xray[@]}"
fi
