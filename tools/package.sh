#!/usr/bin/env bash
# Builds Tamrel's packages into build/packages/:
#   tamrel_<version>_amd64.deb          the Debian package, from the `release` build
#   Tamrel-<version>-setup.exe           the Windows installer (NSIS), from the `windows` build
#   Tamrel-<version>-windows-x64.zip     the same Windows program folder, to unpack anywhere
# The version is cmake/tamrel_version.cmake's.
#
# Usage: tools/package.sh [--linux-only | --windows-only] [--windows-build DIR]
#   --windows-build DIR  packs the Windows program of a build folder already configured (the
#                        `windows` or the `windows-tests` preset: the same program and install
#                        rules) instead of the `windows` preset's build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

make_linux=1
make_windows=1
windows_build=""
while [ $# -gt 0 ]; do
    case "$1" in
        --linux-only) make_windows=0 ;;
        --windows-only) make_linux=0 ;;
        --windows-build) windows_build="$2"; shift ;;
        *) echo "tools/package.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

if ! command -v dpkg-shlibdeps >/dev/null || ! command -v makensis >/dev/null ||
    ! command -v zip >/dev/null; then
    bash tools/install-dependencies.sh
fi

out="$PWD/build/packages"
mkdir -p "$out"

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

    # The packages of the libraries the program and the application library load.
    local shlibs
    shlibs=$(cd "$work" && dpkg-shlibdeps -O -edebian/tamrel/usr/lib/tamrel/tamrel \
        -edebian/tamrel/usr/lib/tamrel/data/libapp.so | sed -n 's/^shlibs:Depends=//p')
    if [ -z "$shlibs" ]; then
        echo "tools/package.sh: dpkg-shlibdeps found no libraries" >&2
        exit 1
    fi

    local size
    size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
    sed -e "s/\${shlibs:Depends}/$shlibs/" -e "s/\${installed-size}/$size/" \
        "$build/packaging/linux/control" >"$root/DEBIAN/control"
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

    # What the uninstaller removes: exactly the files and folders setup puts there, deepest
    # first, so nothing the user keeps in the folder is lost.
    local list="$stage/uninstall-list.nsh"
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
        "-DOUTPUT_FILE=$setup" "$build/packaging/windows/tamrel.nsi"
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
