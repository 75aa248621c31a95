#!/bin/bash
# The Debian package that cpack makes of this build: named tvkit_VERSION_amd64.deb, its libraries
# and fonts declared, and, unpacked into an empty root, its tools alone carry a kit through the
# journey: the disk, the installation into a PC, the removal. The packaged programs are stripped,
# so a PC file equal to a packaged one came from the package, not from the build tree.
# Arguments: the build folder, the sample kit's folder.
set -euo pipefail
build=$1
kit_folder=$2
work=$(mktemp -d)
root=$work/root
pc=$work/pc
cleanup() {
    if [ -x "$root/usr/bin/tvpc" ] && [ -d "$pc" ]; then
        timeout 60 "$root/usr/bin/tvpc" wait "$pc" --timeout 30 >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

timeout 600 cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$work/out/tvkit_${version}_amd64.deb
[ -f "$deb" ] || fail "cpack made $(ls "$work/out"), not $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libpng16-16 libfreetype6 fonts-liberation fonts-nanum; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "$package is not among the dependencies: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
wanted=(usr/bin/tvpc usr/bin/kit usr/share/man/man1/tvpc.1 usr/share/man/man1/kit.1
        usr/share/bash-completion/completions/tvpc usr/share/bash-completion/completions/kit)
for program in Install _SETUP _UNSETUP rcagent progman notepad player; do wanted+=("usr/libexec/tvkit/$program"); done
[ -f "$(dirname "$0")/../../kit/script_reference.md" ] && wanted+=(usr/share/man/man5/tvkit-script.5)
for file in "${wanted[@]}"; do
    grep -qx "./$file" <<<"$contents" || fail "$file is not in the package"
done

dpkg-deb -x "$deb" "$root"
for tool in "$root"/usr/bin/*; do
    ! grep -qF "$build/" "$tool" || fail "$(basename "$tool") holds a path of the build tree"
done
programs=$root/usr/libexec/tvkit
export PATH="$root/usr/bin:/usr/bin:/bin"

kit disk "$kit_folder/_SETUP.INI" "$work/disk" >/dev/null
cmp -s "$work/disk/INSTALL.EXE" "$programs/Install" || fail "INSTALL.EXE on the disk is not the packaged Install"
tvpc init "$pc" --agent >/dev/null
for pair in NOTEPAD.EXE:notepad PROGMAN.EXE:progman ATIPLAY.EXE:player RCAGENT.EXE:rcagent; do
    cmp -s "$pc/c/WINDOWS/${pair%%:*}" "$programs/${pair#*:}" || fail "${pair%%:*} is not the packaged ${pair#*:}"
done

# The installation, as a user answers its dialogs; each group opens its README in Notepad.
close_notepads() {
    for handle in $(tvpc windows "$pc" --json | sed -n 's/^{"handle":"\([^"]*\)",.*"template":"NOTEPAD".*/\1/p'); do
        timeout 30 tvpc close "$pc" "$handle" --timeout 0 2>/dev/null || true
    done
}
tvpc disk "$pc" "$work/disk"
tvpc run "$pc" 'A:\INSTALL.EXE' >/dev/null
timeout 120 tvpc click "$pc" EXECPATH 1 --timeout 100
timeout 120 tvpc click "$pc" REBOOTDLG 2 --timeout 100
close_notepads
timeout 120 tvpc wait "$pc" --timeout 100
[ -f "$pc/c/TVPLAYER/PLAYER.EXE" ] || fail "the kit is not installed"
cmp -s "$pc/c/WINDOWS/_UNSETUP.EXE" "$programs/_UNSETUP" || fail "_UNSETUP.EXE is not the packaged _UNSETUP"
tvpc groups "$pc" --json | grep -q '^{"name":"TV Player",' || fail "no group TV Player: $(tvpc groups "$pc" --json)"

# The removal, from the group's item.
tvpc start "$pc" "TV Player" "Remove TV Player" >/dev/null
timeout 120 tvpc click "$pc" EXECPATH 1 --timeout 100
timeout 120 tvpc click "$pc" EXITDLG 2 --timeout 100
close_notepads
timeout 120 tvpc wait "$pc" --timeout 100
[ ! -e "$pc/c/TVPLAYER" ] || fail "C:\\TVPLAYER is left: $(ls "$pc/c/TVPLAYER")"
groups=$(tvpc groups "$pc" --json)
! grep -q '^{"name":"TV Player",' <<<"$groups" || fail "the group TV Player is left: $groups"
echo ok
