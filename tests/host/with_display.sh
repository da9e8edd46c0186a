#!/usr/bin/env bash
# Runs one host test process on an X server of its own (Xvfb, with a window manager) and in a
# fresh HOME.
set -u
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$here/with_window_manager.sh" "$here/../run_isolated.sh" "$@"
