#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: lintian,
# the AppStream and desktop entry validators and the REUSE licence check;
# then installs it into a fresh Debian root and runs both programs from
# there (scripts/install-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
deb=$(BUILD_DIR=$dir scripts/package.sh | tail -n 1)
echo "== $(basename "$deb") =="
dpkg-deb --field "$deb" Package Version Depends

echo "== lintian =="
# lintian asks to be allowed to run as root; it only unpacks and reads the
# package. Its info tags are shown too; an error or warning fails the check.
lintian --allow-root --display-info --pedantic --fail-on error,warning "$deb"
echo "lintian: no errors or warnings"

# The metadata and desktop entry as the package installs them.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb --extract "$deb" "$tree"
echo "== appstreamcli validate =="
# No network check: the screenshots' addresses are where the published
# repository keeps the README's pictures.
appstreamcli validate --pedantic --no-net "$tree/usr/share/metainfo/io.github.trovask.trovask.metainfo.xml"
echo "== appstreamcli validate-tree (the metadata finds its desktop entry) =="
appstreamcli validate-tree --pedantic --no-net "$tree"
echo "== desktop-file-validate =="
desktop-file-validate "$tree/usr/share/applications/io.github.trovask.trovask.desktop"
echo "desktop entry valid"
echo "== icons =="
icons=$tree/usr/share/icons/hicolor
[[ -f $icons/scalable/apps/io.github.trovask.trovask.svg ]]
for size in 16 32 48 64 128 256; do
  file "$icons/${size}x$size/apps/io.github.trovask.trovask.png" | grep -F "PNG image data, $size x $size," >/dev/null
done
echo "the SVG and PNGs at 16, 32, 48, 64, 128 and 256 pixels"
echo "== reuse lint =="
reuse lint --quiet
echo "REUSE compliant"

echo "== install test =="
scripts/install-test.sh "$deb"
