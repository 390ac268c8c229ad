#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program's window.
# Arguments go to the program ("-data" is the one it knows).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/build.sh
exec build/app/trovask "$@"
