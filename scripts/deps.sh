#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/deps.sh [build|test|fuzz|bench|screenshot|package|windows]...  (run as root)
# build: what the program needs to build and run; test: the test suites too;
# fuzz: clang and its sanitizer runtime for the fuzz targets.
# windows: the MinGW-w64 cross compiler and Wine, which runs its tests.
# bench: the peers, and Debian's kernel source unpacked once into
# $LINUX_TREE_PARENT as a real tree to search.
set -euo pipefail

# Where bench/compare.py --tree linux looks for the unpacked kernel source.
LINUX_TREE_PARENT=/var/tmp/trovask-bench
LINUX_TREE=linux-source-6.1
unpack_linux=0

# libqt6svg6: every picture in the window. qt6-wayland: the Wayland platform
# (X11's comes with libqt6gui6); Qt loads both at run time, so nothing pulls
# them in. librsvg2-bin draws the icon's PNG sizes from its SVG.
# libpcre2-dev: regular expressions (libpcre2-8 is on every Debian system).
# libglib2.0-dev: the editor command split by the shell's rules, and GIO's
# applications for plain text in Choose Editor (GLib is on every Qt desktop).
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libqt6svg6 qt6-wayland librsvg2-bin
  libglib2.0-dev libpcre2-dev)
for set in "$@"; do
  case "$set" in
    build) ;;
    # qt6-base-private-dev: the platform's window title in the captions test;
    # dbus-daemon: the session bus that the launcher test runs on; ccache
    # keeps rebuilds of the several build trees short; nlohmann-json3-dev
    # reads trovask-cli's JSON Lines back (here and in the printer's fuzzer);
    # git: --gitignore is checked against what Git itself ignores.
    test) packages+=(libgtest-dev libgmock-dev bash-completion zsh fish
      qt6-base-private-dev dbus-daemon ccache nlohmann-json3-dev git) ;;
    fuzz) packages+=(clang libclang-rt-14-dev nlohmann-json3-dev) ;;
    # linux-source-6.1: a large real tree of text (78,000 files); xz-utils unpacks it.
    # codesearch: cindex and csearch, an indexed searcher to set the index against.
    bench) packages+=(libbenchmark-dev hyperfine ripgrep ugrep grep codesearch linux-source-6.1 xz-utils)
      unpack_linux=1 ;;
    # qt6-gtk-platformtheme: a dark desktop theme for the picture under one;
    # at-spi2-core and python3-pyatspi: reading the window as a screen reader does.
    screenshot) packages+=(xvfb x11-apps x11-utils imagemagick xdotool qt6-gtk-platformtheme dbus-daemon
      at-spi2-core python3-pyatspi gir1.2-atspi-2.0) ;;
    # CPack's .deb (dpkg-shlibdeps, file), its checks, and the install test in
    # a fresh root with the window under Xvfb and a headless Weston.
    package) packages+=(dpkg-dev file lintian appstream desktop-file-utils reuse
      debootstrap xvfb xdotool weston) ;;
    # mingw-w64: the cross compiler for 64-bit Windows (both thread models;
    # the build takes posix); wine64 runs what it builds; GoogleTest comes
    # as sources (libgtest-dev) and JSON for Modern C++ as headers, both
    # built with the cross compiler.
    windows) packages+=(mingw-w64 wine64 libgtest-dev nlohmann-json3-dev ccache) ;;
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

# Unpacked beside, then renamed: a tree under its final name is complete.
if ((unpack_linux)) && [[ ! -d $LINUX_TREE_PARENT/$LINUX_TREE ]]; then
  echo "Unpacking /usr/src/$LINUX_TREE.tar.xz into $LINUX_TREE_PARENT"
  mkdir -p "$LINUX_TREE_PARENT"
  unpacking=$(mktemp -d "$LINUX_TREE_PARENT/.unpacking.XXXXXX")
  tar -xJf "/usr/src/$LINUX_TREE.tar.xz" -C "$unpacking"
  mv "$unpacking/$LINUX_TREE" "$LINUX_TREE_PARENT/$LINUX_TREE"
  rmdir "$unpacking"
fi
