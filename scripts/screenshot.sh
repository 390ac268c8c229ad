#!/usr/bin/env bash
# Starts the real program under Xvfb, runs a search in it and saves pictures
# of its main window:
# docs/main-window.png at 96 pixels per inch (100 %), with the hits of the
# search highlighted, docs/main-window-144ppi.png at 144 pixels per inch
# (150 %), and docs/main-window-dark-desktop.png under a dark desktop theme
# (GTK's Adwaita dark through Qt's GTK platform theme), which the window's
# own palette keeps readable. Each run checks that the window manager is
# given the exact caption (_NET_WM_NAME).
# The window is filled from a settings file made for the picture, in a
# temporary configuration folder; the user's own settings are not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build screenshot
dir=${BUILD_DIR:-build}
BUILD_DIR=$dir scripts/build.sh
program=$dir/app/trovask
version=$("$program" --version | cut -d" " -f2)

# A temporary settings folder that opens the examples, cleaned up on exit.
source scripts/example-settings.sh

# shoot SCALE OUTPUT [VARIABLE=VALUE...]: the extra variables go to the program.
shoot() {
  local scale=$1 output=$2 display=:$((150 + RANDOM % 100))
  shift 2
  Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  env DISPLAY=$display XDG_CONFIG_HOME=$work/config QT_SCALE_FACTOR=$scale \
    DBUS_SESSION_BUS_ADDRESS= "$@" "$program" &
  local app=$!
  pids+=("$app")
  local window
  window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^TROVASK - Ver\.')
  sleep 1.5  # let it paint
  local caption
  caption=$(DISPLAY=$display xprop -id "$window" _NET_WM_NAME)
  if [[ $caption != "_NET_WM_NAME(UTF8_STRING) = \"TROVASK - Ver. $version - $(getconf LONG_BIT) Bits\"" ]]; then
    echo "wrong caption: $caption" >&2
    exit 1
  fi
  # A finished search: Enter in the Path Only box, which has the focus, starts it.
  DISPLAY=$display xdotool mousemove --window "$window" 300 100 windowfocus --sync "$window" key Return
  sleep 1.5
  DISPLAY=$display import -window "$window" "$output"
  kill "$app" "$xvfb" 2>/dev/null || true
  wait "$app" "$xvfb" 2>/dev/null || true
  echo "$output: $(identify -format '%wx%h' "$output")"
}

mkdir -p docs
shoot 1 docs/main-window.png
shoot 1.5 docs/main-window-144ppi.png
shoot 1 docs/main-window-dark-desktop.png QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
