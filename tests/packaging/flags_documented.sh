#!/usr/bin/env bash
# Every flag that `trovask-cli --help` lists must be in the manual page and in
# the bash, zsh and fish completions. Each text is read once and matched in
# the shell, with no process per flag.
# Usage: flags_documented.sh TROVASK_CLI PACKAGING_DIR
set -euo pipefail
cli=$1 dir=$2

mapfile -t flags < <("$cli" --help | grep -oE '(^|[ ,])--?[a-z0-9][a-z0-9-]*' | tr -d ' ,' | grep -vx -- '-' | sort -u)
((${#flags[@]} > 10)) || { echo "too few flags read from --help: ${flags[*]}" >&2; exit 1; }

declare -A texts
# The manual page writes "-" as "\-".
texts[man]=$(sed 's/\\-/-/g' "$dir/man/trovask-cli.1")
texts[bash]=$(<"$dir/completions/trovask-cli.bash")
texts[zsh]=$(<"$dir/completions/_trovask-cli")
fish=$(<"$dir/completions/trovask-cli.fish")
nl=$'\n'
missing=0
for flag in "${flags[@]}"; do
  # The flag as a word of its own: not inside a longer flag or name.
  word="(^|[^a-z0-9-])${flag}([^a-z0-9-]|\$)"
  for source in man bash zsh; do
    [[ ${texts[$source]} =~ $word ]] || { echo "$source lacks $flag" >&2; missing=1; }
  done
  # fish names flags without dashes: -s x, -l name
  if [[ $flag == --* ]]; then named="-l ${flag#--}( |$nl|\$)"; else named="-s ${flag#-}( |$nl|\$)"; fi
  [[ $fish =~ $named ]] || { echo "fish completion lacks $flag" >&2; missing=1; }
done
exit $missing
