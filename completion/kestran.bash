# bash completion for kestran, tombril, daisim and daisim-magasin: options, tombril's modes, and
# file or device names where an option takes one. Installed under each program's name.

_kestran() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --port)
            local ports
            ports=$(compgen -G '/dev/serial/by-id/*'; compgen -G '/dev/ttyUSB*'; compgen -G '/dev/ttyACM*'; \
                compgen -G '/dev/ttyS*'; compgen -G '/dev/cu.*')
            COMPREPLY=($(compgen -W "$ports" -- "$cur")) && compopt -o filenames 2>/dev/null
            [ ${#COMPREPLY[@]} -eq 0 ] && COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --trace)
            COMPREPLY=($(compgen -f -- "$cur")) && compopt -o filenames 2>/dev/null
            return ;;
    esac
    COMPREPLY=($(compgen -W "--port --trace --list-ports --diagnostic --help --version" -- "$cur"))
}

_tombril() {
    local cur prev mode
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    mode=${COMP_WORDS[1]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "import verify export --help --version" -- "$cur"))
        return
    fi
    case $mode in
        import)
            case $prev in
                --name) return ;;
                --type) COMPREPLY=($(compgen -W "0 1 2 3 4 5 6 7 8 9" -- "$cur")); return ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--name --type --help --" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur")) && compopt -o filenames 2>/dev/null
            fi ;;
        export)
            [ "$COMP_CWORD" -eq 3 ] && COMPREPLY=($(compgen -f -- "$cur")) && compopt -o filenames 2>/dev/null
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
        verify)
            COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
    esac
}

_daisim() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --link|--journal)
            COMPREPLY=($(compgen -f -- "$cur")) && compopt -o filenames 2>/dev/null
            return ;;
        --cout-caractere|--cout-iteration|--delai|--latence|--interruptions) return ;;
    esac
    COMPREPLY=($(compgen -W "--link --json --journal --cout-caractere --cout-iteration --delai --help --version" \
        -- "$cur"))
}

_daisim_magasin() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    else
        COMPREPLY=($(compgen -d -- "$cur")) && compopt -o filenames 2>/dev/null
    fi
}

complete -F _kestran kestran
complete -F _tombril tombril
complete -F _daisim daisim
complete -F _daisim_magasin daisim-magasin
