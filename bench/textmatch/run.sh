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
# ms NAME [real_time|cpu_time]: a benchmark's time per pass. The CPU time stands beside
# the wall time because the machine is shared; FuzzyPass's CPU time is the whole
# process's (both threads).
ms() { python3 -c "import json,sys
for b in json.load(open(sys.argv[1]))['benchmarks']:
    if b['name'].split('/')[0] == sys.argv[2]: print('%.3f' % b[sys.argv[3]])" "$json" "$1" "${2:-real_time}"; }

# mean_ms JSON FIELD...: the sum of hyperfine's means of the fields, in ms.
mean_ms() { python3 -c "import json,sys
r = json.load(open(sys.argv[1]))['results'][0]
print('%.2f' % (1000 * sum(r[f] for f in sys.argv[2:])))" "$@"; }
(cd "$BENCH_OUT" && hyperfine -i --warmup 2 --runs 15 --export-json fzf.json \
  "fzf --filter '$words' < '$titles' > /dev/null" >/dev/null 2>&1)
(cd "$BENCH_OUT" && hyperfine -N --warmup 2 --runs 15 --export-json ours.json \
  "$BENCH_BUILD/bench/textmatch/textmatch_fuzzy_file $titles '$name'" >/dev/null 2>&1)
fzf_ms=$(mean_ms "$BENCH_OUT/fzf.json" mean)
fzf_cpu_ms=$(mean_ms "$BENCH_OUT/fzf.json" user system)
ours_proc_ms=$(mean_ms "$BENCH_OUT/ours.json" mean)
ours_proc_cpu_ms=$(mean_ms "$BENCH_OUT/ours.json" user system)

rss() { { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -1; }
ours_kb=$(rss "$BENCH_BUILD/bench/textmatch/textmatch_fuzzy_file" "$titles" "$name")
fzf_kb=$(rss sh -c "exec fzf --filter '$words' < '$titles'")

figure "exact search pass, 3 fragments (ms)" "$(ms ExactPass)" 20 ms "goal"
figure "  same, CPU time (ms)" "$(ms ExactPass cpu_time)" 20 ms "goal"
figure "exact pass, 3 wildcard alternatives (ms)" "$(ms ExactPassWildcardAlternatives)" 20 ms "goal"
figure "  same, CPU time (ms)" "$(ms ExactPassWildcardAlternatives cpu_time)" 20 ms "goal"
figure "fuzzy pass in-process (ms)" "$(ms FuzzyPass)" "$fzf_ms" ms "fzf --filter process"
figure "  same, CPU time of both threads (ms)" "$(ms FuzzyPass cpu_time)" "$fzf_cpu_ms" ms "fzf CPU user+sys"
figure "fuzzy: prepare titles once (ms)" "$(ms FuzzyPrepareTitles)" "$fzf_ms" ms "fzf --filter process"
figure "fuzzy search whole process (ms)" "$ours_proc_ms" "$fzf_ms" ms "fzf --filter process"
figure "  same, CPU time user+sys (ms)" "$ours_proc_cpu_ms" "$fzf_cpu_ms" ms "fzf --filter process"
figure "fuzzy pass, algorithm as written (ms)" "$(ms FuzzyPassLiteral)" "$(ms FuzzyPass)" ms "fast pass"
figure "fuzzy search process max RSS (MB)" "$((ours_kb / 1024))" "$((fzf_kb / 1024))" MB "fzf --filter process"
bytes=$(python3 -c "import json,sys
for b in json.load(open(sys.argv[1]))['benchmarks']:
    if b['name'] == 'FuzzyPrepareTitles': print('%.1f' % (b['bytes'] / 1048576))" "$json")
figure "per-title fuzzy data (MB)" "$bytes" 64 MB "limit"
rm -f "$json"
