#!/usr/bin/env bash
# The GNOME 45+ form of the extension is an ES module that only GNOME Shell 45 or later can
# run; here it is at least loaded by gjs as a module, with the shell's own modules stood in
# for by stubs, so that a syntax or import slip fails.
#   check-module-form.sh <the 45 form's extension folder>
set -euo pipefail
form=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/stubs"
# Each shell module the extension imports, with the names it takes from it.
cat > "$work/stubs/config.js" <<'JS'
export const PACKAGE_VERSION = '45.0';
JS
cat > "$work/stubs/main.js" <<'JS'
export const uiGroup = null;
JS
cat > "$work/stubs/popupMenu.js" <<'JS'
export class PopupMenu {}
export class PopupMenuManager {}
JS
cat > "$work/stubs/extension.js" <<'JS'
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }
}
JS
sed -e 's#resource:///org/gnome/shell/misc/config.js#./stubs/config.js#' \
    -e 's#resource:///org/gnome/shell/ui/main.js#./stubs/main.js#' \
    -e 's#resource:///org/gnome/shell/ui/popupMenu.js#./stubs/popupMenu.js#' \
    -e 's#resource:///org/gnome/shell/extensions/extension.js#./stubs/extension.js#' \
    "$form/extension.js" > "$work/extension.js"
if grep -q 'resource:///' "$work/extension.js"; then
    echo "check-module-form: an import this check has no stub for:" >&2
    grep -n 'resource:///' "$work/extension.js" >&2
    exit 1
fi
cat > "$work/load.js" <<'JS'
import HovraClockExtension from './extension.js';
import {Extension} from './stubs/extension.js';

const extension = new HovraClockExtension({uuid: 'hovra-clock@hovra.org'});
if (!(extension instanceof Extension) || typeof extension.enable !== 'function' ||
    typeof extension.disable !== 'function')
    throw new Error('the default export is not an Extension with enable() and disable()');
print('loaded');
JS
# GNOME Shell's and mutter's own libraries (St, Meta, Clutter, Cogl) as the shell finds them.
export GI_TYPELIB_PATH=/usr/lib/gnome-shell:$(ls -d /usr/lib/*/mutter-* | tr '\n' ':')
python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); assert m["shell-version"] == ["48", "51"], m' "$form/metadata.json"
out=$(cd "$work" && gjs -m load.js 2>&1)
if [ "$out" != loaded ]; then
    echo "check-module-form: gjs could not load the module:" >&2
    echo "$out" >&2
    exit 1
fi
echo "the GNOME 45+ form loads as an ES module"
