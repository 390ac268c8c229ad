#!/usr/bin/env bash
# Configures and builds the sanitizer tree (default: build-sanitize): clang,
# AddressSanitizer and UndefinedBehaviorSanitizer at -O1, every test and the
# libFuzzer targets from the same objects. BUILD_TARGETS (space-separated)
# builds only those targets. Warnings are errors in the GCC tree, not here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test fuzz
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize} BUILD_TYPE=Debug scripts/build.sh \
  -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=ON -DTROVASK_SANITIZE=ON -DTROVASK_FUZZ=ON
