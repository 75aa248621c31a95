#!/usr/bin/env bash
# Removes the installed sample kit with real processes, as a user does: starts the "Remove TV
# Player" item of its Program Manager group, answers the uninstall program's dialogs through the
# PC's automation, saves a picture of every screen, and prints what is left of the installation.
# Arguments: the build folder, the PC folder (with the kit installed from its disk), the folder
# for the pictures, and the folder with the system files as they were before the installation.
set -euo pipefail
build=$1
pc_dir=$2
out=$3
before=$4
here=$(cd "$(dirname "$0")" && pwd)
tvpc=$build/tools/tvpc/tvpc
mkdir -p "$out"

. "$here/screens.sh"

echo "== tvpc start: the group's \"Remove TV Player\" item"
"$tvpc" start "$pc_dir" "TV Player" "Remove TV Player" | sed 's/^/  /'
wait_for EXECPATH
shot 1-path-and-group.png
"$tvpc" click "$pc_dir" EXECPATH 1

picture_running_steps FILEDEL deletion

wait_for EXITDLG
shot 4-exit.png
"$tvpc" click "$pc_dir" EXITDLG 2
close_notepads "$("$tvpc" windows "$pc_dir")"
"$tvpc" wait "$pc_dir" --timeout 60

echo "== what is left of the installation"
for f in TVPLAYER WINDOWS/PLAYER.DRV WINDOWS/SYSTEM/MPEG.VXD; do
    echo "  C:\\${f//\//\\}: $([ -e "$pc_dir/c/$f" ] && echo present || echo gone)"
done
echo "  C:\\WINDOWS\\_UNSETUP.EXE: $([ -e "$pc_dir/c/WINDOWS/_UNSETUP.EXE" ] && echo present, as intended || echo gone)"
echo "== Program Manager groups"
"$tvpc" groups "$pc_dir" | sed 's/^/  /'
echo "== registry"
"$tvpc" reg "$pc_dir" 'HKEY_LOCAL_MACHINE\SOFTWARE\Tavel' | sed 's/^/  /'
"$tvpc" reg "$pc_dir" 'HKEY_CURRENT_USER\Software\Tavel' | sed 's/^/  /'
echo "== system files against the fresh PC (byte for byte; cat -A shows line ends)"
for f in WINDOWS/WIN.INI WINDOWS/SYSTEM.INI CONFIG.SYS AUTOEXEC.BAT; do
    if cmp -s "$before/$(basename $f)" "$pc_dir/c/$f"; then
        echo "  $f identical"
    else
        echo "  $f differs:"
        diff --label "before/$f" --label "after/$f" <(cat -A "$before/$(basename $f)") <(cat -A "$pc_dir/c/$f") | sed 's/^/    /' || true
    fi
done
echo "== files of drive C: written since the installation began (made, or changed and put back)"
(cd "$pc_dir/c" && find . -newer "$before" -type f | sed 's|^\./|  C:\\|; s|/|\\|g' | sort)
