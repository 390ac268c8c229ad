#!/usr/bin/env bash
# Installs what is missing, builds the window and the console tool (no
# tests), and starts the program's window. Arguments go to the program
# ("-data" is the one it knows; --version and --help need no display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
BUILD_TARGETS="trovask trovask-cli" scripts/build.sh -DBUILD_TESTING=OFF
exec build/app/trovask "$@"
