#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/build.sh
exec build/cli/trovask-cli --line-numbers --ignore-case --subfolders examples '*.txt' "${1:-needle haystack}"
