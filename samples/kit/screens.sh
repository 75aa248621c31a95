# Watching and answering the kit's programs on a PC through tvpc, for install.sh and
# uninstall.sh (sourced; they set tvpc, pc_dir and out). The programs run on the real clock,
# so waits poll, each with a limit.

# Waits until the window NAME (title, class or dialog template) is on the screen.
wait_for() {
    "$tvpc" text "$pc_dir" "$1" --shown --timeout 30 >/dev/null || exit 1
}

shot() {
    "$tvpc" shot "$pc_dir" "$out/$1"
    echo "  picture $out/$1"
}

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

# The dialog DIALOG (the copy or the deletion: one file per 100-millisecond tick) and then the
# program-group step run by themselves: pictures are taken while they run, the middle one of
# DIALOG is kept as 2-NAME.png and the first of the progress window as 3-progress.png. The
# groups' programs open README.TXT in Notepad as they start: its picture is kept, and it is
# closed.
picture_running_steps() {
    local dialog=$1 name=$2 n=0 listing
    while [ $n -lt 2000 ]; do
        listing=$("$tvpc" windows "$pc_dir")
        if grep -q ' NOTEPAD ' <<<"$listing"; then
            [ -e "$out/2-readme.png" ] || shot 2-readme.png
            close_notepads "$listing"
        fi
        case "$(shown_dialog "$listing")" in
        "$dialog") "$tvpc" shot "$pc_dir" "$out/running-$n.png" ;;
        InstDosWinClass | HInstDosWinClass) "$tvpc" shot "$pc_dir" "$out/progress-$n.png" ;;
        ?*) ls "$out"/progress-*.png >/dev/null 2>&1 && break ;;
        esac
        n=$((n + 1))
    done
    local running progress
    running=$(ls -v "$out"/running-*.png 2>/dev/null || true)
    progress=$(ls -v "$out"/progress-*.png 2>/dev/null | head -1 || true)
    if [ -n "$running" ]; then
        local count
        count=$(wc -l <<<"$running")
        mv "$(sed -n "$(( (count + 1) / 2 ))p" <<<"$running")" "$out/2-$name.png"
        echo "  picture $out/2-$name.png"
    fi
    if [ -n "$progress" ]; then
        mv "$progress" "$out/3-progress.png"
        echo "  picture $out/3-progress.png"
    fi
    rm -f "$out"/running-*.png "$out"/progress-*.png
}
