#!/bin/bash
# Completion as bash asks for it: commands of both tools, options and their values, key names of
# the keyboard and the remote, file and folder names where the arguments are files, and from a
# running PC its windows by every name they can be called by, and its groups and items.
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
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort
}

expect() {
    local want=$1; shift
    local got
    got=$(offered "$@" | tr '\n' ' ')
    [ "$got" = "$want" ] || fail "'$*' offers '$got', not '$want'"
}

# Files and folders of this folder where the arguments are files or folders.
mkdir "$work/here" "$work/here/sub"
touch "$work/here/a.ini"
cd "$work/here"

while IFS='|' read -r want line; do
    eval "words=($line)"
    expect "$want" "${words[@]}"
done <<'CASES'
click close |tvpc cl
expand |kit ex
windows |tvpc help wi
--help --man --version |tvpc --
Enter |tvpc key PC Ent
|tvpc key PC NoSuch
Backspace |tvpc key PC Enter Back
Alt+F2 Alt+F20 Alt+F21 Alt+F22 Alt+F23 Alt+F24 |tvpc key PC Alt+F2
Alt+Space |tvpc key PC Alt+Sp
pad-up |tvpc remote PC 1 pad-u
--agent |tvpc init pc --ag
800x600 |tvpc init pc --screen 8
1252 949 |tvpc init pc --codepage ''
HKCC HKCR HKCU |tvpc reg PC HKC
double-click |tvpc tray PC GLENTA 1 d
--json |tvpc windows PC --j
sub |tvpc init ''
sub |tvpc disk PC ''
a.ini sub |kit disk ''
sub |kit disk a.ini ''
a.ini sub |tvpc shot PC ''
|tvpc run PC ''
|tvpc windows PC ''
CASES

# Every size offered is one that tvpc init takes.
for size in $(offered tvpc init pc --screen ''); do
    tvpc init "$work/sized" --screen "$size" --force >/dev/null || fail "--screen $size is offered but refused"
done

pc=$work/pc
tvpc init "$pc" --agent >/dev/null
tvpc run "$pc" 'NOTEPAD.EXE' >/dev/null
tvpc run "$pc" 'C:\WINDOWS\RCAGENT.EXE' >/dev/null
timeout 30 tvpc text "$pc" NOTEPAD --timeout 20 >/dev/null || fail "Notepad did not open"
expect "NOTEPAD " tvpc click "$pc" NOT
expect 'Untitled\ -\ Notepad ' tvpc close "$pc" Unt
expect 'Untitled\ -\ Notepad ' tvpc close "$pc" --shown Unt
expect 'Untitled\ -\ Notepad ' tvpc close "$pc" --timeout 5 Unt
handle=$(tvpc windows "$pc" | awk '$3 == "NOTEPAD" { print $1 }')
expect "$handle " tvpc text "$pc" "$handle"
# Controls, menu items and notification icons of the running programs.
expect "15 " tvpc click "$pc" NOTEPAD 1
expect "250 " tvpc menu "$pc" GLENTA 25
[ "$(offered tvpc menu "$pc" GLENTA Port | wc -l)" = 16 ] || fail "the Port menu's 16 items are not offered: $(offered tvpc menu "$pc" GLENTA Port)"
expect "GLENTA " tvpc tray "$pc" GL
expect "1 " tvpc tray "$pc" GLENTA ''
timeout 30 tvpc close "$pc" GLENTA >/dev/null || fail "the agent did not close"
# A PC that is not there offers nothing.
expect "" tvpc close "$work/nothing" N
echo ok
