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
    test) packages+=(libgtest-dev libgmock-dev clang libclang-rt-14-dev) ;;
    bench) packages+=(libbenchmark-dev hyperfine ripgrep ugrep grep) ;;
    screenshot) packages+=(xvfb x11-apps imagemagick xdotool) ;;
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
