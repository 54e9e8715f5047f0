#!/usr/bin/env bash
# Configures and builds into build/ (release). Extra arguments go to CMake.
# TOMESIFTER_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${TOMESIFTER_BUILD_DIR:-build}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
# CI fails on any compiler warning; a user's build with another compiler only warns.
werror=-DTOMESIFTER_WERROR=OFF
[ "${CI:-}" = true ] && werror=-DTOMESIFTER_WERROR=ON
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release "$werror" "$@" >/dev/null
else
  cmake -S . -B "$dir" "$werror" "$@" >/dev/null
fi
# TOMESIFTER_TARGETS: build only these targets (run.sh needs no tests).
targets=()
for t in ${TOMESIFTER_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
