#!/usr/bin/env bash
# The completions of trovask-cli as bash (with bash-completion) and fish run
# them: flags, the values of --format and --color, and the folder operand.
# Usage: completions.sh COMPLETIONS_DIR
set -euo pipefail
dir=$(realpath "$1")
failed=0
expect() {  # expect SHELL LINE WANTED GOT
  if [[ $4 != "$3" ]]; then echo "$1: '$2' completes to '$4', wanted '$3'" >&2; failed=1; fi
}

zsh -n "$dir/_trovask-cli"
fish -n "$dir/trovask-cli.fish"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/logs" "$tree/lib"
touch "$tree/log.txt"

# bash: readline splits words at '=' too; _init_completion joins them again.
bash_complete() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    compopt() { :; }  # only valid while readline completes
    COMP_LINE=$2 COMP_POINT=${#2}
    read -ra COMP_WORDS <<<"${2//=/ = }"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _trovask_cli trovask-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "
  ' bash "$dir/trovask-cli.bash" "$1"
}
cd "$tree"
while IFS='|' read -r line wanted; do
  expect bash "$line" "$wanted" "$(bash_complete "$line")"
done <<'CASES'
trovask-cli --for|--format=
trovask-cli --format |grep json listing
trovask-cli --format=j|json
trovask-cli --color=n|never
trovask-cli -i l|lib logs
trovask-cli -j 2 --format json l|lib logs
trovask-cli --threads=2 l|lib logs
trovask-cli -C 2 l|lib logs
trovask-cli --after-co|--after-context=
trovask-cli --inv|--invert-match
trovask-cli -- --x|
trovask-cli logs *.txt |
CASES

while IFS='|' read -r line wanted; do
  got=$(fish -c "source '$dir/trovask-cli.fish'; complete -C '$line'" | cut -f1 | sort | paste -sd " ")
  expect fish "$line" "$wanted" "$got"
done <<'CASES'
trovask-cli --for|--format
trovask-cli --format=|--format=grep --format=json --format=listing
trovask-cli --color=a|--color=always --color=auto
trovask-cli --nu|--null
trovask-cli --max|--max-count
CASES
exit $failed
