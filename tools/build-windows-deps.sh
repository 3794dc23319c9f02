#!/usr/bin/env bash
# Rebuilds the Windows x86-64 libraries of Tamrel's Windows build from source, for anyone without
# the ready bundle (../shared/windows-deps/tamrel-windows-deps.tar.xz, which CI uses):
#   Qt 6.4.2 Core, Gui, Widgets, Network, Concurrent, Test (shared; the Windows platform plugin;
#     TLS backends OpenSSL, loaded at run time, and Schannel; no OpenGL, D-Bus, SQL, XML, printing)
#     from Debian's qt6-base source package,
#   OpenSSL 3.0 libcrypto and libssl (shared) from Debian's openssl source package,
#   QCoro 0.8 Core and Network (static) from QCoro's 0.8.0 release source (Debian serves none),
#   the nlohmann-json headers and the GCC runtime DLLs of Debian's mingw-w64 (posix threads).
# About an hour on two cores.
#
# Usage: tools/build-windows-deps.sh PREFIX QCORO_SOURCE [--archive FILE]
#   PREFIX        where the libraries are installed; configure with -DTAMREL_WINDOWS_DEPS=PREFIX
#   QCORO_SOURCE  QCoro 0.8.0's source: its folder or its release tarball (qcoro-0.8.0.tar.gz)
#   --archive     also packs PREFIX as a bundle like the ready one (one folder windows-deps/)
# The work folder is build/windows-deps-source; a second run reuses what is built there.
# `apt-get source` needs a deb-src line for bookworm main in the apt sources.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
    sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
prefix="$(realpath -m "$1")"
qcoro_source="$(realpath -m "$2")"
archive=""
if [ "${3:-}" = "--archive" ]; then
    archive="$(realpath -m "${4:?--archive needs a file name}")"
fi
work="$PWD/build/windows-deps-source"
mkdir -p "$work" "$prefix"
cd "$work"

# One step's output goes to its log; a failure shows the log's end.
step() {
    local name="$1"
    shift
    echo "== $name"
    if ! "$@" >"$work/$name.log" 2>&1; then
        echo "$name failed; the end of $work/$name.log:" >&2
        tail -n 40 "$work/$name.log" >&2
        exit 1
    fi
}

if [ "$(id -u)" = 0 ]; then
    apt-get install -y -qq g++-mingw-w64-x86-64 cmake ninja-build qt6-base-dev \
        qt6-base-dev-tools nlohmann-json3-dev dpkg-dev xz-utils >/dev/null
fi

toolchain="$work/mingw.cmake"
cat >"$toolchain" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
host_qt=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)

# --- Debian's sources
if ! ls sources/qt6-base_*.orig.tar.xz sources/openssl_*.orig.tar.gz >/dev/null 2>&1; then
    mkdir -p sources
    if ! (cd sources && apt-get source --download-only qt6-base openssl >../apt-source.log 2>&1); then
        echo "apt-get source failed (see $work/apt-source.log). It needs Debian's sources:" >&2
        echo "a file /etc/apt/sources.list.d/debian-src.sources with the lines" >&2
        echo "  Types: deb-src" >&2
        echo "  URIs: http://deb.debian.org/debian" >&2
        echo "  Suites: bookworm" >&2
        echo "  Components: main" >&2
        echo "  Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >&2
        echo "then apt-get update." >&2
        exit 1
    fi
fi
openssl_tarball="$(find sources -name 'openssl_*.orig.tar.gz' | sort | tail -n 1)"
qt_tarball="$(find sources -name 'qt6-base_*.orig.tar.xz' | sort | tail -n 1)"

# --- OpenSSL
if [ ! -f "$prefix/lib/libcrypto.dll.a" ]; then
    rm -rf openssl && mkdir openssl
    tar -xzf "$openssl_tarball" -C openssl --strip-components=1
    step openssl-configure bash -c "cd openssl && ./Configure mingw64 \
        --cross-compile-prefix=x86_64-w64-mingw32- --prefix='$prefix' --libdir=lib shared no-tests"
    step openssl-build make -C openssl -j"$(nproc)" build_libs
    step openssl-install make -C openssl install_dev install_runtime_libs
fi

# --- Qt
if [ ! -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
    rm -rf qtbase && mkdir qtbase
    tar -xJf "$qt_tarball" -C qtbase --strip-components=1
    # Qt 6.4.2 leaves "dynamicgl" on without OpenGL; the Windows plugin then needs GL types it
    # does not have.
    sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
        qtbase/src/plugins/platforms/windows/qwindowswindow.cpp
    step qt-configure cmake -G Ninja -S qtbase -B build-qt -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        "${host_qt[@]}" -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF \
        -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DINPUT_openssl=runtime \
        -DOPENSSL_ROOT_DIR="$prefix" -DFEATURE_opensslv11=ON -DFEATURE_schannel=ON \
        -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_zstd=OFF
    step qt-build cmake --build build-qt -j"$(nproc)"
    step qt-install cmake --install build-qt
fi

# --- QCoro
if [ ! -d "$prefix/lib/cmake/QCoro6Core" ]; then
    if [ -f "$qcoro_source" ]; then
        rm -rf qcoro && mkdir qcoro
        tar -xzf "$qcoro_source" -C qcoro --strip-components=1
        qcoro_source="$work/qcoro"
    fi
    step qcoro-configure cmake -G Ninja -S "$qcoro_source" -B build-qcoro \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${host_qt[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DUSE_QT_VERSION=6 \
        -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF -DQCORO_WITH_QTDBUS=OFF \
        -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF
    step qcoro-build cmake --build build-qcoro -j"$(nproc)"
    step qcoro-install cmake --install build-qcoro
fi

# --- nlohmann-json headers and the GCC runtime DLLs
mkdir -p "$prefix/include" "$prefix/share/cmake" "$prefix/bin"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$prefix/bin/"
done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$prefix/bin/"
# Only what a build against shared libraries links: no static OpenSSL; stripped DLLs.
rm -f "$prefix/lib/libcrypto.a" "$prefix/lib/libssl.a"
find "$prefix/bin" "$prefix/plugins" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} \;

if [ -n "$archive" ]; then
    staging="$(mktemp -d)"
    ln -s "$prefix" "$staging/windows-deps"
    tar -cJhf "$archive" -C "$staging" windows-deps
    rm -rf "$staging"
    echo "bundle: $archive"
fi
echo "The Windows libraries are in $prefix; configure with -DTAMREL_WINDOWS_DEPS=$prefix"
