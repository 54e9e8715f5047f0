#!/usr/bin/env bash
# Builds the Debian package: build/tomesifter_<version>_<arch>.deb (prints its path).
# TOMESIFTER_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${TOMESIFTER_BUILD_DIR:-build}
scripts/install-deps.sh package
TOMESIFTER_TARGETS=installable scripts/build.sh >/dev/null
cd "$dir"
rm -f tomesifter_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls "$PWD"/tomesifter_*.deb
