#!/bin/sh
# The program under a Wayland session without X11: one clear line, a failure status, no hang.
program=$1
output=$(env -u DISPLAY WAYLAND_DISPLAY=wayland-0 timeout 10 "$program" 2>&1)
status=$?
echo "status $status: $output"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || exit 1
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || exit 1
printf '%s' "$output" | grep -q 'needs an X11 (or XWayland) display' || exit 1
