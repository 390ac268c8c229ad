#!/usr/bin/env bash
# The README's first command on a machine without the test packages: a fresh
# clone of this repository, built and started by scripts/run.sh in a mount
# namespace where GTest and GMock are hidden and no display is set; the
# program must answer --version and --help there. Run as root (unshare).
# Usage: scripts/first-start-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$PWD" "$work/trovask"

hide() {
  cat <<'INNER'
set -euo pipefail
for dir in /usr/include/gtest /usr/include/gmock /usr/lib/x86_64-linux-gnu/cmake/GTest /usr/src/googletest; do
  [[ -d $dir ]] && mount -t tmpfs none "$dir"
done
for lib in /usr/lib/x86_64-linux-gnu/libgtest*.a /usr/lib/x86_64-linux-gnu/libgmock*.a; do
  [[ -e $lib ]] && mount --bind /dev/null "$lib"
done
INNER
}

script="$(hide)
cd '$work/trovask'
unset DISPLAY WAYLAND_DISPLAY
version=\$(scripts/run.sh --version | tail -n 1)
[[ \$version == 'trovask '* ]] || { echo \"unexpected --version: \$version\" >&2; exit 1; }
build/app/trovask --help | grep -q -- '-data' || { echo '--help does not name -data' >&2; exit 1; }
build/cli/trovask-cli --version >/dev/null
[[ ! -d build/tests ]] || { echo 'the tests were configured' >&2; exit 1; }
echo \"first start without the test packages: \$version\""
start=$(date +%s)
unshare -m bash -c "$script"
echo "built and started in $(($(date +%s) - start)) s"
