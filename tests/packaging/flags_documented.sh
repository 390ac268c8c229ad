#!/usr/bin/env bash
# Every flag that `trovask-cli --help` lists must be in the manual page and in
# the bash, zsh and fish completions.
# Usage: flags_documented.sh TROVASK_CLI PACKAGING_DIR
set -euo pipefail
cli=$1 dir=$2

mapfile -t flags < <("$cli" --help | grep -oE '(^|[ ,])--?[a-z0-9][a-z0-9-]*' | tr -d ' ,' | grep -vx -- '-' | sort -u)
((${#flags[@]} > 10)) || { echo "too few flags read from --help: ${flags[*]}" >&2; exit 1; }

# The manual page writes "-" as "\-".
man_text=$(sed 's/\\-/-/g' "$dir/man/trovask-cli.1")
missing=0
for flag in "${flags[@]}"; do
  for source in man bash zsh fish; do
    case $source in
      man) text=$man_text ;;
      bash) text=$(<"$dir/completions/trovask-cli.bash") ;;
      zsh) text=$(<"$dir/completions/_trovask-cli") ;;
      fish) # fish names flags without dashes: -s x, -l name
        if [[ $flag == --* ]]; then text=$(grep -oE -- "-l ${flag#--}( |$)" "$dir/completions/trovask-cli.fish" || true)
        else text=$(grep -oE -- "-s ${flag#-}( |$)" "$dir/completions/trovask-cli.fish" || true); fi
        [[ -n $text ]] && continue
        echo "fish completion lacks $flag" >&2; missing=1; continue ;;
    esac
    grep -qE -- "(^|[^a-z0-9-])${flag}([^a-z0-9-]|$)" <<<"$text" || { echo "$source lacks $flag" >&2; missing=1; }
  done
done
exit $missing
