#!/usr/bin/env bash
# Runs the same trovask-cli commands with the Linux build (build/) and the
# Windows build under Wine (build-windows/) on examples/ and on a generated
# tree, and compares stdout, stderr and the exit status of each. Paths are
# written with "\" on Windows: both outputs have every "\" (and JSON's "\\")
# made "/", and a to z folded (Windows shows listed paths upper-cased),
# before they are compared. Both builds must exist
# (scripts/test.sh, scripts/windows-build.sh).
# Usage: scripts/windows-compare.sh
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$PWD/${BUILD_DIR:-build}/cli/trovask-cli
windows_dir=$PWD/${WINDOWS_BUILD_DIR:-build-windows}
windows=$windows_dir/cli/trovask-cli.exe
wine=/usr/lib/wine/wine64
export WINEPREFIX=$windows_dir/wine-prefix WINEDEBUG=-all
for program in "$linux" "$windows"; do
  [[ -x $program ]] || { echo "missing: $program (build it first)" >&2; exit 2; }
done

work=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
$wine wineboot >/dev/null 2>&1 </dev/null  # the prefix and its services, once

# The generated tree: the walk's order and rules, odd lines and names.
tree=compare-tree
make_tree() {
  local root=$work/$tree
  mkdir -p "$root"/{src/util,src/Beta,docs,.hidden,RECYCLED,'with space',mail@box,empty/inner}
  printf 'alpha one\nbeta two\nalpha beta gamma\n' >"$root/src/main.c"
  printf 'int alpha;\r\nchar *beta = "alpha";\r\n' >"$root/src/util/pool.c"
  printf 'ALPHA upper\nalphabet soup\n' >"$root/src/Beta/Case.C"
  printf 'alpha before end\x1aalpha after end\n' >"$root/src/util/eof.c"
  printf 'beta\0binary alpha\n' >"$root/src/util/zero.c"
  printf 'caf\xc3\xa9 alpha au lait\n' >"$root/docs/caf$(printf '\xc3\xa9').txt"
  printf '\xef\xbb\xbfalpha after a byte-order mark\n' >"$root/docs/bom.txt"
  head -c 150000 /dev/zero | tr '\0' 'x' >"$root/docs/long.txt"
  printf ' alpha at the end\n' >>"$root/docs/long.txt"
  printf 'alpha hidden\n' >"$root/.hidden/secret.c"
  printf 'alpha recycled\n' >"$root/RECYCLED/old.c"
  printf 'alpha spaced\n' >"$root/with space/a b.c"
  printf 'alpha mailed\n' >"$root/mail@box/m.c"
  for i in $(seq 1 40); do printf 'line %d alpha\nline %d beta\n' "$i" "$i" >"$root/docs/n$i.txt"; done
  # A folder path past Windows's MAX_PATH (260 characters).
  local deep=$root/deep
  for _ in $(seq 1 8); do deep=$deep/$(printf 'd%.0s' $(seq 1 40)); done
  mkdir -p "$deep"
  printf 'alpha far down\n' >"$deep/far.txt"
}
make_tree

# Each case: the arguments, one line, words split by the shell (quoted as in bash).
cases=(
  "-r examples '*.txt' needle"
  "-rn examples '*.txt' 'needle haystack'"
  "-rn --format=grep examples '*.txt' needle"
  "-r --format=json examples '*' needle"
  "-n -C 1 -r examples '*.txt' needle"
  "-r -i --or examples '*.*' 'thread dark'"
  "-e needle -g '*.txt' examples/poems examples/notes examples/readme.txt"
  "-r $tree '*.c' alpha"
  "-rn $tree '*.*' 'alpha beta'"
  "-rn --in-order --direct-order $tree '*.*' 'alpha beta'"
  "-rw $tree '*.c' alpha"
  "-rl $tree '*' alpha"
  "-rc --format=grep $tree '*' beta"
  "-r --ignore-at $tree '*.c' alpha"
  "-r --data $tree '*.txt' alpha"
  "-r -v -m 2 --format=grep $tree '*.c' alpha"
  "-r --format=json $tree '*.txt' alpha"
  "-r $tree '*.c;*.txt;!docs/' alpha"
  "-rn $tree/deep '*.txt' alpha"
  "-n -e alpha $tree/docs/caf$(printf '\xc3\xa9').txt $tree/docs/bom.txt"
  "nowhere '*.txt' needle"
  "examples/readme.txt '*.txt' needle"
  "--bogus examples '*' needle"
  "--or=yes examples '*' needle"
  "examples '*' '$(printf '%0501d' 0)'"
)

# run PROGRAM... ARGS: stdout, stderr and the status into $work/NAME.*
run() {
  local name=$1
  shift
  set +e
  (cd "$work" && "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null)
  echo $? >"$work/$name.status"
  set -e
}
# Windows finds names whatever their case, and its listing shows paths
# upper-cased where Linux's keeps their case: a to z are folded as well.
same_paths() { sed -e 's#\\\\#/#g' -e 's#\\#/#g' "$1" | tr 'a-z' 'A-Z'; }

cp -r examples "$work/examples"
failed=0
words=()
for args in "${cases[@]}"; do
  eval "words=($args)"
  run linux "$linux" "${words[@]}"
  run windows "$wine" "$windows" "${words[@]}"
  for part in out err status; do
    if ! cmp -s <(same_paths "$work/linux.$part") <(same_paths "$work/windows.$part"); then
      echo "DIFFERS ($part): trovask-cli $args"
      diff <(same_paths "$work/linux.$part") <(same_paths "$work/windows.$part") | head -n 20
      failed=$((failed + 1))
      continue 2
    fi
  done
  echo "same: trovask-cli ${args:0:100} ($(wc -l <"$work/linux.out") lines, status $(cat "$work/linux.status"))"
done

# Standard input, through a pipe.
input=$'a needle\nno\nneedle again\n'
(cd "$work" && printf '%s' "$input" | "$linux" -n -e needle >linux.out 2>&1) || true
(cd "$work" && printf '%s' "$input" | "$wine" "$windows" -n -e needle >windows.out 2>&1) || true
if cmp -s <(same_paths "$work/linux.out") <(same_paths "$work/windows.out"); then
  echo "same: trovask-cli -n -e needle < a pipe"
else
  echo "DIFFERS: trovask-cli -n -e needle < a pipe"
  diff <(same_paths "$work/linux.out") <(same_paths "$work/windows.out") | head -n 20
  failed=$((failed + 1))
fi

# Ctrl-C (SIGINT, which Wine hands the program as the console's Ctrl-C)
# while an endless standard input is read: the search stops with 130 at
# once. (Wine holds the signal back while the program waits in a read of a
# pipe that gives nothing, so that case cannot be shown here: see
# docs/WINDOWS.md.)
interrupted() {
  local name=$1
  shift
  (cd "$work" && exec "$@" -e needle < <(yes hay) >"$name.out" 2>"$name.err") &
  local pid=$! sent
  sleep 2
  kill -INT "$pid"
  sent=$SECONDS
  set +e
  wait "$pid"
  echo $? >"$work/$name.status"
  set -e
  echo $((SECONDS - sent)) >"$work/$name.seconds"
}
interrupted linux "$linux"
interrupted windows "$wine" "$windows"
if [[ $(cat "$work/linux.status") == 130 && $(cat "$work/windows.status") == 130 ]] &&
  (($(cat "$work/windows.seconds") < 5)) && grep -q -- '-- SEARCH INTERRUPTED' "$work/windows.out"; then
  echo "same: Ctrl-C stops a search with status 130 and says so"
else
  echo "DIFFERS: Ctrl-C: status $(cat "$work/linux.status") on Linux," \
    "$(cat "$work/windows.status") on Windows after $(cat "$work/windows.seconds") s"
  tail -n 3 "$work/windows.out" "$work/windows.err"
  failed=$((failed + 1))
fi

# Output into a file of the searched tree: that file is not searched.
(cd "$work" && "$linux" -r examples '*' needle >examples/found.txt 2>/dev/null) || true
mv "$work/examples/found.txt" "$work/linux.out"
(cd "$work" && "$wine" "$windows" -r examples '*' needle >examples/found.txt 2>/dev/null) || true
mv "$work/examples/found.txt" "$work/windows.out"
if cmp -s <(same_paths "$work/linux.out") <(same_paths "$work/windows.out") &&
  ! grep -qi 'found.txt' "$work/windows.out"; then
  echo "same: the output file in the searched tree is left out of the search"
else
  echo "DIFFERS: the output file in the searched tree"
  diff <(same_paths "$work/linux.out") <(same_paths "$work/windows.out") | head -n 20
  failed=$((failed + 1))
fi

total=$((${#cases[@]} + 3))
echo "$((total - failed)) of $total cases give the same output on Linux and on Windows (Wine)"
((failed == 0))
