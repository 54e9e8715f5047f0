#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]: builds the libFuzzer targets (fuzz/build.sh) and runs
# each named target (fuzz_journal, fuzz_match, ...; every target when none is named)
# for SECONDS, two at a time, under nice, from its seed corpus in the tree; new inputs
# go to build-fuzz/corpus/. An input that crashes a target, or that it spends too long
# or too much memory on, is left in build-fuzz/findings/, and the script exits with 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=$1; shift
fuzz/build.sh "$@" >/dev/null
if [ $# -eq 0 ]; then
  set -- $(find build-fuzz/fuzz -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort)
fi
mkdir -p build-fuzz/findings
run() {
  local target=$1 bin seeds name
  bin=$(find build-fuzz/fuzz -type f -name "$target" -perm -u+x | head -1)
  name=${target#fuzz_}
  seeds=$(find fuzz -path "*/corpus/$name" -type d | head -1)
  mkdir -p "build-fuzz/corpus/$name"
  nice -n 19 "$bin" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" "build-fuzz/corpus/$name" ${seeds:+"$seeds"} \
    >"build-fuzz/$target.log" 2>&1 || true
  echo "$target: $(grep -E '^Done|SUMMARY|^stat::number_of_executed_units' "build-fuzz/$target.log" | tr '\n' ' ')"
}
started=$(date +%s)
while [ $# -gt 0 ]; do
  run "$1" &
  if [ $# -gt 1 ]; then run "$2" & shift; fi
  shift
  wait
done
found=$(find build-fuzz/findings -type f -newermt "@$started" | sort)
if [ -n "$found" ]; then
  echo "Found (see build-fuzz/fuzz_*.log):"; echo "$found"
  exit 1
fi
