#!/usr/bin/env bash
# Installs every Debian package Tamrel needs to build, test and run.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
    # toolchain
    cmake ninja-build g++ clang-format pkg-config ccache
    # fuzzing (libFuzzer ships with clang's runtime)
    clang libclang-rt-14-dev
    # application; Qt D-Bus (the desktop's notices) comes with qt6-base-dev and libqt6dbus6;
    # libxcb1-dev lets the menus ask X11 whether see-through windows show; libfontconfig-dev lets
    # the host read the font configuration early
    qt6-base-dev libqt6dbus6 qcoro-qt6-dev libxcb1-dev libfontconfig-dev nlohmann-json3-dev
    libssl-dev libsecret-1-dev
    # the development account service (tools/account-service)
    libsqlite3-dev libsodium-dev
    # host: the GNOME system proxy setting (GSettings)
    libglib2.0-dev gsettings-desktop-schemas
    # a Secret Service for the session-key tests (run headless on a private session bus)
    gnome-keyring dbus-daemon dbus-bin
    # the shell theme's type family, and the glyphs it lacks: Persian (Noto Sans Arabic) and
    # Chinese (Noto Sans CJK)
    fonts-roboto-unhinted fonts-noto-core fonts-noto-cjk
    # the translations: lupdate (the completeness check) and lrelease (the build)
    qt6-l10n-tools
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # the black-box suite: a private X server, X11 input, the window read over AT-SPI,
    # screenshots, traffic through the proxy, and a tray host and notification service on its
    # session bus (GLib's Gio from Python)
    xvfb xdotool at-spi2-core python3 python3-pyatspi python3-pil curl procps
    python3-gi gir1.2-glib-2.0
    # the start-up benchmark: window maps seen through X11; the black-box suite: the clipboard
    python3-xlib
    # the demo's local REALITY server: its cover site's certificate
    openssl
    # the Windows backend: cross-built with mingw-w64, tested under Wine
    g++-mingw-w64-x86-64 wine64 wine
    # the packages (tools/package.sh) and their checks (tools/check-packages.sh): the Debian
    # package's tools, lintian, AppStream and desktop-entry validation, the Windows installer
    # (NSIS) and the portable zip, and what kind of program an Xray release's core is (file)
    dpkg-dev lintian appstream desktop-file-utils nsis zip file
    # Qt's own texts in Tamrel's languages, which the Windows packages ship (Qt for Windows has none)
    qt6-translations-l10n
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
