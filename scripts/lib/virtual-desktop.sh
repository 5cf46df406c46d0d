# Sourced by the run and measure scripts: a private virtual desktop (Xvfb, openbox and one
# sample window, managed and active) that ends with the script. Sets DISPLAY, $work (a
# temporary folder) and $sample (the sample window's id); programs added to $pids end with it
# too. Every step waits for what it needs, never for a fixed time, and gives up after
# $desktop_timeout seconds (DESKTOP_TIMEOUT, default 60) with a message saying what is missing.

for tool in Xvfb openbox xdpyinfo xprop xmessage xdotool xwininfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$(basename "$0"): $tool is missing; run scripts/install-deps first." >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/hovra-desktop.XXXXXX")
pids=()
desktop_timeout=${DESKTOP_TIMEOUT:-60}
end_virtual_desktop() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap end_virtual_desktop EXIT
trap 'exit 130' INT TERM

# Ends the script with a message on stderr, and the log named after it (a file in $work).
desktop_failure() {
    echo "$(basename "$0"): $1" >&2
    if [ -n "${2:-}" ] && [ -s "$work/$2" ]; then
        sed 's/^/    /' "$work/$2" >&2
    fi
    exit 1
}

# A window id as xprop writes it (0x20002c).
hex_id() {
    printf '0x%x' "$1"
}

sample_managed() {
    xprop -root _NET_CLIENT_LIST 2>/dev/null | tr ',' '\n' | grep -qw "$(hex_id "$sample")"
}

sample_active() {
    local active
    active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{ print $NF }')
    [ "$active" = "$(hex_id "$sample")" ]
}

start_virtual_desktop() {
    local xvfb openbox xmessage end mapped
    unset WAYLAND_DISPLAY
    # A private runtime folder: the clock's single-instance lock never meets the user's.
    export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"

    # Xvfb takes a free display number itself (two desktops started at once never share one)
    # and writes it once it accepts connections. -noreset: by default it starts over whenever
    # its last client leaves, refusing whoever connects meanwhile; a check that the display
    # answers then made openbox fail to start on a busy machine, and the sample window stood
    # there without a title bar, with no clock.
    : >"$work/display"
    Xvfb -displayfd 3 -noreset -screen 0 1024x640x24 -nolisten tcp \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    end=$((SECONDS + desktop_timeout))
    until [ "$(wc -l <"$work/display")" -ge 1 ]; do
        kill -0 "$xvfb" 2>/dev/null || desktop_failure "the virtual display (Xvfb) did not start:" xvfb.log
        [ "$SECONDS" -lt "$end" ] ||
            desktop_failure "the virtual display (Xvfb) did not start within $desktop_timeout s:" xvfb.log
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$work/display")"

    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    openbox=$!
    pids+=("$openbox")
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        kill -0 "$openbox" 2>/dev/null || desktop_failure "the window manager (openbox) did not start:" openbox.log
        [ "$SECONDS" -lt "$end" ] ||
            desktop_failure "the window manager (openbox) did not start within $desktop_timeout s:" openbox.log
        sleep 0.05
    done

    xmessage -title "Sample window - Hovra" -geometry 640x240+180+160 \
        "This window stands in for any application: the clock sits in its title bar." \
        >"$work/xmessage.log" 2>&1 &
    xmessage=$!
    pids+=("$xmessage")
    sample=""
    until [ -n "$sample" ]; do
        kill -0 "$xmessage" 2>/dev/null || desktop_failure "the sample window (xmessage) did not open:" xmessage.log
        [ "$SECONDS" -lt "$end" ] ||
            desktop_failure "the sample window (xmessage) did not open within $desktop_timeout s." xmessage.log
        sleep 0.05
        sample=$(xdotool search --name "^Sample window - Hovra\$" 2>/dev/null | head -n1 || true)
    done

    # Managed: in the manager's client list, framed with a title bar. Openbox passes over a
    # window mapped while it is still starting; mapped again, it is managed.
    mapped=$SECONDS
    until sample_managed; do
        kill -0 "$openbox" 2>/dev/null || desktop_failure "the window manager (openbox) ended:" openbox.log
        [ "$SECONDS" -lt "$end" ] ||
            desktop_failure "openbox did not manage the sample window within $desktop_timeout s (it has no title bar)." openbox.log
        if [ $((SECONDS - mapped)) -ge 2 ]; then
            xdotool windowunmap --sync "$sample" windowmap "$sample" 2>/dev/null || true
            mapped=$SECONDS
        fi
        sleep 0.05
    done
    until sample_active; do
        [ "$SECONDS" -lt "$end" ] ||
            desktop_failure "the sample window did not become the active window within $desktop_timeout s." openbox.log
        xdotool windowactivate "$sample" 2>/dev/null || true
        sleep 0.2
    done
}

# Starts a private copy of the program (so the settings folder it makes beside itself is a
# throwaway one); its process id in $clock.
start_clock_copy() {
    cp "$1" "$work/hovra"
    "$work/hovra" >"$work/hovra.log" 2>&1 &
    clock=$!
    pids+=("$clock")
}
