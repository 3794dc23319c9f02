#!/usr/bin/env bash
# Builds Tamrel's packages into build/packages/:
#   tamrel_<version>_amd64.deb          the Debian package, from the `release` build
#   Tamrel-<version>-setup.exe           the Windows installer (NSIS), from the `windows` build
#   Tamrel-<version>-windows-x64.zip     the same Windows program folder, to unpack anywhere
# The version is cmake/tamrel_version.cmake's.
#
# Usage: tools/package.sh [--linux-only | --windows-only] [--windows-build DIR] [--xray DIR]
#   --windows-build DIR  packs the Windows program of a build folder already configured (the
#                        `windows` or the `windows-tests` preset: the same program and install
#                        rules) instead of the `windows` preset's build/windows.
#   --xray DIR           puts the Xray core into the packages: DIR holds an official Xray release
#                        unpacked, `xray` for the Debian package, `xray.exe` for the Windows ones,
#                        and its `LICENSE`. Each core must answer `version` with 25.3.6 or newer
#                        (xray.exe under Wine); it is shipped unchanged beside the program, at
#                        xray/linux-x64/xray and xray\windows-x64\xray.exe, with its licence text
#                        and its entry in the copyright file and the third-party notices.
# Without --xray the packages hold no core and say where to put one.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/xray-version-check.sh
source tools/xray-version-check.sh

make_linux=1
make_windows=1
windows_build=""
xray_dir=""
while [ $# -gt 0 ]; do
    case "$1" in
        --linux-only) make_windows=0 ;;
        --windows-only) make_linux=0 ;;
        --windows-build) windows_build="$2"; shift ;;
        --xray) xray_dir="$2"; shift ;;
        *) echo "tools/package.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

if ! command -v dpkg-shlibdeps >/dev/null || ! command -v makensis >/dev/null ||
    ! command -v zip >/dev/null || ! command -v file >/dev/null ||
    { [ -n "$xray_dir" ] && [ ! -x /usr/lib/wine/wine64 ]; }; then
    bash tools/install-dependencies.sh
fi

out="$PWD/build/packages"
mkdir -p "$out"

# ---- The Xray release, checked before anything is built ----

linux_xray_version=""
windows_xray_version=""

# Fails with a sentence unless the release folder has the file $1, which $2 needs.
need_xray_file() {
    if [ ! -f "$xray_dir/$1" ]; then
        echo "tools/package.sh: $xray_dir/$1 is missing;" \
            "$2 needs it from the unpacked Xray release." >&2
        exit 1
    fi
}

# xray.exe's version answer under Wine, in a prefix of the packaging's own and without a display.
windows_xray_checked_version() {
    local prefix="$PWD/build/packaging-wine-prefix" status=0
    mkdir -p "$prefix"
    (
        export WINEPREFIX="$prefix" WINEDEBUG=-all
        unset DISPLAY WAYLAND_DISPLAY WINEDLLOVERRIDES
        timeout 300 /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 || true
        XRAY_VERSION_TIMEOUT=60 xray_checked_version "$xray_dir/xray.exe" \
            /usr/lib/wine/wine64 "$xray_dir/xray.exe"
    ) || status=$?
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -w 2>/dev/null || true
    return "$status"
}

if [ -n "$xray_dir" ]; then
    if [ ! -d "$xray_dir" ]; then
        echo "tools/package.sh: $xray_dir is not a folder; --xray takes the folder of an" \
            "unpacked Xray release." >&2
        exit 1
    fi
    xray_dir=$(realpath "$xray_dir")
    need_xray_file LICENSE "every package that carries Xray"
    if [ "$make_linux" = 1 ]; then
        need_xray_file xray \
            "the Debian package (Xray for Linux; --windows-only makes only the Windows packages)"
        if [ ! -x "$xray_dir/xray" ]; then
            echo "tools/package.sh: $xray_dir/xray is not executable; make it so with chmod +x." >&2
            exit 1
        fi
        linux_xray_version=$(xray_checked_version "$xray_dir/xray" "$xray_dir/xray")
        echo "Xray $linux_xray_version for the Debian package: $xray_dir/xray"
    fi
    if [ "$make_windows" = 1 ]; then
        need_xray_file xray.exe \
            "the Windows installer and zip (Xray for Windows; --linux-only makes the Debian one)"
        windows_xray_version=$(windows_xray_checked_version)
        echo "Xray $windows_xray_version for the Windows packages: $xray_dir/xray.exe"
    fi
fi

# ---- The Debian package ----

# The package description's words on Xray: where it is, or how Tamrel finds one.
linux_xray_description() {
    if [ -n "$linux_xray_version" ]; then
        cat <<EOF
 This package includes Xray $linux_xray_version, the official release from
 https://github.com/XTLS/Xray-core (MPL-2.0), at
 /usr/lib/tamrel/xray/linux-x64/xray. Tamrel runs it unless another Xray
 program is chosen in its Settings under "Xray program".
EOF
    else
        cat <<'EOF'
 Xray is not included. Install Xray 25.3.6 or newer from its official
 releases (https://github.com/XTLS/Xray-core/releases) on the search path, for
 example as /usr/local/bin/xray, or at /usr/lib/tamrel/xray/linux-x64/xray, or
 choose it in Tamrel's Settings under "Xray program". Tamrel runs the program
 chosen there, else the one in /usr/lib/tamrel/xray/linux-x64/, else xray on
 the search path (PATH).
EOF
    fi
}

# Xray in the package tree $1: the release's program and licence text unchanged, its entry in
# the copyright file, and lintian's overrides for what a published Go release binary is.
linux_add_xray() {
    local root="$1"
    local binary=usr/lib/tamrel/xray/linux-x64/xray license=usr/share/doc/tamrel/xray/LICENSE
    install -D -m 0755 "$xray_dir/xray" "$root/$binary"
    install -D -m 0644 "$xray_dir/LICENSE" "$root/$license"

    # After the other files' paragraphs, before the first stand-alone licence paragraph.
    local copyright="$root/usr/share/doc/tamrel/copyright" entry
    entry=$(sed "s/@XRAY_VERSION@/$linux_xray_version/" packaging/linux/copyright-xray.in)
    awk -v entry="$entry" '
        !done && previous == "" && /^License:/ { print entry; print ""; done = 1 }
        { print; previous = $0 }
        END { if (!done) { print ""; print entry } }
    ' "$copyright" >"$copyright.new"
    mv "$copyright.new" "$copyright"

    # Only for what lintian will find in this file, so that no override goes unused.
    local kind overrides="$root/usr/share/lintian/overrides/tamrel"
    kind=$(file -b "$root/$binary")
    mkdir -p "$(dirname "$overrides")"
    {
        echo "# Xray's licence text as its release gives it, beside the copyright file's entry."
        echo "tamrel: extra-license-file [$license]"
        if [[ "$kind" == *"statically linked"* ]]; then
            echo "# Xray is a Go program, which its release links statically."
            echo "tamrel: statically-linked-binary [$binary]"
        fi
        if [[ "$kind" == *"not stripped"* ]]; then
            echo "# Xray is shipped byte for byte as its release published it, so that it stays the"
            echo "# file the release's checksums name: not stripped here."
            echo "tamrel: unstripped-binary-or-object [$binary]"
        fi
    } >"$overrides"
}

linux_package() {
    local build=build/release
    cmake --preset release
    # Only what the package holds, not the benchmarks or the development service.
    nice cmake --build --preset release --target tamrel linux_icons linux_documents
    local version
    version=$(cat "$build/packaging-version.txt")

    # Laid out as dpkg-shlibdeps expects a package: debian/<package>/DEBIAN beside debian/control.
    local work="$PWD/$build/deb"
    local root="$work/debian/tamrel"
    rm -rf "$work"
    mkdir -p "$work/debian" "$root/DEBIAN"
    printf 'Source: tamrel\n\nPackage: tamrel\nArchitecture: amd64\n' >"$work/debian/control"
    DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
    # Stripped as Debian strips them.
    strip --remove-section=.comment --remove-section=.note "$root/usr/lib/tamrel/tamrel"
    strip --remove-section=.comment --remove-section=.note --strip-unneeded \
        "$root/usr/lib/tamrel/data/libapp.so"
    if [ -n "$linux_xray_version" ]; then
        linux_add_xray "$root"
    fi

    # The packages of the libraries the program and the application library load.
    local shlibs
    shlibs=$(cd "$work" && dpkg-shlibdeps -O -edebian/tamrel/usr/lib/tamrel/tamrel \
        -edebian/tamrel/usr/lib/tamrel/data/libapp.so | sed -n 's/^shlibs:Depends=//p')
    if [ -z "$shlibs" ]; then
        echo "tools/package.sh: dpkg-shlibdeps found no libraries" >&2
        exit 1
    fi

    local size control description
    size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
    control=$(sed -e "s/\${shlibs:Depends}/$shlibs/" -e "s/\${installed-size}/$size/" \
        "$build/packaging/linux/control")
    description=$(linux_xray_description)
    # shellcheck disable=SC2016  # the placeholder, literally
    printf '%s\n' "${control//'${xray:Description}'/$description}" >"$root/DEBIAN/control"
    (cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
        >"$root/DEBIAN/md5sums"
    # Whatever the umask: folders and programs 755, everything else 644.
    find "$root" -type d -exec chmod 0755 {} +
    find "$root" -type f -exec chmod go-w,a+r {} +
    chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

    local deb="$out/tamrel_${version}_amd64.deb"
    rm -f "$out"/tamrel_*_amd64.deb
    dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
    echo "$deb"
}

# ---- The Windows installer and zip ----

# Xray in the program folder $1: the release's program and licence text unchanged, and its entry
# in the third-party notices.
windows_add_xray() {
    local program="$1"
    install -m 0755 "$xray_dir/xray.exe" "$program/xray/windows-x64/xray.exe"
    install -m 0644 "$xray_dir/LICENSE" "$program/licenses/Xray-core.txt"
    cat >>"$program/licenses/NOTICES.txt" <<EOF
- Xray-core $windows_xray_version (xray\\windows-x64\\xray.exe), the proxy core Tamrel runs: the
  official release, as published with its source at https://github.com/XTLS/Xray-core, shipped
  unchanged. Mozilla Public License 2.0 (MPL-2.0): Xray-core.txt, its licence text as the
  release gives it.
EOF
}

windows_packages() {
    local build="$windows_build"
    if [ -z "$build" ]; then
        build=build/windows
        cmake --preset windows
    fi
    # Nothing to do for a build that is up to date, as CI's is.
    nice cmake --build "$build"
    local version
    version=$(cat "$build/packaging-version.txt")

    # The installed program folder, named as it is unpacked from the zip.
    local stage="$PWD/$build/package-stage"
    local program="$stage/Tamrel"
    rm -rf "$stage"
    cmake --install "$build" --prefix "$program" --strip >/dev/null
    local nsis_xray=()
    if [ -n "$windows_xray_version" ]; then
        # After the install's strip, which must not touch the release's file.
        windows_add_xray "$program"
        nsis_xray=("-DXRAY_VERSION=$windows_xray_version")
    fi

    # What the uninstaller removes: exactly the files and folders setup puts there, deepest
    # first, so nothing the user keeps in the folder is lost.
    local list="$stage/uninstall-list.nsh"
    # shellcheck disable=SC2016  # $INSTDIR is NSIS's, not the shell's
    (
        cd "$program"
        find . -type f | LC_ALL=C sort | sed -e 's|^\./||' -e 's|/|\\|g' \
            -e 's|.*|    Delete "$INSTDIR\\&"|'
        find . -mindepth 1 -type d | LC_ALL=C sort -r | sed -e 's|^\./||' -e 's|/|\\|g' \
            -e 's|.*|    RMDir "$INSTDIR\\&"|'
    ) >"$list"

    local setup="$out/Tamrel-${version}-setup.exe"
    rm -f "$out"/Tamrel-*-setup.exe "$out"/Tamrel-*-windows-x64.zip
    makensis -V2 -NOCD "-DPROGRAM_FOLDER=$program" "-DUNINSTALL_LIST=$list" \
        "-DOUTPUT_FILE=$setup" "${nsis_xray[@]}" "$build/packaging/windows/tamrel.nsi"
    echo "$setup"

    local zip="$out/Tamrel-${version}-windows-x64.zip"
    rm -f "$zip"
    (cd "$stage" && find Tamrel | LC_ALL=C sort | zip -q -X -9 "$zip" -@)
    echo "$zip"
}

if [ "$make_linux" = 1 ]; then
    linux_package
fi
if [ "$make_windows" = 1 ]; then
    windows_packages
fi
