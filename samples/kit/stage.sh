#!/usr/bin/env bash
# Stages the sample kit in a PC as the bootstrap leaves it for the setup program: the disk built
# by `kit disk` (without the programs) in drive A:, the setup program as C:\_SETUP.EXE, its
# script as C:\_SETUP.INI and the uninstall program as C:\WINDOWS\_UNSETUP.EXE. A stale driver and note are left for the
# script's [DELETE] section.
# Then: tvpc run PC 'C:\_SETUP.EXE A:'
# Arguments: the build folder and the PC folder (made with tvpc init).
set -euo pipefail
build=$1
pc_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
kit=$build/tools/kit/kit
tvpc=$build/tools/tvpc/tvpc

disk=$(mktemp -d)
trap 'rm -rf "$disk"' EXIT
"$kit" disk --without-programs "$here/_SETUP.INI" "$disk/a" >/dev/null
"$tvpc" disk "$pc_dir" "$disk/a"

cp "$build/setup/_SETUP" "$pc_dir/c/_SETUP.EXE"
cp "$here/_SETUP.INI" "$pc_dir/c/_SETUP.INI"
cp "$build/uninstall/_UNSETUP" "$pc_dir/c/WINDOWS/_UNSETUP.EXE"
printf 'old driver\r\n' > "$pc_dir/c/WINDOWS/OLDPLAY.DRV"
mkdir -p "$pc_dir/c/TVPLAYER"
printf 'obsolete\r\n' > "$pc_dir/c/TVPLAYER/OBSOLETE.TXT"
