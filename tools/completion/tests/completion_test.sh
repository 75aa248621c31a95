#!/bin/bash
# Completion as bash asks for it: commands of both tools, key names, and the windows of a PC by
# every name they can be called by.
# Arguments: tvpc, kit, the completion script.
set -euo pipefail
work=$(mktemp -d)
pc=""
cleanup() {
    [ -n "$pc" ] && timeout 20 tvpc close "$pc" NOTEPAD --timeout 1 >/dev/null 2>&1 || true
    [ -n "$pc" ] && timeout 30 tvpc wait "$pc" --timeout 20 >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/bin"
ln -s "$1" "$work/bin/tvpc"
ln -s "$2" "$work/bin/kit"
export PATH="$work/bin:$PATH"
# shellcheck source=/dev/null
source "$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The words bash offers for the command line "$@", the last word being completed; one a line.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    local function
    function=$(complete -p "$1" | awk '{ print $3 }')
    "$function"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort
}

expect() {
    local want=$1; shift
    local got
    got=$(offered "$@" | tr '\n' ' ')
    [ "$got" = "$want" ] || fail "'$*' offers '$got', not '$want'"
}

expect "click close " tvpc cl
expect "expand " kit ex
expect "windows " tvpc help wi
expect "Enter " tvpc key PC Ent
expect "" tvpc key PC NoSuch
expect "Backspace " tvpc key PC Enter Back

pc=$work/pc
tvpc init "$pc" >/dev/null
tvpc run "$pc" 'NOTEPAD.EXE' >/dev/null
timeout 30 tvpc text "$pc" NOTEPAD --timeout 20 >/dev/null || fail "Notepad did not open"
expect "NOTEPAD " tvpc click "$pc" NOT
expect "Untitled - Notepad " tvpc close "$pc" Unt
handle=$(tvpc windows "$pc" | awk '$3 == "NOTEPAD" { print $1 }')
expect "$handle " tvpc text "$pc" "$handle"
echo ok
