#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need. Safe to run again.
# Recommended packages are left out (xdg-utils alone would bring a perl stack and a terminal
# emulator), so everything needed is named here, also what another package only recommends:
# xauth, which xvfb-run needs and xvfb only recommends. A font comes with fontconfig itself
# (fonts-dejavu-core); the LV2 and VST3 headers come with JUCE's own modules.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    juce-modules-source
    libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev
    libxcursor-dev libxcomposite-dev libgl-dev libcurl4-gnutls-dev
    libgtest-dev libgmock-dev libbenchmark-dev libebur128-dev
    clang libclang-rt-14-dev ccache
    clang-format-14  # tools/check-format.sh
    xvfb xauth xdg-utils
    xdotool python3  # the Standalone window test finds, resizes and closes its window
    # The window screenshot tests: a real LV2 host on JACK's dummy driver (the noninteractive
    # install answers jackd2's question about realtime priority: no), a small window manager,
    # xprop to see it is up, and screenshots.
    jalv jackd2 evilwm x11-utils imagemagick
    # The peers the speed benchmark (v19_peer_bench) hosts beside ours, as LV2 binaries.
    lsp-plugins-lv2 x42-plugins
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
