#!/usr/bin/env bash
# The fixture of the groups that run in a Debian root: the root whole (built now, or waited for
# while `make test` builds it), then the package the package test built installed in it.
set -euo pipefail
script=$1
suite=$2
"$script" build "$suite"
debs=($HOVRA_PACKAGE_GLOB)
if [ ! -f "${debs[0]}" ]; then
    echo "FAIL: no package to install in the $suite root ($HOVRA_PACKAGE_GLOB)"
    exit 1
fi
"$script" install "$suite" "${debs[-1]}"
"$script" run "$suite" /usr/bin/hovra --version
