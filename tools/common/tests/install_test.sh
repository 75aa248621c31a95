#!/bin/bash
# cmake --install puts the tools, the programs they use, the manual pages and the completion
# under a prefix; moved elsewhere as a whole, the installed tools find the installed programs
# and never the build tree's: each installed program is marked with a byte of its own, and the
# disk and the PC get the marked files.
# Argument: the build folder.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$1" --prefix "$work/first" >/dev/null
programs=(Install _SETUP _UNSETUP rcagent progman notepad player)
for program in bin/tvpc bin/kit "${programs[@]/#/libexec/tvkit/}"; do
    [ -x "$work/first/$program" ] || fail "$program is not installed"
done
for file in share/bash-completion/completions/tvpc share/bash-completion/completions/kit \
            share/man/man1/tvpc.1 share/man/man1/kit.1; do
    [ -f "$work/first/$file" ] || fail "$file is not installed"
done
[ "$(ls "$work/first/bin")" = $'kit\ntvpc' ] || fail "bin holds more than the tools: $(ls "$work/first/bin")"

for program in "${programs[@]}"; do printf 'installed' >>"$work/first/libexec/tvkit/$program"; done
mv "$work/first" "$work/moved"
prefix=$work/moved

"$prefix/bin/tvpc" init "$work/pc" --agent >/dev/null
for pair in NOTEPAD.EXE:notepad PROGMAN.EXE:progman ATIPLAY.EXE:player RCAGENT.EXE:rcagent; do
    cmp -s "$work/pc/c/WINDOWS/${pair%%:*}" "$prefix/libexec/tvkit/${pair#*:}" ||
        fail "${pair%%:*} is not the installed ${pair#*:}"
done
printf '[SETUP]\r\nVERSION=Hello 1.0\r\n[GROUP]\r\nCOUNT=1\r\nPATH=C:\\HELLO\r\nNAME=Hello\r\n[GROUP0]\r\nCOUNT=1\r\nITEM0=@C,README.TXT,README.TXT\r\n[REGISTER]\r\nCOUNT=1\r\nREGISTER0=Read Me,README.TXT\r\n' >"$work/_SETUP.INI"
printf 'Hello\r\n' >"$work/README.TXT"
"$prefix/bin/kit" disk "$work/_SETUP.INI" "$work/disk" >/dev/null
cmp -s "$work/disk/INSTALL.EXE" "$prefix/libexec/tvkit/Install" || fail "INSTALL.EXE is not the installed Install"

# Without its programs, a tool says where it looked.
rm "$prefix/libexec/tvkit/notepad"
if errors=$("$prefix/bin/tvpc" init "$work/pc2" 2>&1); then fail "tvpc init made a PC without Notepad"; fi
grep -qF "cannot find the program 'notepad' in $prefix/libexec/tvkit/" <<<"$errors" || fail "tvpc init said: $errors"
echo ok
