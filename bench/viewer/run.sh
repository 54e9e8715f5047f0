#!/usr/bin/env bash
# Viewer figures: selecting across a page of 500 words, from a mouse move to the
# selection painted, against the 16 ms of a frame at 60 Hz; find in a 400-page PDF
# shown (in the program, the book open) against pdftotext over the pages up to the
# first hit, and pdftotext | grep -c for all hits (whole processes); the same with
# tomesifter-cli find, whole process against whole process.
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

book=$BENCH_OUT/find-400.pdf
FIND_PDF=$book "$BENCH_BUILD/bench/viewer/bench_find" --benchmark_format=json --benchmark_out="$json" >/dev/null 2>&1
read -r first all page < <(python3 - "$json" <<'PY'
import json, sys
b = {x["name"].split("/")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
print("%.4f %.4f %d" % (b["BM_FindFirstHit"]["real_time"] / 1000, b["BM_FindAllHits"]["real_time"] / 1000,
                        b["BM_FindFirstHit"]["first_hit_page"]))
PY
)
upto=$(hyperfine_mean 5 "pdftotext -f 1 -l $page $book -")
whole=$(hyperfine_mean 5 "sh -c 'pdftotext $book - | grep -c needle'")
figure "find in 400 pages, first hit shown (p. $page)" "$first" "$upto" s "pdftotext to that page"
figure "find in 400 pages, every hit" "$all" "$whole" s "pdftotext | grep -c"

cli=$BENCH_BUILD/tomesifter-cli
cli_page=$("$cli" find --first "$book" needle | cut -f1)
[ "$cli_page" = "$page" ] || { echo "tomesifter-cli find --first: page $cli_page, the viewer's $page" >&2; exit 1; }
cli_first=$(hyperfine_mean 5 "$cli find --first $book needle")
cli_all=$(hyperfine_mean 5 "$cli find $book needle")
figure "cli find in 400 pages, first hit (p. $page)" "$cli_first" "$upto" s "pdftotext to that page"
figure "cli find in 400 pages, every hit" "$cli_all" "$whole" s "pdftotext | grep -c"
