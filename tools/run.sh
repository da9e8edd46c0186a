#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 and LV2 into ~/.vst3 and ~/.lv2, and starts the
# Standalone.
set -euo pipefail
cd "$(dirname "$0")/.."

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
