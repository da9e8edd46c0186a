# Shared by the window screenshot tests (sourced, not run): a display of their own, waiting
# for a window, and the check that the editor in a screenshot is drawn.
# Exit codes: 0 pass, 1 fail, 77 skipped (CTest's SKIP_RETURN_CODE).

skip () { echo "SKIPPED: $*"; exit 77; }
fail () { echo "FAILED: $*" >&2; exit 1; }

# Re-runs the calling script under its own Xvfb server (with a window manager) unless it
# already has one.
run_under_xvfb () {
    if [ -z "${V19_IN_XVFB:-}" ]; then
        command -v xvfb-run > /dev/null || skip "xvfb-run is not installed"
        V19_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
            "$(dirname "${BASH_SOURCE[0]}")/with_window_manager.sh" bash "$0" "$@"
    fi
}

# A fresh HOME for the programs the test starts; removed with the test's processes.
fresh_home () {
    test_home=$(mktemp -d /tmp/v19-host-home-XXXXXX)
    export HOME="$test_home"
    unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR XDG_DATA_HOME
}

started_pids=()
end_started () {
    local pid
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2> /dev/null || true
    done
    for pid in "${started_pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2> /dev/null || true
    done
    if [ -n "${test_home:-}" ]; then rm -rf "$test_home"; fi
}
trap end_started EXIT

# Prints the id of the first visible window named `name` (a pattern) within `seconds`, or
# nothing. Fails at once when process `pid` has died.
wait_for_window () {
    local name=$1 pid=$2 seconds=$3 id
    for _ in $(seq $(( seconds * 10 ))); do
        kill -0 "$pid" 2> /dev/null || fail "the process ($pid) ended before its window appeared"
        id=$(xdotool search --onlyvisible --name "$name" 2> /dev/null | head -n 1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

# Cuts the editor out of the window screenshot `png` into `editor_png`. In a fresh HOME the
# editor opens 780 x 643 (its design size) at the bottom of the host's window, below the host's
# own bars and centred in whatever frame the window has.
cut_out_editor () {
    local png=$1 editor_png=$2 size border width=780 height=643
    size=$(convert "$png" -format '%w %h' info:)
    border=$(( (${size% *} - width) / 2 ))
    [ "$border" -ge 0 ] || fail "the window is ${size% *} wide, narrower than the editor's 780"
    convert "$png" -crop "${width}x${height}+${border}+$(( ${size#* } - border - height ))" +repage "$editor_png"
}

# Checks that the editor in `editor_png` is drawn: many colours, and no one colour (a black or
# blank window) covering nearly all of it.
check_editor_drawn () {
    local editor_png=$1 colours dominant total
    colours=$(convert "$editor_png" -format %k info:)
    total=$(convert "$editor_png" -format '%[fx:w*h]' info:)
    dominant=$(convert "$editor_png" -format %c histogram:info:- | awk '{ n = $1 + 0; if (n > max) max = n } END { print max + 0 }')
    echo "editor: $colours colours, the most common one on $dominant of $total pixels"
    [ "$colours" -ge 16 ] && [ $(( dominant * 100 )) -le $(( total * 97 )) ]
}

# Waits up to 20 s for the window `name` of process `pid` (its output in `log`), lets the
# editor paint and its meters tick, and saves the window's screenshot into `png`.
screenshot_window () {
    local name=$1 pid=$2 log=$3 png=$4 window
    window=$(wait_for_window "$name" "$pid" 20) \
        || fail "no window \"$name\" within 20 s: $(tail -n 5 "$log" | tr '\n' ' ')"
    sleep 1.5
    kill -0 "$pid" 2> /dev/null || fail "the program ended after its window appeared: $(tail -n 5 "$log")"
    import -window "$window" "$png"
    echo "screenshot: $png"
}

# The end of each test: the editor cut out of the window screenshot `png` into `editor_png`
# and checked.
expect_editor_drawn () {
    local png=$1 editor_png=$2 where=$3
    cut_out_editor "$png" "$editor_png"
    echo "editor picture: $editor_png"
    check_editor_drawn "$editor_png" || fail "the editor in $where is blank"
}
