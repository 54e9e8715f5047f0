#!/usr/bin/env bash
# bench/run.sh [NAME]: builds the benchmarks and runs every bench/<area>/run.sh (or only
# NAME's). Each prints one line per figure: ours, the other tool's from the same run, ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
export BENCH_BUILD=${BENCH_BUILD:-$PWD/build-bench}
export BENCH_OUT=${BENCH_OUT:-$PWD/bench/out}
mkdir -p "$BENCH_OUT"
TOMESIFTER_BUILD_DIR=$BENCH_BUILD scripts/build.sh -DTOMESIFTER_BENCH=ON -DTOMESIFTER_TESTS=OFF >/dev/null
for script in bench/*/run.sh; do
  area=$(basename "$(dirname "$script")")
  if [ $# -gt 0 ] && [ "$1" != "$area" ]; then continue; fi
  echo "== $area"
  bash "$script"
done
