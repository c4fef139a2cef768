#!/usr/bin/env bash
# Debian 12 packages the build and the tests need; sourced by scripts/run and scripts/test.
# ensure_packages NAME...: installs what is missing (as root), or prints the command to run.

# valgrind: its valgrind.h, with which the platform layer tells that it runs under valgrind.
BRENVIK_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-wayland
    libplist-dev libpng-dev libdeflate-dev libjpeg62-turbo-dev libtiff-dev libgif-dev libpulse-dev
    dbus dbus-bin fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
    valgrind
)
BRENVIK_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libfuzzer-14-dev libclang-rt-14-dev
    python3 python3-aiosmtpd python3-dbus openssl libxml2-utils
    imagemagick valgrind adwaita-icon-theme
    xvfb xdotool x11-utils x11-xserver-utils
    xfce4-panel xfce4-sntray-plugin xfconf
    sway grim wtype libwayland-dev
    gnome-shell gnome-shell-extension-appindicator
)
# What bench/run measures the program beside: the panel's free-space plug-in in its panel (with
# the panel's settings service) and conky.
BRENVIK_BENCH_PACKAGES=(
    xfce4-panel xfce4-fsguard-plugin xfconf conky-std
)

ensure_packages() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q || return 1
        apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
    else
        echo "Missing Debian packages. Run as root:"
        echo "  apt-get install -y --no-install-recommends ${missing[*]}"
        return 1
    fi
}

# The user that runs sway in the end-to-end tests when they run as root: a desktop session is
# never root's. ensure_test_user makes it once (as root); tests run by another user run sway as
# that user and need none.
BRENVIK_TEST_USER=brenvik-e2e
ensure_test_user() {
    if [ "$(id -u)" -ne 0 ] || id -u "$BRENVIK_TEST_USER" >/dev/null 2>&1; then
        return 0
    fi
    echo "Adding the system user $BRENVIK_TEST_USER (runs sway in the end-to-end tests)"
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$BRENVIK_TEST_USER"
}

# configure_build DIR [cmake options...]: configure once, then build everything.
configure_build() {
    local dir=$1
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$BRENVIK_TOP" -B "$dir" -G Ninja "$@" || return 1
    fi
    cmake --build "$dir" -j "$(nproc)"
}
