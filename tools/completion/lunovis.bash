# Bash completion of lunovis: the commands, each command's options and the
# values an option names (headless|terminal|window ...), read from the
# program's own help so that they are always the ones it takes.
_lunovis() {
    local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]} command="" option="" help
    # A command is the first word; any other first word (s, S, h, H) or an
    # option there leaves the program's own options.
    if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} != -* ]]; then command=${COMP_WORDS[1]}; fi
    help=$("$program" ${command:+"$command"} --help 2>/dev/null) || return
    # The option whose value is completed: the word before, or, as bash
    # splits "--option=value" into three words, the one before the "=".
    if [[ $current == "=" ]]; then
        option=$previous current=""
    elif [[ $previous == "=" ]] && ((COMP_CWORD > 2)); then
        option=${COMP_WORDS[COMP_CWORD-2]}
    else
        option=$previous
    fi
    if [[ $option =~ ^--[a-z0-9-]+$ ]]; then
        # The value's name follows the option after one blank in the help
        # ("--frontend headless|terminal|window"); a switch has none.
        local value word alternatives=() words=() files=""
        value=$(sed -n "s/^  ${option} \([^[:space:]]\{1,\}\).*/\1/p" <<<"$help" | head -n 1)
        if [[ -n $value ]]; then
            # Lower-case words are the choices; FILE, DIR and PATH a file
            # name; any other (N, DEGREES, YYYY-MM-DD) has nothing to offer.
            IFS='|' read -r -a alternatives <<<"$value"
            for word in "${alternatives[@]}"; do
                case $word in
                    FILE | DIR | PATH) files=1 ;;
                    *[!a-z0-9-]*) ;;
                    *) words+=("$word") ;;
                esac
            done
            COMPREPLY=()
            if ((${#words[@]})); then mapfile -t COMPREPLY < <(compgen -W "${words[*]}" -- "$current"); fi
            if [[ -n $files ]]; then mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$current"); fi
            return
        fi
    fi
    if ((COMP_CWORD == 1)) && [[ $current != -* ]]; then
        local commands
        commands=$(sed -n '/^commands/,$ s/^  \([a-z]\{1,\}\) .*/\1/p' <<<"$help")
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$current")
    else
        mapfile -t COMPREPLY < <(compgen -W "$(grep -o -- '^  --[a-z0-9-]*' <<<"$help")" -- "$current")
    fi
}
complete -F _lunovis lunovis
