#!/usr/bin/env bash
# Builds the Debian packages and checks them as a distribution would:
# lintian, the AppStream and desktop entry validators and the REUSE licence
# check; that trovask-cli links only the C++ runtime and PCRE2 and depends on nothing
# graphical, and that trovask depends on trovask-cli of its own version;
# then installs them into a fresh Debian root and runs both programs from
# there (scripts/install-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
mapfile -t debs < <(BUILD_DIR=$dir scripts/package.sh)
cli_deb=${debs[0]} window_deb=${debs[1]}
for deb in "${debs[@]}"; do
  echo "== $(basename "$deb") =="
  dpkg-deb --field "$deb" Package Version Depends
done

echo "== lintian =="
# lintian asks to be allowed to run as root; it only unpacks and reads the
# packages. Its info tags are shown too; an error or warning fails the check.
lintian --allow-root --display-info --pedantic --fail-on error,warning "${debs[@]}"
echo "lintian: no errors or warnings"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
echo "== trovask-cli: the C++ runtime and PCRE2 only =="
dpkg-deb --extract "$cli_deb" "$tree/cli"
needed=$(objdump -p "$tree/cli/usr/bin/trovask-cli" | awk '$1 == "NEEDED" { print $2 }')
for lib in $needed; do
  case $lib in
    libstdc++.so.6 | libgcc_s.so.1 | libm.so.6 | libc.so.6 | libpcre2-8.so.0) ;;
    *) echo "trovask-cli links more than the C++ runtime and PCRE2: $lib" >&2; exit 1 ;;
  esac
done
depends=$(dpkg-deb --field "$cli_deb" Depends)
[[ $depends != *qt* && $depends != *wayland* ]] || { echo "trovask-cli depends on $depends" >&2; exit 1; }
echo "links "$needed
version=$(dpkg-deb --field "$window_deb" Version)
[[ $(dpkg-deb --field "$window_deb" Depends) == *"trovask-cli (= $version)"* ]] ||
  { echo "trovask does not depend on trovask-cli (= $version)" >&2; exit 1; }
echo "trovask depends on trovask-cli (= $version)"

# The metadata and desktop entry as the package installs them.
dpkg-deb --extract "$window_deb" "$tree/window"
echo "== appstreamcli validate =="
# No network check: the screenshots' addresses are where the published
# repository keeps the README's pictures.
appstreamcli validate --pedantic --no-net "$tree/window/usr/share/metainfo/io.github.trovask.trovask.metainfo.xml"
echo "== appstreamcli validate-tree (the metadata finds its desktop entry) =="
appstreamcli validate-tree --pedantic --no-net "$tree/window"
echo "== desktop-file-validate =="
desktop-file-validate "$tree/window/usr/share/applications/io.github.trovask.trovask.desktop"
echo "desktop entry valid"
echo "== icons =="
icons=$tree/window/usr/share/icons/hicolor
[[ -f $icons/scalable/apps/io.github.trovask.trovask.svg ]]
for size in 16 32 48 64 128 256; do
  file "$icons/${size}x$size/apps/io.github.trovask.trovask.png" | grep -F "PNG image data, $size x $size," >/dev/null
done
echo "the SVG and PNGs at 16, 32, 48, 64, 128 and 256 pixels"
echo "== reuse lint =="
reuse lint --quiet
echo "REUSE compliant"

echo "== install test =="
scripts/install-test.sh "$cli_deb" "$window_deb"
