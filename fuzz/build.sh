#!/usr/bin/env bash
# fuzz/build.sh [TARGET...]: builds the libFuzzer targets (all of them when none is
# named) with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/, which holds nothing else. test.sh builds them so, so that they keep
# building; fuzz/run.sh builds the ones it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=${*:-fuzz}
CC=clang CXX=clang++ TOMESIFTER_BUILD_DIR=build-fuzz TOMESIFTER_TARGETS="$targets" \
  scripts/build.sh -DTOMESIFTER_FUZZ=ON -DTOMESIFTER_TESTS=OFF
