#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer tree (clang, libFuzzer, ASan and
# UBSan at -O1; scripts/sanitize-build.sh, shared with the tests) and runs
# each for a fixed short time from the seeds in fuzz/corpus/.
# Usage: fuzz/run.sh [seconds per target]      (default: 20)
#   SANITIZE_BUILD_DIR  build folder (default: build-sanitize); the corpus
#                       grown by a run and any crashing input are kept there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
dir=${SANITIZE_BUILD_DIR:-build-sanitize}
targets=(matcher_fuzzer piece_reader_fuzzer settings_fuzzer arguments_fuzzer printer_fuzzer ignore_fuzzer pattern_fuzzer)
SANITIZE_BUILD_DIR=$dir BUILD_TARGETS="${targets[*]}" scripts/sanitize-build.sh >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
status=0
for target in "${targets[@]}"; do
  work="$dir/corpus/$target"
  mkdir -p "$work" "$dir/crashes"
  log="$dir/$target.log"
  echo "== $target: ${seconds}s"
  if "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$dir/crashes/$target-" -print_final_stats=1 \
      "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" || true
  else
    cat "$log"
    echo "!! $target failed; the input is in $dir/crashes/" >&2
    status=1
  fi
done
exit $status
