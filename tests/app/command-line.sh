#!/bin/sh
# The real program's command line, without any display: --version and --help answer on
# standard output in one line with status 0, anything else gives the usage on standard error
# with status 2; none of them waits for or opens a display.
program=$1
failures=0
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# check arguments...: expects $want_status, $want_out_lines lines on stdout, and stderr empty
# ($want_err_pattern empty) or matching $want_err_pattern.
check() {
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$program" "$@" 2>"$errors")
    status=$?
    err=$(cat "$errors")
    echo "hovra $*: status $status, stdout [$out], stderr [$err]"
    [ "$status" -eq "$want_status" ] || { echo "  FAIL: status"; failures=$((failures + 1)); }
    if [ "$want_out_lines" -eq 0 ]; then
        [ -z "$out" ] || { echo "  FAIL: stdout not empty"; failures=$((failures + 1)); }
    else
        [ "$(printf '%s\n' "$out" | wc -l)" -eq "$want_out_lines" ] && [ -n "$out" ] ||
            { echo "  FAIL: stdout lines"; failures=$((failures + 1)); }
    fi
    if [ -z "$want_err_pattern" ]; then
        [ -z "$err" ] || { echo "  FAIL: stderr not empty"; failures=$((failures + 1)); }
    else
        printf '%s' "$err" | grep -q -- "$want_err_pattern" ||
            { echo "  FAIL: stderr"; failures=$((failures + 1)); }
    fi
}

want_status=0 want_out_lines=1 want_err_pattern=''
check --version
printf '%s' "$out" | grep -qx 'hovra [0-9][0-9.]*' || { echo "  FAIL: version text"; failures=$((failures + 1)); }
check --help
printf '%s' "$out" | grep -q '^Usage: hovra' || { echo "  FAIL: help text"; failures=$((failures + 1)); }

want_status=2 want_out_lines=0 want_err_pattern='Usage: hovra \[--help | --version\]'
check --bogus
check --version --help
check -platform offscreen

# No argument still starts the clock, which here means today's display check.
want_status=2 want_out_lines=0 want_err_pattern='needs an X11 (or XWayland) display'
check

[ "$failures" -eq 0 ]
