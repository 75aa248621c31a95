#!/usr/bin/env bash
# Removes the installed sample kit with real processes, as a user does: starts the "Remove TV
# Player" item of its Program Manager group, answers the uninstall program's dialogs through the
# PC's automation, saves a picture of every screen, and prints what is left of the installation.
# Arguments: the build folder, the PC folder (with the kit installed by install.sh), the folder
# for the pictures, and the folder with the system files as they were before the installation.
set -euo pipefail
build=$1
pc_dir=$2
out=$3
before=$4
tvpc=$build/tools/tvpc/tvpc
mkdir -p "$out"

# Waits until the window NAME (title, class or dialog template) exists; the programs run on the
# real clock, so this polls.
wait_for() {
    for _ in $(seq 300); do
        "$tvpc" text "$pc_dir" "$1" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "no window $1 appeared" >&2
    exit 1
}
shot() {
    "$tvpc" shot "$pc_dir" "$out/$1"
    echo "  picture $out/$1"
}

echo "== tvpc start: the group's \"Remove TV Player\" item"
"$tvpc" start "$pc_dir" "TV Player" "Remove TV Player" | sed 's/^/  /'
wait_for EXECPATH
shot 1-path-and-group.png
"$tvpc" click "$pc_dir" EXECPATH 1

# The deletion (one file per 100-millisecond tick) and the program-group step run by themselves:
# pictures are taken while they run, and one of each is kept. The dialog on the screen is told
# by its template: FILEDEL for the deletion, InstDosWinClass for the progress window. The
# groups' UNEXEC entries open README.TXT in Notepad as they start: it is closed.

# The dialog on top of the others in a listing of tvpc windows, Notepad aside.
shown_dialog() {
    awk 'NR > 1 && $3 != "-" && $3 != "NOTEPAD" && $5 == "visible" { print $3; exit }' <<<"$1"
}
# Closes every Notepad window of a listing, by handle; one may be closing already.
close_notepads() {
    for handle in $(awk 'NR > 1 && $3 == "NOTEPAD" { print $1 }' <<<"$1"); do
        "$tvpc" close "$pc_dir" "$handle" --timeout 0 2>/dev/null || true
    done
}
n=0
while [ $n -lt 2000 ]; do
    listing=$("$tvpc" windows "$pc_dir")
    if grep -q ' NOTEPAD ' <<<"$listing"; then
        [ -e "$out/2-readme.png" ] || shot 2-readme.png
        close_notepads "$listing"
    fi
    case "$(shown_dialog "$listing")" in
    FILEDEL) "$tvpc" shot "$pc_dir" "$out/delete-$n.png" ;;
    InstDosWinClass | HInstDosWinClass) "$tvpc" shot "$pc_dir" "$out/progress-$n.png" ;;
    ?*) ls "$out"/progress-*.png >/dev/null 2>&1 && break ;;
    esac
    n=$((n + 1))
done
shopt -s nullglob
deletions=("$out"/delete-*.png)
progress=("$out"/progress-*.png)
[ ${#deletions[@]} -gt 0 ] && mv "${deletions[$(( (${#deletions[@]} - 1) / 2 ))]}" "$out/2-deletion.png" && echo "  picture $out/2-deletion.png"
[ ${#progress[@]} -gt 0 ] && mv "${progress[0]}" "$out/3-progress.png" && echo "  picture $out/3-progress.png"
rm -f "$out"/delete-*.png "$out"/progress-*.png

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
