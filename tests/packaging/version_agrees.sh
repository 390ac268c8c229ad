#!/usr/bin/env bash
# The version set in CMake's project() is the one every place states: the
# programs' --version, the Debian changelog (the package's version), the
# manual pages and the AppStream release.
# Usage: version_agrees.sh VERSION SOURCE_DIR TROVASK_CLI [TROVASK]
set -euo pipefail
version=$1 src=$2 cli=$3 window=${4:-}
failed=0
expect() {  # expect WHAT ACTUAL EXPECTED
  [[ $2 == "$3" ]] || { echo "$1: '$2', expected '$3'" >&2; failed=1; }
}
expect "trovask-cli --version" "$("$cli" --version)" "trovask-cli $version"
[[ -z $window ]] || expect "trovask --version" "$("$window" --version)" "trovask $version"
expect "packaging/changelog" "$(head -n 1 "$src/packaging/changelog" | sed -E 's/^trovask \(([^)]*)\).*/\1/')" "$version"
for page in trovask trovask-cli; do
  expect "$page.1" "$(sed -nE 's/^\.TH .* "Trovask ([^"]*)".*/\1/p' "$src/packaging/man/$page.1")" "$version"
done
expect "AppStream release" \
  "$(grep -oE '<release version="[^"]*"' "$src/app/io.github.trovask.trovask.metainfo.xml" | head -n 1 | cut -d'"' -f2)" "$version"
exit $failed
