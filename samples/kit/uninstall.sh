#!/usr/bin/env bash
# Removes the installed sample kit with real processes, as a user does: starts the "Remove TV
# Player" item of its Program Manager group, answers the uninstall program's dialogs through the
# PC's automation, saves a picture of every screen, and prints what is left of the installation:
# tvpc diff against the snapshot taken before it.
# Arguments: the build folder, the PC folder (with the kit installed from its disk), the folder
# for the pictures, and the snapshot of the PC taken before the installation.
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

echo "== what is left of the installation: tvpc diff $pc_dir $before"
"$tvpc" diff "$pc_dir" "$before" | sed 's/^/  /'
