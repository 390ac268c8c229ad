#!/usr/bin/env bash
# Draws the help window and the About box under Xvfb into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test screenshot
dir=${BUILD_DIR:-build-help}
cmake -S . -B "$dir" -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build "$dir" --target help_screenshot -j2
# A settings folder of its own, so that the user's settings stay untouched.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  "$dir/tests/ui/help_screenshot" docs
echo "Wrote docs/help-window.png and docs/about-box.png"
