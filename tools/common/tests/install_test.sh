#!/bin/bash
# cmake --install puts the tools, the programs of a fresh PC and the completion under a prefix,
# and the installed tvpc gives a new PC the installed programs.
# Argument: the build folder.
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$1" --prefix "$prefix" >/dev/null
for program in bin/tvpc bin/kit libexec/tvkit/progman libexec/tvkit/notepad; do
    [ -x "$prefix/$program" ] || fail "$program is not installed"
done
for completion in tvpc kit; do
    [ -f "$prefix/share/bash-completion/completions/$completion" ] || fail "no completion for $completion"
done
[ "$(ls "$prefix/bin")" = $'kit\ntvpc' ] || fail "bin holds more than the tools: $(ls "$prefix/bin")"

"$prefix/bin/tvpc" init "$prefix/pc" >/dev/null
cmp -s "$prefix/pc/c/WINDOWS/NOTEPAD.EXE" "$prefix/libexec/tvkit/notepad" || fail "NOTEPAD.EXE is not the installed Notepad"
cmp -s "$prefix/pc/c/WINDOWS/PROGMAN.EXE" "$prefix/libexec/tvkit/progman" || fail "PROGMAN.EXE is not the installed Program Manager"
echo ok
