#!/usr/bin/env bash
# Exact and fuzzy title search over 100,000 generated titles; the fuzzy search beside
# fzf --filter for the same words on the same list file, and the memory of both.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
titles=$BENCH_OUT/titles-100k.txt
[ -s "$titles" ] || python3 "$here/gen_titles.py" 100000 "$titles"

name='Практическое програмирование на языке Python для начинающих'
words='практическое програмирование языке python начинающих'   # its five words of 4+ letters

json=$(mktemp)
TITLES=$titles "$BENCH_BUILD/bench/textmatch/bench_textmatch" --benchmark_format=json \
  --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
ms() { python3 -c "import json,sys
for b in json.load(open(sys.argv[1]))['benchmarks']:
    if b['name'].split('/')[0] == sys.argv[2]: print('%.3f' % b['real_time'])" "$json" "$1"; }

fzf_s=$(cd "$BENCH_OUT" && hyperfine -i --warmup 2 --runs 15 --export-json fzf.json \
  "fzf --filter '$words' < '$titles' > /dev/null" >/dev/null 2>&1 &&
  python3 -c "import json; print('%.4f' % json.load(open('fzf.json'))['results'][0]['mean'])")
ours_s=$(cd "$BENCH_OUT" && hyperfine -N --warmup 2 --runs 15 --export-json ours.json \
  "$BENCH_BUILD/bench/textmatch/textmatch_fuzzy_file $titles '$name'" >/dev/null 2>&1 &&
  python3 -c "import json; print('%.4f' % json.load(open('ours.json'))['results'][0]['mean'])")
fzf_ms=$(awk -v s="$fzf_s" 'BEGIN { printf "%.2f", s * 1000 }')
ours_proc_ms=$(awk -v s="$ours_s" 'BEGIN { printf "%.2f", s * 1000 }')

rss() { { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -1; }
ours_kb=$(rss "$BENCH_BUILD/bench/textmatch/textmatch_fuzzy_file" "$titles" "$name")
fzf_kb=$(rss sh -c "exec fzf --filter '$words' < '$titles'")

figure "exact search pass, 3 fragments (ms)" "$(ms ExactPass)" 20 ms "goal"
figure "exact pass, wildcard alternatives (ms)" "$(ms ExactPassWildcardAlternatives)" 20 ms "goal"
figure "fuzzy pass in-process (ms)" "$(ms FuzzyPass)" "$fzf_ms" ms "fzf --filter process"
figure "fuzzy: prepare titles once (ms)" "$(ms FuzzyPrepareTitles)" "$fzf_ms" ms "fzf --filter process"
figure "fuzzy search whole process (ms)" "$ours_proc_ms" "$fzf_ms" ms "fzf --filter process"
figure "fuzzy pass, algorithm as written (ms)" "$(ms FuzzyPassLiteral)" "$(ms FuzzyPass)" ms "fast pass"
figure "fuzzy search process max RSS (MB)" "$((ours_kb / 1024))" "$((fzf_kb / 1024))" MB "fzf --filter process"
bytes=$(python3 -c "import json,sys
for b in json.load(open(sys.argv[1]))['benchmarks']:
    if b['name'] == 'FuzzyPrepareTitles': print('%.1f' % (b['bytes'] / 1048576))" "$json")
figure "per-title fuzzy data (MB)" "$bytes" 64 MB "limit"
rm -f "$json"
