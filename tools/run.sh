#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 and LV2 into ~/.vst3 and ~/.lv2, and starts the
# Standalone.
set -euo pipefail
cd "$(dirname "$0")/.."

# The Standalone opens a window: without a display there is nothing to show it on.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: the Standalone needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    echo "run.sh: start it from a desktop session, or under Xvfb: xvfb-run -a bash tools/run.sh" >&2
    exit 1
fi

bash tools/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target V19Zelna_VST3 V19Zelna_LV2 V19Zelna_Standalone

artefacts=build/V19Zelna_artefacts/RelWithDebInfo
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/V19 Zelna.vst3" "$HOME/.lv2/V19 Zelna.lv2"
cp -R "$artefacts/VST3/V19 Zelna.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/V19 Zelna.lv2" "$HOME/.lv2/"
echo "Installed the VST3 into ~/.vst3 and the LV2 into ~/.lv2"

exec "$artefacts/Standalone/V19 Zelna"
