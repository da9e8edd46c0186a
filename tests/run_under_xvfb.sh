#!/usr/bin/env bash
# Runs a test command on a fresh Xvfb display, for the tests that need a real window, keyboard
# focus or real event dispatch (they skip without a display), e.g.
#   tests/run_under_xvfb.sh build/v19_tests --gtest_filter='MenuFocus.*'
# A bare Xvfb has no window manager, so the window-manager atoms JUCE only looks up (never
# creates) are missing and its first window fails; they are interned before the test starts.
# -noreset keeps them: Xvfb otherwise forgets its atoms whenever its last client leaves.
set -u
atoms="WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE
_NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_WINDOW_TYPE_NORMAL
_NET_WM_WINDOW_TYPE_COMBO _MOTIF_WM_HINTS _NET_WM_ALLOWED_ACTIONS _NET_FRAME_EXTENTS _NET_WORKAREA
_WIN_HINTS KWM_WIN_DECORATION _KDE_NET_WM_WINDOW_TYPE_OVERRIDE _NET_WM_STATE_FULLSCREEN"
exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash -c '
for atom in $0; do xprop -root -f "$atom" 8s -set "$atom" 1; done
exec "$@"' "$atoms" "$@"
