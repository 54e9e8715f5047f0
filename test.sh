#!/usr/bin/env bash
# Installs what is missing, builds, builds the fuzz targets, and runs every test through
# CTest, the tests that need a real X server included (this script starts and stops its
# own Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
scripts/build.sh
# The fuzz targets are compiled (not run) with clang in build-fuzz/, so that they keep building.
if command -v clang++ >/dev/null; then fuzz/build.sh; fi
source scripts/xvfb.sh
start_xvfb
trap stop_xvfb EXIT
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
