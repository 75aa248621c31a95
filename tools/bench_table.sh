#!/usr/bin/env bash
# The kit's speed figures, each beside its peer measured in the same run, as one table.
#   tools/bench_table.sh BUILD_DIR   (a build with benchmarks; ./run bench makes one and calls this)
set -euo pipefail
build=$1

# The value of column COLUMN of the row NAME in a benchmark's CSV output.
csv_value() {
    awk -F, -v name="\"$2\"" -v column="$3" '
        NR == 1 { for (i = 1; i <= NF; i++) if ($i == column) c = i; next }
        $1 == name { print $c; exit }' "$1"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
meets() { awk -v v="$1" -v goal="$2" -v dir="$3" 'BEGIN { print ((dir == "max" ? v <= goal : v >= goal) ? "yes" : "no") }'; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/platform/process/benchmarks/bench_desktop" --benchmark_format=csv \
    --benchmark_filter='UnixSocketRoundTrip|SendMessageRoundTrip|PostMessageThroughput|CreateTenThousandWindows' >"$out/desktop.csv" 2>/dev/null
"$build/platform/profile/bench_profile" --benchmark_format=csv --benchmark_filter='lookupKept|statOfTheFile' >"$out/profile.csv" 2>/dev/null
"$build/tools/kit/bench_kit" >"$out/kit.tsv"
"$build/tools/console/bench_console" --benchmark_format=csv >"$out/console.csv" 2>/dev/null
"$build/platform/port/bench_receiver" --benchmark_format=csv --benchmark_filter=AgentTickReads >"$out/receiver.csv" 2>/dev/null
"$build/agent/bench_agent" --benchmark_format=csv >"$out/agent.csv" 2>/dev/null
"$build/tools/tvpc/bench_snapshot" --benchmark_format=csv >"$out/snapshot.csv" 2>/dev/null

socket=$(csv_value "$out/desktop.csv" BM_UnixSocketRoundTrip real_time)
send=$(csv_value "$out/desktop.csv" BM_SendMessageRoundTrip real_time)
post=$(csv_value "$out/desktop.csv" BM_PostMessageThroughput real_time)
windows=$(csv_value "$out/desktop.csv" BM_CreateTenThousandWindows/iterations:2/real_time real_time)
find_windows=$(csv_value "$out/desktop.csv" BM_CreateTenThousandWindows/iterations:2/real_time '"find_us"')
lookup=$(csv_value "$out/profile.csv" lookupKept items_per_second)
repaint=$(csv_value "$out/console.csv" BM_RepaintToPage/real_time real_time)
change=$(csv_value "$out/console.csv" BM_RepaintToPage/real_time '"bytes_per_change"')
tick=$(csv_value "$out/receiver.csv" BM_AgentTickReads real_time)
stat=$(csv_value "$out/profile.csv" statOfTheFile items_per_second)
idle_tick=$(csv_value "$out/agent.csv" BM_AgentIdleTick cpu_time)
snapshot=$(csv_value "$out/snapshot.csv" BM_SnapshotUnchanged/real_time real_time)
snapshot_disk=$(csv_value "$out/snapshot.csv" BM_SnapshotUnchanged/real_time '"new_disk_percent"')
restore=$(csv_value "$out/snapshot.csv" BM_RestoreUnchanged/real_time real_time)
kit_field() { awk -F'\t' -v name="$1" -v f="$2" '$1 == name { print $f }' "$out/kit.tsv"; }

# Milliseconds a run of COMMAND takes, the median of 101 runs.
median_ms() {
    local times=() i start
    for i in $(seq 101); do
        start=$(date +%s%N)
        "$@" >/dev/null
        times+=($(( $(date +%s%N) - start )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1e6 }'
}
tvpc="$build/tools/tvpc/tvpc"
tvpc_start=$(median_ms "$tvpc" --version)
true_start=$(median_ms /bin/true)
# A program started until its window is on the screen, on a PC whose desktop runs already.
notepad_shown() {
    "$tvpc" run "$out/pc" NOTEPAD.EXE >/dev/null
    "$tvpc" text "$out/pc" NOTEPAD --shown --timeout 20 >/dev/null
}
"$tvpc" init "$out/pc" >/dev/null
"$tvpc" run "$out/pc" PROGMAN.EXE >/dev/null
shown_times=()
for i in $(seq 21); do
    start=$(date +%s%N)
    notepad_shown
    shown_times+=($(( $(date +%s%N) - start )))
    "$tvpc" close "$out/pc" NOTEPAD >/dev/null
done
"$tvpc" close "$out/pc" PROGMAN >/dev/null 2>&1 || true
"$tvpc" wait "$out/pc" --timeout 20
shown=$(printf '%s\n' "${shown_times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1e6 }')
# A key typed on the console page until the page has drawn the PC's answer, in Debian's chromium.
keys=50
timeout 300 node "$(dirname "$0")/console/bench/key_to_page.mjs" "$tvpc" "$keys" >"$out/key.txt"
key_median=$(awk '$1 == "median_ms" { print $2 }' "$out/key.txt")
key_p95=$(awk '$1 == "p95_ms" { print $2 }' "$out/key.txt")

row() {  # figure, ours, peer, ratio, goal, direction
    printf '| %s | %s | %s | %s | %s %s | %s |\n' "$1" "$2" "$3" "$4" "$([ "$6" = max ] && echo "≤" || echo "≥")" "$5" \
        "$(meets "$4" "$5" "$6")"
}

{
    echo "| figure | ours | peer | ratio | goal | met |"
    echo "|---|---|---|---|---|---|"
    row "SendMessageA across processes ÷ Unix-socket round trip" "$send ns" "$socket ns" "$(ratio "$send" "$socket")" 1.1 max
    row "PostMessageA across processes ÷ Unix-socket round trip" "$post ns" "$socket ns" "$(ratio "$post" "$socket")" 1 max
    row "kit compress time ÷ mscompress" "$(kit_field 'kit compress time / mscompress' 2)" \
        "$(kit_field 'kit compress time / mscompress' 3)" "$(kit_field 'kit compress time / mscompress' 4)" 0.1 max
    memory=$(kit_field 'kit compress peak memory' 2)
    row "kit compress peak memory (MiB)" "$memory" "-" "${memory% MiB}" 64 max
    memory=$(kit_field 'kit compress peak memory, 100 MB' 2)
    row "kit compress peak memory, 100 MB input, expanded byte-exact by $(kit_field '100 MB expanded byte-exact by' 2) (MiB)" \
        "$memory" "-" "${memory% MiB}" 64 max
    row "kit compress size ÷ mscompress" "$(kit_field 'kit compress size / mscompress' 2)" \
        "$(kit_field 'kit compress size / mscompress' 3)" "$(kit_field 'kit compress size / mscompress' 4)" 1 max
    row "kit expand time ÷ cp" "$(kit_field 'kit expand time / cp' 2)" "$(kit_field 'kit expand time / cp' 3)" \
        "$(kit_field 'kit expand time / cp' 4)" 2 max
    row "profile look-ups per second, 2,000-key file ÷ lstat calls on it per second" "$(printf '%.0f /s' "$lookup")" \
        "$(printf '%.0f /s' "$stat")" "$(ratio "$lookup" "$stat")" 1 min
    row "console: a window's repaint to the page (ms)" "$(printf '%.2f' "$repaint")" "-" "$(printf '%.2f' "$repaint")" 50 max
    row "console: bytes sent for a progress bar step" "$(printf '%.0f' "$change")" "-" "$(printf '%.0f' "$change")" 10240 max
    row "agent's tick: one receiver port read and one FindWindowA by title among 50 windows (ns)" \
        "$(printf '%.0f' "$tick")" "-" "$(printf '%.0f' "$tick")" 20000 max
    row "10,000 top-level windows made by one program (ms)" "$(printf '%.0f' "$windows")" "-" \
        "$(printf '%.0f' "$windows")" 500 max
    row "FindWindowA by title among 10,000 top-level windows, the bottom one (µs)" "$(printf '%.1f' "$find_windows")" "-" \
        "$(printf '%.1f' "$find_windows")" 100 max
    row "rcagent's idle tick: port read, window look-up, idle dispatch (CPU ns)" "$(printf '%.0f' "$idle_tick")" "-" \
        "$(printf '%.0f' "$idle_tick")" 20000 max
    row "tvpc snapshot of an unchanged PC, sample kit and 100 MB of files (ms)" "$(printf '%.1f' "$snapshot")" "-" \
        "$(printf '%.1f' "$snapshot")" 200 max
    row "tvpc restore of an unchanged PC, sample kit and 100 MB of files (ms)" "$(printf '%.1f' "$restore")" "-" \
        "$(printf '%.1f' "$restore")" 200 max
    row "new disk space of that snapshot (% of the PC)" "$(printf '%.3f' "$snapshot_disk")" "-" \
        "$(printf '%.3f' "$snapshot_disk")" 5 max
    row "tvpc start-up (tvpc --version) ÷ /bin/true" "$tvpc_start ms" "$true_start ms" "$(ratio "$tvpc_start" "$true_start")" 1.5 max
    row "a program started until its window is on the screen (tvpc run NOTEPAD.EXE, tvpc text --shown) (ms)" \
        "$shown" "-" "$shown" 40 max
    row "console: a key typed on the page until the page shows the PC's answer (median ms)" "$key_median" "-" "$key_median" 20 max
    row "console: a key typed on the page until the page shows the PC's answer (95th percentile ms)" "$key_p95" "-" "$key_p95" 40 max
    echo
    echo "Messages: time per message as the sender waits. Kit: $(kit_field input 2) as input, best of three runs (of fifteen for expansion and its copy)."
    echo "Profile look-ups: processor time per call; a change by any process is seen by the next call."
    echo "Start-up: the median of 101 runs each, with the shell's own start of a process in both; a program's window: the median of 21 starts."
    echo "A key on the console page: $keys arrow keys scrolling Notepad, one after the other's answer, from the key's keydown in the page to the last update of its answer drawn."
}
