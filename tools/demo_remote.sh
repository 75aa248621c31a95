#!/usr/bin/env bash
# The second act of the demo: the remote-control agent in the PC. It starts with only its
# notification icon; the remote's keys, pressed on the PC's receiver card with tvpc remote, start
# the vendor's player and reach it, drive the pointer in mouse mode, switch tasks with an
# emulated Alt+Tab, and close the player. A picture of the screen at each step, and the player's
# list of inputs.
# Arguments: the build folder, the PC folder, the folder for the pictures.
set -euo pipefail
build=$1
pc_dir=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
tvpc=$build/tools/tvpc/tvpc
mkdir -p "$out"

. "$here/../samples/kit/screens.sh"

shot() {
    "$tvpc" shot "$pc_dir" "$out/$1" --pointer
    echo "  picture $out/$1"
}

# Waits until the player's list of inputs holds COUNT lines.
wait_for_inputs() {
    for _ in $(seq 300); do
        [ "$("$tvpc" text "$pc_dir" "ATI VIDEO PLAYER" | awk '$1 >= 100 && $1 < 120 && $3 != "\"\""' | wc -l)" -ge "$1" ] && return 0
        sleep 0.1
    done
    echo "the player did not list $1 inputs" >&2
    exit 1
}

# Waits until no window NAME is left.
wait_gone() {
    for _ in $(seq 300); do
        "$tvpc" text "$pc_dir" "$1" --timeout 0 >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the window $1 stayed" >&2
    exit 1
}

echo "== the agent started: C:\\WINDOWS\\RCAGENT.EXE, hidden, with its icon in the notification area"
cp "$build/agent/rcagent" "$pc_dir/c/WINDOWS/RCAGENT.EXE"
"$tvpc" run "$pc_dir" 'C:\WINDOWS\RCAGENT.EXE' >/dev/null
"$tvpc" text "$pc_dir" GLENTA --timeout 30 >/dev/null  # the agent's window, which stays hidden
"$tvpc" tray "$pc_dir" | sed 's/^/  /'
shot 1-agent.png

echo "== tvpc remote tv: no player runs, so the agent starts ATIPLAY.exe TUNER"
"$tvpc" remote "$pc_dir" tv
wait_for "ATI VIDEO PLAYER"
sleep 0.3  # the player paints once its window is up; the picture shows it painted
shot 2-player.png

echo "== tvpc remote 3 7 up up right space: the agent posts them to the player by its title"
"$tvpc" remote "$pc_dir" 3 7 up up right space
wait_for_inputs 6
sleep 0.3  # the player paints its list once its queue is empty
shot 3-player-inputs.png

echo "== tvpc remote mouse, then the pointer pad: the pointer accelerates, clicks, and wraps at the edge"
"$tvpc" click "$pc_dir" "ATI VIDEO PLAYER" 11 >/dev/null  # the pointer onto the player
agent_pid=$("$tvpc" tray "$pc_dir" | awk '{ print $5; exit }')
"$tvpc" remote "$pc_dir" mouse
"$tvpc" remote "$pc_dir" pad-right --hold 300
"$tvpc" remote "$pc_dir" lclick
wait_for_inputs 7
"$tvpc" remote "$pc_dir" pad-left --hold 600
for _ in $(seq 300); do
    "$tvpc" input "$pc_dir" | grep -q "pid $agent_pid *cursor" && break
    sleep 0.1
done
sleep 0.5
shot 4-pointer-wrapped.png
"$tvpc" tray "$pc_dir" | sed 's/^/  /'
echo "  the moves, the click and the wrap, as the PC recorded them:"
"$tvpc" input "$pc_dir" | awk -v pid="$agent_pid" '$4 == pid && ($5 == "cursor" || $7 != "0x0001" || ++moves <= 8)' |
    sed 's/^/    /'
"$tvpc" remote "$pc_dir" mouse

echo "== tvpc remote switch --hold 1000 with Notepad in front: Alt held, Tab at once and every half second"
"$tvpc" run "$pc_dir" 'NOTEPAD.EXE C:\WINDOWS\WIN.INI' >/dev/null
wait_for "WIN.INI - Notepad"
"$tvpc" remote "$pc_dir" switch --hold 1000
sleep 0.7
shot 5-task-switch.png
sleep 1.5
shot 6-switched.png
echo "  three Tabs among two windows: the player is in front again"
"$tvpc" windows "$pc_dir" | sed 's/^/  /'

echo "== the player's inputs:"
"$tvpc" text "$pc_dir" "ATI VIDEO PLAYER" | sed 's/^/  /'

echo "== tvpc remote close: no known player window, no registered player: Alt+F4 to the player"
"$tvpc" remote "$pc_dir" close
wait_gone "ATI VIDEO PLAYER"
shot 7-closed.png
"$tvpc" close "$pc_dir" NOTEPAD
echo "  Alt+F4 as the PC recorded it:"
"$tvpc" input "$pc_dir" | tail -4 | sed 's/^/    /'

"$tvpc" close "$pc_dir" GLENTA
"$tvpc" wait "$pc_dir" --timeout 20
echo "== the agent has ended; its icon has gone"
