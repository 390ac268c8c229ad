# bash completion for trovask-cli                          -*- shell-script -*-
# SPDX-License-Identifier: MIT

_trovask_cli() {
  local cur prev words cword
  _init_completion -s || return

  case $prev in
    --format) COMPREPLY=($(compgen -W 'listing grep json' -- "$cur")); return ;;
    -e | --strings | -g | --glob) return ;;
    -j | --threads) COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 4)")" -- "$cur")); return ;;
    -A | -B | -C | -m | --after-context | --before-context | --context | --max-count) return ;;
    -h | --help | --version) return ;;
  esac

  if [[ $split == true ]]; then
    case $prev in
      --color | --colour) COMPREPLY=($(compgen -W 'auto always never' -- "$cur")) ;;
    esac
    return
  fi

  # Which argument is this: the folder, the file pattern or the strings?
  local i operand=0 flagsEnded=false pathsOnly=false
  for ((i = 1; i < cword; i++)); do
    if [[ $flagsEnded == false && ${words[i]} == -- ]]; then
      flagsEnded=true
    elif [[ $flagsEnded == false && ${words[i]} == -?* ]]; then
      [[ ${words[i]} == @(-e|--strings|-e?*|--strings=*) ]] && pathsOnly=true
      [[ ${words[i]} == @(-j|--threads|--format|-e|--strings|-g|--glob|-A|-B|-C|-m|--after-context|--before-context|--context|--max-count|--index|--drop-index) ]] && ((i++))
    else
      ((operand++))
    fi
  done

  if [[ $flagsEnded == false && $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-i --ignore-case -n --line-numbers -r --subfolders
      --in-order --or -w --whole-words -l --names-only --direct-order
      -A --after-context= -B --before-context= -C --context= -c --count
      -q --quiet -m --max-count= -v --invert-match -P --regex -a --text --ignore-at --gitignore -e --strings= -g --glob= -j --threads= --cancel-on-error --format= -0 --null
      --color --color= --data --verbose --index= --index-status --drop-index= --no-index
      -h --help --version --' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi

  # With -e every operand is a PATH, a folder or a file. Otherwise PATH is a
  # folder; FILE (a name or pattern inside it) and STRINGS are free text.
  if [[ $pathsOnly == true ]]; then
    _filedir
  elif ((operand == 0)); then
    _filedir -d
  fi
} &&
  complete -F _trovask_cli trovask-cli

# ex: filetype=sh
