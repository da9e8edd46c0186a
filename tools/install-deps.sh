#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    juce-modules-source
    libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev
    libxcursor-dev libxcomposite-dev libgl-dev libcurl4-gnutls-dev
    libgtest-dev libgmock-dev libbenchmark-dev libebur128-dev
    clang libclang-rt-14-dev ccache
    xvfb xauth xdg-utils
)
# The window tests: a real LV2 host on JACK's dummy driver, a small window manager, finding
# windows and screenshots.
# Without their recommends (jackd2's pull in desktop sound tools the tests never use).
window_test_packages=(jalv jackd2 evilwm x11-utils xdotool imagemagick)

missing_of () {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
    done
}

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_window_test < <(missing_of "${window_test_packages[@]}")

if [ ${#missing[@]} -gt 0 ] || [ ${#missing_window_test[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    # Noninteractive also answers jackd2's question about realtime priority (no).
    [ ${#missing[@]} -eq 0 ] || \
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
    [ ${#missing_window_test[@]} -eq 0 ] || \
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
            "${missing_window_test[@]}"
fi
