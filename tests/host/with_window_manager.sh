#!/usr/bin/env bash
# Runs a command on the current X display with a small window manager (evilwm), as on a
# desktop. Besides placing windows, a window manager interns the ICCCM atoms (WM_PROTOCOLS,
# WM_DELETE_WINDOW...): JUCE 7.0.5 looks those up without creating them and passes the missing
# atom (0) to XChangeProperty when it creates a window, which on a bare Xvfb aborts the
# process with "BadAtom (X_ChangeProperty)".
set -u
command -v evilwm > /dev/null || { echo "evilwm is not installed (tools/install-deps.sh)" >&2; exit 1; }
# "fixed" is built into every X server; evilwm's own default ("variable") comes only with the
# optional X font packages, and without a font it does not start at all.
evilwm -fn fixed > /dev/null 2>&1 &
wm=$!
# Ready once it announces itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    sleep 0.05
done
"$@"
status=$?
kill "$wm" 2> /dev/null
wait "$wm" 2> /dev/null
exit $status
