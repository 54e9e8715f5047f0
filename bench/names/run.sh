#!/usr/bin/env bash
# ISBN database figures on seeded databases of 1,000,000 and 10,000,000 lines (about
# 150 MB and 1.5 GB): the load (whole process) against wc -l and its peak memory
# against the file's size at both sizes, and against GNU sort at 1M; the window's
# search of all 10M records (longest stall, memory per record found); one lookup and
# a search in-process against grep -i -c, the longest stretch without event
# processing during a load and a search; and isbn-search from the command line
# against grep -i and rg -i at 1M and 10M lines.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
DB=$BENCH_OUT/isbn-1m.txt
[ -f "$DB" ] || python3 "$here/gen_isbn_db.py" "$DB" 1000000 20240607
CLI=$BENCH_BUILD/tomesifter-cli

# The 10M file is ten seeded files of 1M lines one after another.
DB10=$BENCH_OUT/isbn-10m.txt
if [ ! -f "$DB10" ]; then
  for i in 1 2 3 4 5 6 7 8 9; do python3 "$here/gen_isbn_db.py" "$DB10.$i" 1000000 $((20240607 + i)) & done
  wait
  cat "$DB" "$DB10".? > "$DB10"
  rm -f "$DB10".?
fi

sorted=$(hyperfine_mean 5 "sort -t; -k1,1 -f $DB -o /dev/null")
# The window's loaded database (isbn-lookup loads it as the window does, index and
# all): its load against counting the file's lines, its peak memory against the file.
for db in "$DB" "$DB10"; do
  size=1M; [ "$db" = "$DB10" ] && size=10M
  key=$(sed -n '500000p' "$db" | cut -d';' -f1 | cut -d, -f1)
  # Two rounds, each the load beside wc -l right after it.
  for round in 1 2; do
    load=$(hyperfine_mean 5 "$CLI isbn-lookup $db $key")
    [ "$size" = 1M ] && [ "$round" = 1 ] && figure "ISBN load, 1M lines (isbn-lookup, process)" "$load" "$sorted" s "sort -t; -k1,1 -f"
    lines=$(hyperfine_mean 5 "wc -l $db")
    figure "ISBN load $size lines against its lines ($round)" "$load" "$lines" s "wc -l"
  done
  rss_kb=$(/usr/bin/time -f %M "$CLI" isbn-lookup "$db" "$key" 2>&1 >/dev/null | tail -1)
  file_kb=$(( $(stat -c %s "$db") / 1024 ))
  figure "ISBN load $size lines peak RSS" "$(( rss_kb / 1024 ))" "$(( file_kb / 1024 ))" MB "file size"
done

# The window's search of all 10M records (an empty expression): the longest stall of
# its event loop, and the peak memory it adds per record found (the list shown and
# scrolled to its end).
read -r win_gap win_bytes win_ms < <(ISBN_DB=$DB10 "$BENCH_BUILD/bench/names/bench_isbn_window" 2>/dev/null |
  awk '$1 == "longest_gap_ms" { g = $2 } $1 == "bytes_per_row" { b = $2 } $1 == "search_ms" { m = $2 } END { print g, b, m }')
figure "ISBN window search, 10M found: longest stall" "$win_gap" 100 ms "100 ms"
figure "  its peak memory per record found" "$win_bytes" 4 B "the record number"
figure "  its time to the last record" "$(awk -v m="$win_ms" 'BEGIN { printf "%.3f", m / 1000 }')" "$(hyperfine_mean 3 --output=pipe "$CLI isbn-search $DB10 ''")" s "isbn-search ''"

# isbn-search from the command line, which reads the file once as it searches, against
# grep -i and rg -i of the expression's first word, at 1M and 10M lines.
for db in "$DB" "$DB10"; do
  size=1M; [ "$db" = "$DB10" ] && size=10M
  for expr in modern физика "физика +кузнецов"; do
    word=${expr%% *}
    ours=$(hyperfine_mean 5 --output=pipe "$CLI isbn-search $db '$expr'")
    g=$(hyperfine_mean 5 --output=pipe "grep -i $word $db")
    r=$(hyperfine_mean 5 --output=pipe "rg -i $word $db")
    figure "isbn-search $size lines '$expr' (process)" "$ours" "$g" s "grep -i $word"
    figure "isbn-search $size lines '$expr' (process)" "$ours" "$r" s "rg -i $word"
  done
done

json=$(mktemp)
EXPR0="физика +кузнецов"; WORD0=физика
EXPR1="modern +knuth"; WORD1=modern
ISBN_DB=$DB ISBN_EXPR0=$EXPR0 ISBN_EXPR1=$EXPR1 "$BENCH_BUILD/bench/names/bench_isbn" --benchmark_format=json --benchmark_out="$json" >/dev/null 2>&1
read -r lookup_ns load_gap sort_ms search_gap search0 search1 < <(python3 - "$json" <<'PY'
import json, sys
b = {x["name"].split("/iterations")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
print("%.0f %.1f %.1f %.1f %.4f %.4f" % (b["BM_Lookup"]["real_time"], b["BM_LoadLongestStretch"]["longest_ms"],
      b["BM_LoadLongestStretch"]["sort_ms"], b["BM_SearchLongestStretch"]["longest_ms"],
      b["BM_Search/0"]["real_time"] / 1000, b["BM_Search/1"]["real_time"] / 1000))
PY
)
rm -f "$json"
# The search itself, in-process after one load (the process figure minus the load),
# against grep of the expression's first word, its output to a pipe (GNU grep stops
# at the first match when it writes to /dev/null).
grep0=$(hyperfine_mean 5 --output=pipe "grep -i -c $WORD0 $DB")
grep1=$(hyperfine_mean 5 --output=pipe "grep -i -c $WORD1 $DB")
figure "ISBN search '$EXPR0' (in-process)" "$search0" "$grep0" s "grep -i -c $WORD0"
figure "ISBN search '$EXPR1' (in-process)" "$search1" "$grep1" s "grep -i -c $WORD1"
figure "ISBN lookup after load (in-process)" "$lookup_ns" 5000 ns "goal 5 us"
figure "ISBN load: longest stretch without events" "$load_gap" 100 ms "100 ms"
figure "  the key sort, in steps (whole)" "$sort_ms" 100 ms "100 ms"
figure "ISBN search: longest stretch without events" "$search_gap" 100 ms "100 ms"
