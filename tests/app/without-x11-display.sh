#!/bin/sh
# The program under a Wayland session without X11: one clear line, a failure status, no hang.
program=$1
output=$(env -u DISPLAY WAYLAND_DISPLAY=wayland-0 timeout 10 "$program" 2>&1)
status=$?
echo "status $status: $output"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || exit 1
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || exit 1
printf '%s' "$output" | grep -q 'needs an X11 (or XWayland) display' || exit 1

# A display that does not answer: one clear line too, not a crash.
output=$(env DISPLAY=:65000 timeout 10 "$program" 2>&1)
status=$?
echo "status $status: $output"
[ "$status" -eq 2 ] || exit 1
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || exit 1
printf '%s' "$output" | grep -q 'cannot open the X11 display :65000' || exit 1
