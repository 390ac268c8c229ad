#!/usr/bin/env bash
# Installs the Debian packages of Trovask into a fresh Debian root made with
# debootstrap (this machine's release and package sources) and runs them from
# there: first trovask-cli alone, which must bring no Qt and run (--version,
# a search, its manual page and bash completion); then trovask, whose window
# must show, with its SVG pictures, on X11 (Xvfb) and on Wayland (a headless
# Weston), both servers running on this machine.
# apt brings what the packages depend on, so a missing dependency fails here.
# The bare root is made once and kept as a tar file (TROVASK_ROOT_CACHE).
# Usage: scripts/install-test.sh TROVASK-CLI.deb TROVASK.deb      (run as root)
set -euo pipefail
cli_deb=$(realpath "$1")
window_deb=$(realpath "$2")
cd "$(dirname "$0")/.."
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
cache=${TROVASK_ROOT_CACHE:-/var/tmp/trovask-root-$release.tar}

work=$(mktemp -d /var/tmp/trovask-install-test.XXXXXX)
root=$work/root
mounts=()
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  # Never delete through a bound folder of this machine.
  if grep -q " $work/" /proc/mounts; then
    echo "left $work in place: something is still mounted in it" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
# bind FROM TO: FROM of this machine seen at TO inside the root.
bind() {
  mkdir -p "$root$2"
  mount --bind "$1" "$root$2"
  mounts+=("$root$2")
}
in_root() { chroot "$root" "$@"; }

mkdir -p "$root"
if [[ ! -f $cache ]]; then
  echo "Making a bare $release root (kept in $cache)"
  debootstrap --variant=minbase "$release" "$root" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
  rm -rf "$root"/var/cache/apt/archives/*.deb
  tar -C "$root" -cf "$cache.part" . && mv "$cache.part" "$cache"
else
  tar -C "$root" -xf "$cache"
fi
# This machine's package sources, and its downloaded packages as a cache.
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || true
cp /etc/apt/sources.list "$root/etc/apt/" 2>/dev/null || true
bind /proc /proc
bind /dev /dev
bind /var/cache/apt/archives /var/cache/apt/archives
cp "$cli_deb" "$window_deb" "$root/tmp/"

# install_deb PACKAGE.deb: apt installs it and what it depends on into the root.
install_deb() {
  DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq --no-install-recommends \
    "/tmp/$(basename "$1")" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
}
in_root apt-get update -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
install_deb "$cli_deb"
echo "installed into a fresh $release root: $(in_root dpkg-query -W -f='${Package} ${Version}' trovask-cli)"
qt=$(in_root dpkg-query -W -f='${Package}\n' | grep -E '^libqt|^qt6|wayland' || true)
[[ -z $qt ]] || { echo "trovask-cli brought graphical packages: "$qt >&2; exit 1; }
echo "trovask-cli alone brings no Qt and no Wayland"

in_root /usr/bin/trovask-cli --version
cp -r examples "$root/tmp/examples"
in_root /usr/bin/trovask-cli -r /tmp/examples '*.txt' needle 2>/dev/null |
  grep '^[1-9][0-9]* Matching Lines in' >/dev/null
echo "trovask-cli lists what it finds"
[[ -f $root/usr/share/man/man1/trovask-cli.1.gz ]]
echo "its manual page installed"
[[ -f $root/usr/share/bash-completion/completions/trovask-cli ]]
echo "bash completion installed"

install_deb "$window_deb"
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version}' trovask)"
[[ -f $root/usr/share/man/man1/trovask.1.gz ]]
echo "its manual page installed"

# The window's servers run here; their sockets are bound into the root.
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
[[ -d /tmp/.X11-unix ]] || { mkdir /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
bind /tmp/.X11-unix /tmp/.X11-unix
bind "$work/runtime" /run/trovask
env_in_root=(env XDG_RUNTIME_DIR=/run/trovask XDG_CONFIG_HOME=/tmp/config HOME=/tmp DBUS_SESSION_BUS_ADDRESS=)

display=:$((150 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
# Qt's plugin log tells whether the SVG icon engine (every picture in the
# window) was found.
in_root "${env_in_root[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_DEBUG_PLUGINS=1 \
  /usr/bin/trovask 2>"$work/x11.log" &
pids+=($!)
if ! DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --name '^TROVASK - Ver\.' >/dev/null; then
  echo "X11 (Xvfb): the main window did not show" >&2
  cat "$work/x11.log" >&2
  exit 1
fi
echo "X11 (Xvfb): the main window shows"
if ! grep -q 'libqsvgicon\.so" loaded library' "$work/x11.log"; then
  echo "the window's SVG pictures cannot be drawn: Qt's SVG icon engine is missing" >&2
  exit 1
fi
echo "Qt's SVG icon engine is loaded"

# Weston's headless back end draws nothing, so the client's side of the
# Wayland protocol tells: the window gets its title, the compositor
# configures it and the window attaches a picture to its surface.
socket=wayland-trovask
XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --socket="$socket" \
  --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -S $work/runtime/$socket ]] && break; sleep 0.1; done
in_root "${env_in_root[@]}" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
  /usr/bin/trovask 2>"$work/wayland.log" &
pids+=($!)
shown() {
  grep -q 'xdg_toplevel@[0-9]*\.set_title("TROVASK - Ver\.' "$work/wayland.log" &&
    grep -q 'xdg_surface@[0-9]*\.configure(' "$work/wayland.log" &&
    grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/wayland.log"
}
for _ in $(seq 150); do shown && break; sleep 0.2; done
if ! shown; then
  echo "Wayland (headless Weston): the main window did not show" >&2
  tail -n 20 "$work/weston.log" "$work/wayland.log" >&2
  exit 1
fi
echo "Wayland (headless Weston): the main window shows"
