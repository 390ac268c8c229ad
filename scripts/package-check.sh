#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: lintian,
# the AppStream and desktop entry validators and the REUSE licence check;
# then installs it into this machine with apt (which brings what it depends
# on), runs trovask-cli from /usr/bin, starts /usr/bin/trovask under Xvfb
# (X11) and under a headless Weston (Wayland) until its main window shows,
# and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
deb=$(BUILD_DIR=$dir scripts/package.sh | tail -n 1)
echo "== $(basename "$deb") =="
dpkg-deb --field "$deb" Package Version Depends

echo "== lintian =="
# Root may run lintian here: the package is only read, never unpacked to run.
lintian --allow-root --info --pedantic --fail-on error,warning "$deb"
echo "lintian: no errors or warnings"

echo "== appstreamcli validate =="
# No network check: the screenshots' addresses are where the published
# repository keeps the README's pictures.
appstreamcli validate --pedantic --no-net app/io.github.trovask.trovask.metainfo.xml
echo "== desktop-file-validate =="
desktop-file-validate app/io.github.trovask.trovask.desktop && echo "desktop entry valid"
echo "== reuse lint =="
reuse lint --quiet && echo "REUSE compliant"

echo "== install test =="
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
  dpkg --purge trovask >/dev/null 2>&1 || true
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
/usr/bin/trovask-cli --version
/usr/bin/trovask-cli -r examples '*.txt' needle >/dev/null
man -w trovask trovask-cli >/dev/null && echo "manual pages found"
bash -c 'source /usr/share/bash-completion/bash_completion && _completion_loader trovask-cli &&
  complete -p trovask-cli' >/dev/null && echo "bash completion loads"

# The window, started from /usr/bin with its own settings folder, must show
# its main window. shows_window NAME COMMAND...: runs COMMAND in the
# background and waits for the check NAME to pass.
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS=

display=:$((150 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display QT_QPA_PLATFORM=xcb /usr/bin/trovask &
pids+=($!)
DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --name '^TROVASK - Ver\.' >/dev/null
echo "X11 (Xvfb): the main window shows"
kill "${pids[-1]}"

# Weston's headless back end draws nothing, so the client's side of the
# Wayland protocol tells: the compositor configures the window with its title
# and the window attaches a picture to its surface.
socket=trovask-check-$$
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -S $XDG_RUNTIME_DIR/$socket ]] && break; sleep 0.1; done
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client /usr/bin/trovask 2>"$work/wayland.log" &
pids+=($!)
shown=false
for _ in $(seq 150); do
  if grep -q 'xdg_toplevel@[0-9]*\.set_title("TROVASK - Ver\.' "$work/wayland.log" &&
    grep -q 'xdg_surface@[0-9]*\.configure(' "$work/wayland.log" &&
    grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/wayland.log"; then
    shown=true
    break
  fi
  sleep 0.2
done
if ! $shown; then
  echo "Wayland (headless Weston): the main window did not show" >&2
  tail -n 20 "$work/weston.log" "$work/wayland.log" >&2
  exit 1
fi
echo "Wayland (headless Weston): the main window shows"
