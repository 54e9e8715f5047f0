#!/usr/bin/env bash
# Viewer figures: selecting across a page of 500 words, from a mouse move to the
# selection painted, against the 16 ms of a frame at 60 Hz.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$BENCH_BUILD/bench/viewer/bench_select" --benchmark_format=json --benchmark_out="$json" >/dev/null 2>&1
move=$(python3 - "$json" <<'PY'
import json, sys
b = {x["name"].split("/")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
print("%.5f" % (b["BM_SelectAcrossPage"]["real_time"] / 1000))
PY
)
figure "select across 500 words, per mouse move to painted" "$move" 0.016 s "a frame at 60 Hz"
