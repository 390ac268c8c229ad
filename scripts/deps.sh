#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/deps.sh [build|test|bench|screenshot]...  (run as root)
set -euo pipefail

# qt6-qpa-plugins: the X11 and Wayland platforms the window needs on a desktop
# (only recommended by Qt, and recommendations are not installed here).
# nlohmann-json3-dev: trovask-cli's JSON Lines output.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libqt6svg6 qt6-qpa-plugins
  nlohmann-json3-dev)
for set in "$@"; do
  case "$set" in
    build) ;;
    # qt6-base-private-dev: the platform's window title in the captions test;
    # dbus-daemon: the session bus that the launcher test runs on.
    test) packages+=(libgtest-dev libgmock-dev clang libclang-rt-14-dev qt6-base-private-dev dbus-daemon) ;;
    bench) packages+=(libbenchmark-dev hyperfine ripgrep ugrep grep) ;;
    # twm: a window manager, so windows have frames; qt6-gtk-platformtheme: a
    # dark desktop theme for the picture under one; at-spi2-core and
    # python3-pyatspi: reading the window as a screen reader does.
    screenshot) packages+=(xvfb x11-apps x11-utils imagemagick xdotool twm qt6-gtk-platformtheme dbus-daemon
                           at-spi2-core python3-pyatspi gir1.2-atspi-2.0) ;;
    *) echo "unknown package set: $set" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
