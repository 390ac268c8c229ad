#!/usr/bin/env bash
# Builds the Debian packages twice, in two new build folders of different
# names, and compares them byte for byte; on a difference, diffoscope (when
# installed) shows where.
# Usage: scripts/reproducible-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build package
builds=(build-repro-a build-repro-b)
for dir in "${builds[@]}"; do
  rm -rf "$dir"
  BUILD_DIR=$dir scripts/package.sh >/dev/null
done
status=0
for first in "${builds[0]}"/*.deb; do
  second=${builds[1]}/$(basename "$first")
  if cmp "$first" "$second"; then
    echo "$(basename "$first"): identical ($(sha256sum <"$first" | cut -c1-16))"
  else
    status=1
    if command -v diffoscope >/dev/null; then diffoscope "$first" "$second" || true; fi
  fi
done
exit $status
