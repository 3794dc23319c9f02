#!/usr/bin/env bash
# Builds Tamrel's packages into build/packages/:
#   tamrel_<version>_amd64.deb          the Debian package, from the `release` build
# The version is cmake/tamrel_version.cmake's.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v dpkg-shlibdeps >/dev/null; then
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

linux_package
