#!/usr/bin/env bash
# Runs the real program under Xvfb with a session bus and the accessibility
# bus, searches the examples, and reads the window through AT-SPI as a screen
# reader would (scripts/atspi-read.py): the controls' names and the results
# pane's text line by line. Fails when the window, the status bar, a box or
# a speed button does not read as it should.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build screenshot
dir=${BUILD_DIR:-build}
BUILD_DIR=$dir scripts/build.sh
program=$PWD/$dir/app/trovask

if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} || -z ${ATSPI_INNER:-} ]]; then
  exec env ATSPI_INNER=1 dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

# A temporary settings folder that opens the examples, cleaned up on exit.
source scripts/example-settings.sh

/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
sleep 1
XDG_CONFIG_HOME=$work/config QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$program" &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TROVASK - Ver\.')
sleep 1
xdotool mousemove --window "$window" 300 100 windowfocus --sync "$window" key Return
sleep 1.5
/usr/bin/python3 scripts/atspi-read.py
