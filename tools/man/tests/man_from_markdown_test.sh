#!/bin/bash
# A reference in the kit's small Markdown becomes a manual page that groff sets without a
# warning, with its headings, items and literal lines where man shows them.
# Arguments: man_from_markdown, the reference.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
page=$("$1" tvkit-script 5 "the setup script" "File Formats" <"$2")
errors=$(groff -man -Tutf8 -ww -z <<<"$page" 2>&1) || fail "groff failed: $errors"
[ -z "$errors" ] || fail "groff warns: $errors"
shown=$(groff -man -Tascii -P-cbou <<<"$page" 2>/dev/null)
for line in 'NAME' '       tvkit-script - the setup script' '   [SETUP]' 'FILES' \
            '           PATH=C:\HELLO' '       o TITLE the caption.'; do
    grep -qxF -- "$line" <<<"$shown" || fail "'$line' is not a line of the page:"$'\n'"$shown"
done
if "$1" tvkit-script 5 <"$2" >/dev/null 2>&1; then fail "missing arguments were taken"; fi
echo ok
