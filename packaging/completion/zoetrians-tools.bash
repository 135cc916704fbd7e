# bash completion for the Zoetrians developer tools         -*- shell-script -*-
# Installed once under each program's name (bash-completion loads a
# command's file on its first Tab); every copy registers all of them.
# --help, -h and --version are answered only as the first argument, so
# they are offered only there.

_zoetrians_tools()
{
    local cur prev words cword split
    _init_completion -s || return

    local program=${words[0]##*/}
    local first=""
    ((cword == 1)) && first="--help -h --version"

    case $program in
        VESK)
            case $prev in
                --engine | --game | -c) return ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--engine --game -c $first" -- "$cur"))
            ;;
        VESKDebugger)
            # Its own option, and Qt's -platform, which Qt takes from it.
            case $prev in
                --engine) return ;;
                -platform) COMPREPLY=($(compgen -W "xcb wayland offscreen" -- "$cur")); return ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--engine -platform $first" -- "$cur"))
            ;;
        veskcheck)
            case $prev in
                --syntax) _filedir syntax; return ;;
                --color) COMPREPLY=($(compgen -W "auto always never" -- "$cur")); return ;;
                --output) COMPREPLY=($(compgen -W "text json sarif" -- "$cur")); return ;;
            esac
            $split && return
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--syntax --color= --output= --format --rtf $first" -- "$cur"))
                [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
            else
                _filedir
            fi
            ;;
        vesk-lsp)
            [[ $prev == --syntax ]] && { _filedir syntax; return; }
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--syntax --stdio $first" -- "$cur"))
            ;;
        vesk-syntax)
            if ((cword == 1)); then
                if [[ $cur == -* ]]; then
                    COMPREPLY=($(compgen -W "$first" -- "$cur"))
                else
                    COMPREPLY=($(compgen -W "build dump lookup" -- "$cur"))
                fi
                return
            fi
            case ${words[1]}:$cword in
                build:2) _filedir txt ;;
                build:3 | dump:2 | lookup:2) _filedir syntax ;;
            esac
            ;;
        catalogue-check)
            # The language id first, then the main and auxiliary directories.
            if ((cword == 1)); then
                [[ $cur == -* ]] && COMPREPLY=($(compgen -W "$first" -- "$cur"))
            else
                _filedir -d
            fi
            ;;
        dnacomp)
            if [[ $cur == -* ]]; then
                ((cword == 1)) && COMPREPLY=($(compgen -W "--quiet $first" -- "$cur"))
            else
                _filedir gen
            fi
            ;;
        unspindler)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$first" -- "$cur"))
                return
            fi
            # agentfile [outdir] [prayfile]
            case $cword in
                2) _filedir -d ;;
                *) _filedir ;;
            esac
            ;;
        enginesim)
            case $prev in
                --game | --capacity) return ;;
                --world) _filedir; return ;;
            esac
            [[ $cur == -* ]] &&
                COMPREPLY=($(compgen -W "--game --register --capacity --world --help $first" -- "$cur"))
            ;;
        zoetrians-relay)
            case $prev in
                --game | --listen) return ;;
            esac
            [[ $cur == -* ]] &&
                COMPREPLY=($(compgen -W "--game --listen --allow-remote $first" -- "$cur"))
            ;;
    esac
} &&
    complete -F _zoetrians_tools VESK VESKDebugger veskcheck vesk-lsp vesk-syntax catalogue-check \
        dnacomp unspindler enginesim zoetrians-relay

# ex: filetype=sh
