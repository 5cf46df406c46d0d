#!/usr/bin/env bash
# Builds the Debian package as `make package` does and checks it: lintian reports no error,
# the files and control fields are the expected ones, and it unpacks into a scratch root
# ($2) where the package's end-to-end test runs the installed program.
set -uo pipefail
source_dir=$1
root=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Without the autostart entry first (the README's way to leave it out), then the full package,
# which is the one left in build/ and checked below.
deb=$("$source_dir/scripts/build-package" -DHOVRA_INSTALL_AUTOSTART=OFF) ||
    { echo "FAIL: the package without autostart entry did not build"; exit 1; }
if dpkg-deb -c "$source_dir/$deb" | grep -q '/etc/'; then
    fail "HOVRA_INSTALL_AUTOSTART=OFF still installs into /etc"
fi
if dpkg-deb -I "$source_dir/$deb" conffiles >/dev/null 2>&1; then
    fail "HOVRA_INSTALL_AUTOSTART=OFF still lists conffiles"
fi

deb=$("$source_dir/scripts/build-package") || { echo "FAIL: the package did not build"; exit 1; }
deb="$source_dir/$deb"
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# lintian: no errors; warnings are shown.
lintian_output=$(lintian --allow-root --display-info --tag-display-limit 0 --fail-on error \
    "$deb" 2>&1)
lintian_status=$?
echo "lintian:"
printf '%s\n' "${lintian_output:-  (nothing to report)}"
if [ "$lintian_status" -ne 0 ] || printf '%s\n' "$lintian_output" | grep -q '^E: '; then
    fail "lintian reports errors (status $lintian_status)"
fi

# The files, no more and no fewer.
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
expected=$(sort "$source_dir/tests/package/expected-files.txt")
if [ "$actual" != "$expected" ]; then
    fail "the file list differs from tests/package/expected-files.txt:"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual")
fi
# Owned by root; the program executable, everything else readable and not executable.
while read -r mode owner _ _ _ path; do
    case "$path" in
        */) ;;
        ./usr/bin/hovra) [ "$mode" = "-rwxr-xr-x" ] || fail "$path is $mode" ;;
        *) [ "$mode" = "-rw-r--r--" ] || fail "$path is $mode" ;;
    esac
    [ "$owner" = "root/root" ] || fail "$path is owned by $owner"
done < <(dpkg-deb -c "$deb")

# The autostart entry is a conffile, so dpkg keeps an administrator's change or removal.
conffiles=$(dpkg-deb -I "$deb" conffiles 2>/dev/null)
[ "$conffiles" = "/etc/xdg/autostart/hovra.desktop" ] || fail "conffiles: '$conffiles'"

# Control fields: the project's version, and dependencies computed from the program.
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Version: $version"
echo "Depends: $depends"
grep -q 'project(Hovra VERSION '"$version"' ' "$source_dir/CMakeLists.txt" ||
    fail "version $version is not the project's"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-ewmh2 libc6 libstdc++6; do
    printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qxF "$library" ||
        fail "Depends lacks $library"
done

# A Japanese font for the menu and the dialogs.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
printf '%s\n' "$recommends" | tr ',' '\n' | sed 's/^ *//; s/ *$//' |
    grep -qxF "fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic" ||
    fail "Recommends names no Japanese font: '$recommends'"

# Unpacked into a scratch root for the end-to-end test.
rm -rf "$root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
[ -x "$root/usr/bin/hovra" ] || fail "no program in the scratch root"

[ "$failures" -eq 0 ] || exit 1
echo "package checked"
