# Bash completion for the kit's tools. Each tool answers for itself what fits where the cursor is
# (TOOL --complete INDEX WORD...): its commands, each command's options and their values, key
# names, and from the PC named on the line its windows, controls, menus, groups, items and icons.

_tvkit() {
    local tool=$1 cur words cword
    if declare -F _get_comp_words_by_ref >/dev/null; then
        # Paths such as A:\INSTALL.EXE and options such as --screen=800x600 stay whole words.
        _get_comp_words_by_ref -n =: cur words cword
    else
        cur=${COMP_WORDS[COMP_CWORD]} words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    fi
    COMPREPLY=()
    local answer
    mapfile -t answer < <("$tool" --complete "$((cword - 1))" "${words[@]:1:cword}" 2>/dev/null)
    case ${answer[0]:-} in
    files)
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        compopt -o filenames 2>/dev/null
        ;;
    folders)
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        compopt -o filenames 2>/dev/null
        ;;
    words)
        local word
        for word in "${answer[@]:1}"; do
            # Names with blanks or backslashes ("WIN.INI - Notepad", HKLM\SOFTWARE) go in quoted.
            COMPREPLY+=("$(printf '%q' "$word")")
        done
        # A modifier (Alt+) is followed by more of the same word.
        if [ ${#COMPREPLY[@]} -eq 1 ] && [[ ${answer[1]} == *+ ]]; then
            compopt -o nospace 2>/dev/null
        fi
        ;;
    esac
}

_tvkit_tvpc() { _tvkit tvpc; }
_tvkit_kit() { _tvkit kit; }
complete -F _tvkit_tvpc tvpc
complete -F _tvkit_kit kit
