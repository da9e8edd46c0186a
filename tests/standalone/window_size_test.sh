#!/usr/bin/env bash
# The Standalone under Xvfb, in a fresh HOME: it opens at the design width, a resize keeps the
# design ratio, and after closing it as a window manager would (WM_DELETE_WINDOW, which is
# what makes JUCE's Standalone save its state) a restart reopens at the new width.
# Usage: window_size_test.sh <path to the Standalone executable>
set -euo pipefail

app=$1
here=$(cd "$(dirname "$0")" && pwd)

[ -x "$app" ] || { echo "FAIL: $app is missing: build the V19Zelna_Standalone target first" >&2; exit 1; }

if [ -z "${V19_STANDALONE_IN_XVFB:-}" ]; then
    home=$(mktemp -d /tmp/v19-standalone-home-XXXXXX)
    trap 'rm -rf "$home"' EXIT
    export HOME="$home"
    unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR XDG_DATA_HOME
    V19_STANDALONE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$0" "$@"
    exit $?
fi

fail() { echo "FAIL: $*" >&2; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }

# What a window manager would have done before any client starts.
python3 "$here/close_window.py" --intern

pid=
window=
width=
height=

open_app() {
    "$app" >"$HOME/standalone.log" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name "V19 Zelna" | head -n 1) \
        || fail "no window appeared"
    settle
}

# Waits until the window has kept its size for a moment, then reads it.
settle() {
    local previous=""
    for _ in $(seq 1 40); do
        sleep 0.25
        eval "$(xdotool getwindowgeometry --shell "$window")"
        if [ "$WIDTH x $HEIGHT" = "$previous" ]; then
            width=$WIDTH
            height=$HEIGHT
            return
        fi
        previous="$WIDTH x $HEIGHT"
    done
    fail "the window never settled"
}

# A sanitizer build under the whole suite's load can take many seconds to quit (the leak check
# at exit), and a message sent while the window is still busy can be missed: the close is sent
# again after 5 and 20 seconds, and the wait is a minute.
close_app() {
    python3 "$here/close_window.py" "$window"
    for tick in $(seq 1 240); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; return; }
        if [ "$tick" -eq 20 ] || [ "$tick" -eq 80 ]; then
            python3 "$here/close_window.py" "$window" 2>/dev/null || true
        fi
        sleep 0.25
    done
    kill "$pid"
    fail "the Standalone did not quit on WM_DELETE_WINDOW"
}

# The window is the editor plus a fixed frame: the borders, the title bar and the
# Standalone's notification bar. A fresh state opens the editor at the design size, 780 x 643.
editor_width() { echo $(( width - frame_width )); }
expected_height() { echo $(( ($1 * 643 + 390) / 780 + frame_height )); }

open_app
frame_width=$(( width - 780 ))
frame_height=$(( height - 643 ))
echo "opened at ${width}x${height}"
[ "$frame_width" -ge 0 ] && [ "$frame_width" -le 20 ] || fail "first opening is $width wide, not 780 plus a frame"
[ "$frame_height" -ge 0 ] && [ "$frame_height" -le 100 ] || fail "first opening is $height high, not 643 plus a frame"

xdotool windowsize "$window" 1000 900
settle
[ "$(editor_width)" -ne 780 ] || fail "the resize was ignored"
diff=$(( height - $(expected_height "$(editor_width)") ))
[ "${diff#-}" -le 1 ] || fail "resized to ${width}x${height}: not the design ratio"
resized=$width
echo "resized to ${width}x${height}"
close_app

open_app
echo "reopened at ${width}x${height}"
[ "$width" -eq "$resized" ] || fail "reopened $width wide, not the $resized it was closed at"
close_app
echo "PASS"
