# Sourced by the scripts that start the real program on the examples: a
# temporary folder ($work) whose trovask/Trovask.ini opens /tmp/examples with
# a search ready, the examples linked there, and a trap that ends the
# processes in $pids and removes both on exit.
work=$(mktemp -d)
pids=()
linked=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
  if [[ -n $linked ]]; then rm -f /tmp/examples; fi
}
trap cleanup EXIT

# The examples under a short path of their own, as the listing shows it.
examples=/tmp/examples
[[ -e $examples ]] || { ln -s "$PWD/examples" "$examples"; linked=1; }
mkdir -p "$work/config/trovask"
printf '%s\r\n' "PATH: $examples" "FILE NAME: *.txt" "STRINGS: needle haystack" \
  "IGNORE CASE: YES" "LINE NUMBERS: YES" "SEARCH SUBDIRECTORIES: YES" \
  "STRINGS IN GIVEN ORDER: NO" "LOGICALLY OR STRINGS: NO" "WHOLE WORDS ONLY: NO" \
  "FILE NAMES ONLY: NO" "DIRECT ORDER: NO" "IGNORE '@': YES" >"$work/config/trovask/Trovask.ini"
