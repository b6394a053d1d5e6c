# Bash completion for orvanta: its options, the design ids after --style, folders after --output,
# and CSV files and folders everywhere else.
#
#   source orvanta.bash                      for this shell
#   cp orvanta.bash ~/.local/share/bash-completion/completions/orvanta   for every new one

_orvanta() {
    local current=${COMP_WORDS[COMP_CWORD]}
    # The option whose value is being typed: --style, --output and --config take the next word
    # whatever it looks like, so a word that is such a value is no option of its own.
    local wants_value="" index
    for ((index = 1; index < COMP_CWORD; index++)); do
        if [[ -n $wants_value ]]; then
            wants_value=""
            continue
        fi
        case ${COMP_WORDS[index]} in
            --style | --output | --config) wants_value=${COMP_WORDS[index]} ;;
        esac
    done

    COMPREPLY=()
    case $wants_value in
        --style)
            mapfile -t COMPREPLY < <(compgen -W "blue_std grey none blue_prem darkblue green orange
                red custom_input custom" -- "$current")
            return
            ;;
        --output)
            # A folder, or for a merge the workbook itself.
            compopt -o filenames 2> /dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$current"
                compgen -f -X '!*.[xX][lL][sS][xX]' -- "$current")
            return
            ;;
        --config)
            compopt -o filenames 2> /dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$current")
            return
            ;;
    esac

    if [[ $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--batch --merge-tabs --merge-append --no-open
            --as-text --style --output --config -h --help --version" -- "$current")
        return
    fi
    compopt -o filenames 2> /dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$current"
        compgen -f -X '!*.[cC][sS][vV]' -- "$current")
}
complete -F _orvanta orvanta
