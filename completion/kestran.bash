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
    COMPREPLY=($(compgen -W "--port --trace --rapide --sans-compression --list-ports --diagnostic --boucle --help --version" -- "$cur"))
}

_tombril() {
    local cur prev mode
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    mode=${COMP_WORDS[1]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "import verify export list rebuild reconstruire ecouter listen --help --version" -- "$cur"))
        return
    fi
    case $mode in
        import)
            case $prev in
                --name) return ;;
                --type) COMPREPLY=($(compgen -W "0 1 2 3 4 5 6 7 8 9" -- "$cur")); return ;;
                --canal) COMPREPLY=($(compgen -W "gauche droit mix" -- "$cur")); return ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--essai --analyse --accepter-douteux --canal --name --type --help --" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur")) && compopt -o filenames 2>/dev/null
            fi ;;
        export)
            [ "$prev" = "--frequence" ] && { COMPREPLY=($(compgen -W "44100 48000 22050" -- "$cur")); return; }
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--wav --frequence --inverse --help" -- "$cur"))
            else
                # The entry, then the output file: a file name once an entry was given.
                local mots=0 i
                for ((i = 2; i < COMP_CWORD; i++)); do
                    [[ ${COMP_WORDS[i]} == -* || ${COMP_WORDS[i-1]} == --frequence ]] || mots=$((mots + 1))
                done
                [ "$mots" -ge 1 ] && COMPREPLY=($(compgen -f -- "$cur")) && compopt -o filenames 2>/dev/null
            fi ;;
        ecouter|listen)
            case $prev in
                --peripherique) return ;;
                --frequence) COMPREPLY=($(compgen -W "44100 48000 22050" -- "$cur")); return ;;
            esac
            COMPREPLY=($(compgen -W "--peripherique --frequence --accepter-douteux --help" -- "$cur")) ;;
        list)
            COMPREPLY=($(compgen -W "--json --help" -- "$cur")) ;;
        verify|rebuild|reconstruire)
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
    COMPREPLY=($(compgen -W "--link --json --journal --cout-caractere --cout-iteration --delai --interruptions \
        --latence --sans-cadence --help --version" -- "$cur"))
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
