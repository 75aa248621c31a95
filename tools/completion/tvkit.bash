# Bash completion for the kit's tools: the commands of tvpc and kit, PC folders, the windows of a
# PC for the commands that take a WINDOW, and key names for tvpc key. Everything is asked of the
# tools themselves, so it stays as they are.

# The commands that `TOOL help` lists.
_tvkit_commands() {
    "$1" help 2>/dev/null | awk '/^commands:/ { on = 1; next } on && /^  [a-z]/ { print $1; next } on { exit }'
}

# Every name the windows of the PC in folder $2 can be called by: handle, class, template, title.
_tvkit_windows() {
    "$1" windows "$2" 2>/dev/null | awk 'NR > 1 {
        print $1; print $2; if ($3 != "-") print $3
        title = $0; sub(/^[^"]*"/, "", title); sub(/"$/, "", title); if (title != "") print title }'
}

# The key names that `tvpc help key` lists.
_tvkit_keys() {
    "$1" help key 2>/dev/null | tr '\n' ' ' | tr -s ' ' |
        sed -n 's/.*without regard to case: \(.*\), each also with Shift+.*/\1/p' | tr -d ' ' | tr ',' '\n'
}

# Whether the tool's usage of command $2 puts WINDOW after DIR.
_tvkit_takes_window() {
    "$1" help "$2" 2>/dev/null | head -1 | grep -q "^usage: [^ ]* $2 DIR WINDOW"
}

_tvkit() {
    local tool=$1 cur=${COMP_WORDS[COMP_CWORD]} IFS=$'\n'
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_tvkit_commands "$tool")"$'\nhelp\n--help\n--version' -- "$cur")
        return
    fi
    local command=${COMP_WORDS[1]}
    if [ "$command" = help ]; then
        [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W "$(_tvkit_commands "$tool")" -- "$cur")
        return
    fi
    if [ "$tool" = tvpc ] && [ "$COMP_CWORD" -ge 3 ]; then
        local dir=${COMP_WORDS[2]}
        if [ "$command" = key ]; then
            mapfile -t COMPREPLY < <(compgen -W "$(_tvkit_keys "$tool")" -- "$cur")
            return
        fi
        if [ "$COMP_CWORD" -eq 3 ] && _tvkit_takes_window "$tool" "$command"; then
            mapfile -t COMPREPLY < <(compgen -W "$(_tvkit_windows "$tool" "$dir")" -- "$cur")
            return
        fi
    fi
    if [ "$tool" = tvpc ] && [ "$COMP_CWORD" -eq 2 ]; then
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

_tvkit_tvpc() { _tvkit tvpc; }
_tvkit_kit() { _tvkit kit; }
complete -F _tvkit_tvpc tvpc
complete -F _tvkit_kit kit
