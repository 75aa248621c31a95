#!/bin/bash
# The README's "Try it" section, run line by line in a fresh folder as a new user would, with the
# tools of this build in the folder's bin/: the README cannot drift from the tools.
# Arguments: the README, tvpc, kit.
set -euo pipefail
readme=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$2" "$work/bin/tvpc"
ln -s "$3" "$work/bin/kit"

# The command lines of the fenced blocks between "## Try it" and the next heading.
awk '/^## / { inside = ($0 == "## Try it"); next }
     inside && /^```/ { fenced = !fenced; next }
     inside && fenced && NF && !/^#/' "$readme" > "$work/try-it.sh"
[ -s "$work/try-it.sh" ] || { echo "FAIL: no command lines under ## Try it in $readme" >&2; exit 1; }

cd "$work"
# Every line runs; the first that fails ends the run with its line shown.
if ! bash -euo pipefail -x ./try-it.sh > output.txt 2>&1; then
    cat output.txt >&2
    echo "FAIL: a line of the Try it section failed" >&2
    for settings in */pc.ini; do
        [ -e "$settings" ] || continue
        timeout 20 bin/tvpc close "$(dirname "$settings")" NOTEPAD --timeout 1 >/dev/null 2>&1 || true
        timeout 30 bin/tvpc wait "$(dirname "$settings")" --timeout 20 >/dev/null 2>&1 || true
    done
    exit 1
fi
echo ok
