#!/usr/bin/env bash
# Cross-builds trovask-cli.exe, the engine and settings libraries and their
# tests for 64-bit Windows with Debian's MinGW-w64 into build-windows/
# (WINDOWS_BUILD_DIR), warnings as errors. The build lists each test
# program's cases by running it under Wine, with the prefix
# build-windows/wine-prefix; with --test, ctest then runs the tests there
# (through CMAKE_CROSSCOMPILING_EMULATOR). The prefix's server is ended at
# the end. Extra arguments go to CMake's configure step.
# Usage: scripts/windows-build.sh [--test] [CMAKE_ARGUMENT]...
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=0
if [[ ${1:-} == --test ]]; then
  run_tests=1
  shift
fi
scripts/deps.sh windows
dir=${WINDOWS_BUILD_DIR:-build-windows}
mkdir -p "$dir/wine-prefix"
export WINEPREFIX=$PWD/$dir/wine-prefix WINEDEBUG=-all
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
# One server for the whole build and every test, with Wine's own services
# started here (and the prefix made on the first run): started by a test
# program, they would hold its output open, and whoever reads it would wait
# for them.
/usr/lib/wine/wineserver -p
/usr/lib/wine/wine64 wineboot >/dev/null 2>&1 </dev/null

BUILD_DIR=$dir scripts/build.sh -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTROVASK_GUI=OFF \
  -DBUILD_TESTING=ON -DTROVASK_WERROR=ON "$@"
((run_tests)) || exit 0
ctest --test-dir "$dir" --output-on-failure -j8
