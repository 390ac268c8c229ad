#!/usr/bin/env bash
# Builds the Debian packages into the build folder (default: build) with
# CPack: trovask-cli_VERSION_ARCH.deb (the console tool, its manual page and
# shell completions) and trovask_VERSION_ARCH.deb (the window, its desktop
# entry, AppStream metadata, icons and manual page), both stripped; prints
# their paths, trovask-cli's first, and nothing else on standard output.
# A build folder that is already configured (the tests' one, say) is reused
# as it is; a new one is configured without the tests. Extra arguments go to
# CMake's configure step.
# The packages are reproducible: file dates are clamped to the last commit's
# (SOURCE_DATE_EPOCH), and the builds map their folders out of the binaries.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build package >&2
dir=${BUILD_DIR:-build}
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
if [[ -f $dir/CMakeCache.txt ]]; then
  BUILD_DIR=$dir scripts/build.sh "$@" >&2
else
  BUILD_DIR=$dir scripts/build.sh -DBUILD_TESTING=OFF "$@" >&2
fi
rm -f "$dir"/trovask_*.deb "$dir"/trovask-cli_*.deb
if ! (cd "$dir" && cpack -G DEB >cpack.log 2>&1); then
  cat "$dir/cpack.log" >&2
  exit 1
fi
for deb in "$PWD/$dir"/trovask-cli_*.deb "$PWD/$dir"/trovask_*.deb; do
  if [[ -f $deb ]]; then echo "$deb"; fi
done
