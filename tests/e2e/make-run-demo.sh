#!/usr/bin/env bash
# `make run` without a display: the picture's path is printed only when the strip is in it.
set -uo pipefail
program=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hovra-demo-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0
check() {
    if ! eval "$2"; then
        echo "FAILED: $1" >&2
        failed=1
    fi
}

# The real clock: the path on standard output, and the strip's glyphs in the picture.
env -u DISPLAY -u WAYLAND_DISPLAY HOVRA_DEMO_PICTURE="$scratch/demo.png" \
    "$root/scripts/run-clock" "$program" >"$scratch/out" 2>"$scratch/err"
status=$?
echo "with the clock: status $status; out: $(cat "$scratch/out"); err: $(cat "$scratch/err")"
check "the demo succeeds" '[ "$status" -eq 0 ]'
check "it prints the picture's path alone" '[ "$(cat "$scratch/out")" = "$scratch/demo.png" ]'
cyan=$(convert "$scratch/demo.png" -format %c histogram:info:- 2>/dev/null |
    awk '/#00FFFF/ { n += $1 } END { print n + 0 }')
check "the picture shows the strip's glyphs" '[ "$cyan" -ge 20 ]'

# A program that shows no strip: no path, a message saying what is missing, a failure status.
printf '#!/bin/sh\nexec sleep 600\n' >"$scratch/no-strip"
chmod +x "$scratch/no-strip"
env -u DISPLAY -u WAYLAND_DISPLAY HOVRA_DEMO_PICTURE="$scratch/none.png" HOVRA_DEMO_TIMEOUT=5 \
    "$root/scripts/run-clock" "$scratch/no-strip" >"$scratch/out" 2>"$scratch/err"
status=$?
echo "without a strip: status $status; out: $(cat "$scratch/out"); err: $(cat "$scratch/err")"
check "the demo fails" '[ "$status" -ne 0 ]'
check "it prints no path" '[ ! -s "$scratch/out" ]'
check "it says the clock is missing" 'grep -q "no clock in the sample window.s title bar" "$scratch/err"'
check "it leaves no picture of its own name" '[ ! -e "$scratch/none.png" ]'
exit "$failed"
