#!/usr/bin/env bash
# The built LV2 with its editor in a real LV2 host: Debian's jalv.gtk3 on a JACK server of its
# own (the dummy driver, no sound card), under Xvfb with a fresh HOME. The plug-in is found
# through LV2_PATH in the build folder, never installed. Skipped where JACK cannot start.
#   jalv_screenshot.sh <build folder> <LV2 folder holding the bundle> <plug-in URI>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/screen_checks.sh"
run_under_xvfb "$@"

build=$1
lv2_folder=$(cd "$2" && pwd)   # lilv needs an absolute path
uri=$3
[ -d "$lv2_folder/V19 Zelna.lv2" ] || fail "no LV2 bundle in $lv2_folder"
[ -z "${V19_SANITIZED_PLUGIN:-}" ] || skip "a sanitized plug-in cannot load into jalv, which is not sanitized"
command -v jalv.gtk3 > /dev/null || skip "jalv.gtk3 is not installed"
command -v jackd > /dev/null || skip "jackd is not installed"
fresh_home
mkdir -p "$build/snapshots"
shot="$build/snapshots/jalv-window.png"

# A server name of our own, so that parallel runs and a user's JACK never meet.
export JACK_DEFAULT_SERVER="v19-test-$$"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 > "$HOME/jackd.log" 2>&1 &
started_pids+=($!)
if ! jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout 10 > /dev/null 2>&1 \
    || ! kill -0 "${started_pids[0]}" 2> /dev/null; then
    skip "JACK cannot start on this machine: $(tail -n 3 "$HOME/jackd.log" | tr '\n' ' ')"
fi

LV2_PATH="$lv2_folder" jalv.gtk3 "$uri" > "$HOME/jalv.log" 2>&1 < /dev/null &
started_pids+=($!)
screenshot_window "V19 Zelna" "${started_pids[1]}" "$HOME/jalv.log" "$shot"

# Below jalv's menu bar.
expect_editor_drawn "$shot" "$build/snapshots/jalv-editor.png" "jalv's window"
