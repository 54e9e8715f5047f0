#!/usr/bin/env bash
# The New-book dialog on a root of 100,000 book folders (choosing it against
# find | sort -f; the fuzzy search against the bare fuzzy pass; its opening from the hot
# key against an empty dialog's), and Crc32OfFile on a
# 1 GB file against Python's zlib.crc32 read in blocks, with resident memory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
count=${BOOKS:-100000}

root=$(book_root "$count")

json=$(mktemp)
# Repetitions interleaved at random; a figure is the median of its repetitions.
ROOT=$root "$BENCH_BUILD/bench/newbook/bench_newbook" --benchmark_format=json \
  --benchmark_enable_random_interleaving=true \
  --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
# The dialog's opening from the hot key, with a.pdf shown in the main window.
books=$BENCH_OUT/books
make_books "$books"
open_json=$(mktemp)
ROOT=$root BOOKS=$books "$BENCH_BUILD/bench/newbook/bench_newbook_open" --benchmark_format=json \
  --benchmark_enable_random_interleaving=true \
  --benchmark_out="$open_json" --benchmark_out_format=json >/dev/null 2>&1
ms_in() { python3 -c "import json,sys
runs = [b for b in json.load(open(sys.argv[1]))['benchmarks'] if b['name'].split('/')[0] == sys.argv[2]]
median = [b for b in runs if b.get('aggregate_name') == 'median']
print('%.2f' % (median or runs)[0]['real_time'])" "$1" "$2"; }
ms() { ms_in "$json" "$1"; }
rm_json() { rm -f "$json" "$open_json"; }

find_s=$(hyperfine_mean 10 "sh -c 'find \"$root\" -mindepth 1 -maxdepth 1 -type d | sort -f > /dev/null'")
find_ms=$(awk -v s="$find_s" 'BEGIN { printf "%.2f", s * 1000 }')
figure "choose a root of $count books (ms)" "$(ms ChooseRoot)" "$find_ms" ms "find | sort -f"
figure "fuzzy search, click to list (ms)" "$(ms FuzzySearchClick)" "$(ms FuzzyBarePass)" ms "bare fuzzy pass"
# The first click follows half a second of typing: beside the bare pass after the same pause.
figure "fuzzy search, first click after typing (ms)" "$(ms FuzzySearchFirstClick)" "$(ms FuzzyBarePassAfterPause)" ms "bare pass after pause"
figure "fuzzy search, first click at once (ms)" "$(ms FuzzySearchFirstClickAtOnce)" "$(ms FuzzyBarePass)" ms "bare fuzzy pass"
figure "fuzzy search without the window (ms)" "$(ms FuzzySearchNoWindow)" "$(ms FuzzyBarePass)" ms "bare fuzzy pass"
# Why the caption counts in at most 2,000 steps: one caption per title alone would cost this.
figure "a caption for each of the titles (ms)" "$(ms CaptionPerTitle)" "$(ms FuzzyBarePass)" ms "bare fuzzy pass"
# Shift+keypad* to the New-book dialog's first frame: the run's first opening, and every
# later one, with the root of $count books chosen before and listed.
figure "New-book dialog opening, first (ms)" "$(ms_in "$open_json" OpenFirst)" "$(ms_in "$open_json" OpenEmptyDialog)" ms "empty dialog"
figure "New-book dialog opening, $count listed (ms)" "$(ms_in "$open_json" OpenRootChosen)" "$(ms_in "$open_json" OpenEmptyDialog)" ms "empty dialog"
# The same opening with nine names proposed (the best fills the name), and with an empty
# list of proposals, beside today's; the goal is at most 1.2 times.
figure "New-book dialog opening with proposals (ms)" "$(ms_in "$open_json" OpenWithProposals)" "$(ms_in "$open_json" OpenRootChosen)" ms "without proposals"
figure "New-book dialog opening, no proposal (ms)" "$(ms_in "$open_json" OpenWithNoProposals)" "$(ms_in "$open_json" OpenRootChosen)" ms "without proposals"
# The run's first opening with proposals lists their root from the library's snapshot.
figure "New-book dialog opening, first, proposals (ms)" "$(ms_in "$open_json" OpenFirstWithProposals)" "$(ms_in "$open_json" OpenFirst)" ms "first, without"
rm_json

# CRC-32 of 1 GB: both read the file in 1 MB blocks from the page cache.
big=$BENCH_OUT/crc-1g.bin
trap 'rm -f "$big"' EXIT
[ -f "$big" ] || python3 "$here/../fileops/gen_file.py" "$big" 1024 20251215
ours_crc=$("$BENCH_BUILD/bench/newbook/newbook_crc_file" "$big")
py='import sys, zlib
c = 0
with open(sys.argv[1], "rb") as f:
    while True:
        b = f.read(1 << 20)
        if not b: break
        c = zlib.crc32(b, c)
print(c)'
py_crc=$(python3 -c "$py" "$big")
[ "$ours_crc" = "$py_crc" ] || { echo "CRC differs: ours $ours_crc, zlib $py_crc" >&2; exit 1; }
pyfile=$(mktemp --suffix=.py); printf '%s\n' "$py" > "$pyfile"
ours_s=$(hyperfine_mean 8 "$BENCH_BUILD/bench/newbook/newbook_crc_file $big")
py_s=$(hyperfine_mean 8 "python3 $pyfile $big")
figure "Crc32OfFile 1 GB (s)" "$ours_s" "$py_s" s "python zlib.crc32"
ours_kb=$(/usr/bin/time -f %M "$BENCH_BUILD/bench/newbook/newbook_crc_file" "$big" 2>&1 >/dev/null | tail -1)
py_kb=$(/usr/bin/time -f %M python3 "$pyfile" "$big" 2>&1 >/dev/null | tail -1)
figure "Crc32OfFile 1 GB: peak resident memory" "$((ours_kb / 1024))" "$((py_kb / 1024))" MB "python zlib.crc32"
figure "Crc32OfFile 1 GB: memory limit" "$((ours_kb / 1024))" 32 MB "goal"
rm -f "$pyfile" "$big"
