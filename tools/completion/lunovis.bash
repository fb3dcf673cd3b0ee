# Bash completion of lunovis: the commands, each command's options and the
# values an option names (headless|terminal|window ...), read from the
# program's own help so that they are always the ones it takes.
_lunovis() {
    local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]} command="" word help
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case $word in -*) ;; *) command=$word; break ;; esac
    done
    help=$("$program" ${command:+"$command"} --help 2>/dev/null) || return
    if [[ $previous == --* ]]; then
        # The value of the option before: its choices, else a file name.
        local value
        value=$(sed -n "s/^  ${previous}[[:space:]]\{1,\}\([^[:space:]]*\).*/\1/p" <<<"$help" | head -n 1)
        case $value in
            "") ;;
            *FILE* | *DIR* | *PATH*) mapfile -t COMPREPLY < <(compgen -f -- "$current"); return ;;
            *"|"*) mapfile -t COMPREPLY < <(compgen -W "${value//|/ }" -- "$current"); return ;;
            *) return ;;  # a number, a date, a name: nothing to offer
        esac
    fi
    if [[ $current == -* || -n $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(grep -o -- '^  --[a-z0-9-]*' <<<"$help")" -- "$current")
    else
        local commands
        commands=$(sed -n '/^commands/,$ s/^  \([a-z]\{1,\}\) .*/\1/p' <<<"$help")
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$current")
    fi
}
complete -F _lunovis lunovis
