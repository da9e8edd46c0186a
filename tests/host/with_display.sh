#!/usr/bin/env bash
# Runs one host test process on an X server of its own (Xvfb, with a window manager) and in a
# fresh HOME. Under LeakSanitizer the suppressions for what system libraries keep until exit
# are added.
set -u
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_system_libraries.supp:print_suppressions=0"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$here/with_window_manager.sh" "$here/../run_isolated.sh" "$@"
