#!/usr/bin/env bash
# Builds the Debian package trovask_VERSION_ARCH.deb into the build folder
# (default: build) with CPack: both programs, stripped, with their desktop
# entry, AppStream metadata, icons, manual pages and shell completions.
# A build folder that is already configured (the tests' one, say) is reused
# as it is; a new one is configured without the tests. Extra arguments go to
# CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build package
dir=${BUILD_DIR:-build}
if [[ -f $dir/CMakeCache.txt ]]; then
  BUILD_DIR=$dir scripts/build.sh "$@"
else
  BUILD_DIR=$dir scripts/build.sh -DBUILD_TESTING=OFF "$@"
fi
rm -f "$dir"/trovask_*.deb
if ! (cd "$dir" && cpack -G DEB >cpack.log 2>&1); then
  cat "$dir/cpack.log" >&2
  exit 1
fi
ls "$PWD/$dir"/trovask_*.deb
