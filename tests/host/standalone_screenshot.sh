#!/usr/bin/env bash
# The Standalone as the README's run command starts it (tools/run.sh: the built program, after
# installing the bundles into HOME), under Xvfb with a fresh HOME: its window appears, the
# editor in it is drawn, and the screenshot lands in the build folder.
#   standalone_screenshot.sh <build folder> <Standalone program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/screen_checks.sh"
run_under_xvfb "$@"

build=$1
program=$2
[ -x "$program" ] || fail "no Standalone at $program"
fresh_home
mkdir -p "$build/snapshots"
shot="$build/snapshots/standalone-window.png"

# What run.sh does before it starts the Standalone, into the fresh HOME.
artefacts=$(dirname "$(dirname "$program")")
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
cp -R "$artefacts/VST3/V19 Zelna.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/V19 Zelna.lv2" "$HOME/.lv2/"

"$program" > "$HOME/standalone.log" 2>&1 &
started_pids+=($!)
screenshot_window "^V19 Zelna$" "${started_pids[0]}" "$HOME/standalone.log" "$shot"

# Below JUCE's title bar and its muted-input notice.
expect_editor_drawn "$shot" "$build/snapshots/standalone-editor.png" "the Standalone window"
