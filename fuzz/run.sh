#!/usr/bin/env bash
# fuzz/run.sh SECONDS TARGET...: builds the libFuzzer targets with clang (build-fuzz/)
# and runs each named target (fuzz_journal, fuzz_match, ...) for SECONDS, two at a time,
# under nice, from its seed corpus in the tree; new inputs go to build-fuzz/corpus/.
# A crash leaves its input in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=$1; shift
CC=clang CXX=clang++ TOMESIFTER_BUILD_DIR=build-fuzz TOMESIFTER_TARGETS="$*" \
  scripts/build.sh -DTOMESIFTER_FUZZ=ON -DTOMESIFTER_TESTS=OFF >/dev/null
mkdir -p build-fuzz/findings
run() {
  local target=$1 bin seeds name
  bin=$(find build-fuzz/fuzz -type f -name "$target" -perm -u+x | head -1)
  name=${target#fuzz_}
  seeds=$(find fuzz -path "*/corpus/$name" -type d | head -1)
  mkdir -p "build-fuzz/corpus/$name"
  nice -n 19 "$bin" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" "build-fuzz/corpus/$name" ${seeds:+"$seeds"} \
    >"build-fuzz/$target.log" 2>&1 || true
  echo "$target: $(grep -E '^Done|SUMMARY' "build-fuzz/$target.log" | tr '\n' ' ')"
}
while [ $# -gt 0 ]; do
  run "$1" &
  if [ $# -gt 1 ]; then run "$2" & shift; fi
  shift
  wait
done
