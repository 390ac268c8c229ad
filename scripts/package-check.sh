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

echo "== appstreamcli validate =="
# No network check: the screenshots' addresses are where the published
# repository keeps the README's pictures.
appstreamcli validate --pedantic --no-net app/io.github.trovask.trovask.metainfo.xml
echo "== desktop-file-validate =="
desktop-file-validate app/io.github.trovask.trovask.desktop
echo "desktop entry valid"
echo "== reuse lint =="
reuse lint --quiet
echo "REUSE compliant"

echo "== install test =="
scripts/install-test.sh "$deb"
