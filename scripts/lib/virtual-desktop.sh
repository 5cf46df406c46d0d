# Sourced by the run and measure scripts: a private virtual desktop (Xvfb, openbox and one
# sample window) that ends with the script. Sets DISPLAY and $work (a temporary folder);
# programs added to $pids end with it too.

for tool in Xvfb openbox xdpyinfo xprop xmessage xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$(basename "$0"): $tool is missing; run scripts/install-deps first." >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/hovra-desktop.XXXXXX")
pids=()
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

start_virtual_desktop() {
    local number=90 window=""
    while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do
        number=$((number + 1))
    done
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
    # A private runtime folder: the clock's single-instance lock never meets the user's.
    export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"

    Xvfb "$DISPLAY" -screen 0 1024x640x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    if ! xdpyinfo >/dev/null 2>&1; then
        echo "$(basename "$0"): the virtual display did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi

    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done

    xmessage -title "Sample window - Hovra" -geometry 640x240+180+160 \
        "This window stands in for any application: the clock sits in its title bar." \
        >"$work/xmessage.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        window=$(xdotool search --name "Sample window - Hovra" 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.05
    done
    if [ -n "$window" ]; then
        xdotool windowactivate "$window" 2>/dev/null || true
    fi
}

# Starts a private copy of the program (so the settings folder it makes beside itself is a
# throwaway one); its process id in $clock.
start_clock_copy() {
    cp "$1" "$work/hovra"
    "$work/hovra" >"$work/hovra.log" 2>&1 &
    clock=$!
    pids+=($clock)
}
