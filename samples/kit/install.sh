#!/usr/bin/env bash
# Installs the sample kit into a fresh PC with real processes, as a user does: the disk built by
# `kit disk` goes into drive A:, A:\INSTALL.EXE is started, the setup dialogs are answered through
# the PC's automation by replaying the answer file answers.txt, the cleaner removes the setup
# program; a picture of every screen is saved and what the installation changed is printed by tvpc
# diff against the snapshot "before-setup",
# taken just before A:\INSTALL.EXE starts.
# Arguments: the build folder, the PC folder (made anew), the folder for the pictures.
set -euo pipefail
build=$1
pc_dir=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
tvpc=$build/tools/tvpc/tvpc

. "$here/screens.sh"

kit=$build/tools/kit/kit
echo "== the script checked: kit disk --check $here/_SETUP.INI"
"$kit" disk --check "$here/_SETUP.INI" && echo "  nothing that setup would skip, cut or misread"
# The kit's PLAYER.EXE is the player of the PC that registers with the remote-control agent.
kit_folder=$(mktemp -d)
trap 'rm -rf "$kit_folder"' EXIT
cp "$here"/* "$kit_folder/"
cp "$build/tools/player/player" "$kit_folder/PLAYER.EXE"
echo "== the distribution disk: kit disk $here/_SETUP.INI $out/disk (with the built player as PLAYER.EXE)"
"$kit" disk "$kit_folder/_SETUP.INI" "$out/disk"

"$tvpc" init "$pc_dir" --force >/dev/null
"$tvpc" disk "$pc_dir" "$out/disk"
# A stale driver and note from an older version, for the script's [DELETE] section.
printf 'old driver\r\n' > "$pc_dir/c/WINDOWS/OLDPLAY.DRV"
mkdir -p "$pc_dir/c/TVPLAYER"
printf 'obsolete\r\n' > "$pc_dir/c/TVPLAYER/OBSOLETE.TXT"
echo "== tvpc snapshot $pc_dir before-setup"
"$tvpc" snapshot "$pc_dir" before-setup | sed 's/^/  /'

echo "== A:\\INSTALL.EXE started and setup answered as answers.txt says: tvpc play $pc_dir $here/answers.txt"
# Each step waits for its window; a picture of the screen is kept as each window is found.
"$tvpc" play "$pc_dir" "$here/answers.txt" --shots "$out" --timeout 100 | sed 's/^/  /'
ls "$out"/*.png | sed 's/^/  picture /'
echo "== setup has ended; the Install it started from the disk has removed C:\\_SETUP.EXE:" \
     "$([ -e "$pc_dir/c/_SETUP.EXE" ] && echo no || echo yes)"

echo "== the group's Read Me item, double-clicked"
"$tvpc" start "$pc_dir" "TV Player" "Read Me" >/dev/null
wait_for "README.TXT - Notepad"
shot readme.png
"$tvpc" close "$pc_dir" NOTEPAD
"$tvpc" wait "$pc_dir" --timeout 20

echo "== uninstall record C:\\TVPLAYER\\_UNSETUP.INI"
tr -d '\r' < "$pc_dir/c/TVPLAYER/_UNSETUP.INI" | sed 's/^/  /'
echo "== what the installation changed: tvpc diff $pc_dir before-setup"
"$tvpc" diff "$pc_dir" before-setup | sed 's/^/  /'
