#!/usr/bin/env bash
# Name proposals for five everyday documents (about five candidates each) against
# 100,000 generated book folders plus the documents' own books, on a snapshot read
# once; reading the snapshot beside find | sort -f of the same roots; the same-book
# check before a new folder; the snapshot after filing made a folder. In the program's
# window: the proposals ready after the first page is painted, and NextDocument to the
# first page painted with proposals on beside off.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
count=${BOOKS:-100000}

big=$(book_root "$count")
small=$BENCH_OUT/proposals-library
for f in "Книги/Страуструп Б. - Язык программирования C++" "Книги/Страуструп Б. - Дизайн и эволюция C++" \
         "Книги/Пелевин В. - Чапаев и Пустота" "Книги/Толстой Л.Н. - Война и мир" \
         "Журналы/Радио 1984" "Журналы/Радио 1985" "Журналы/Радио 1986" "Журналы/Наука и жизнь 1972"; do
  mkdir -p "$small/$f"
done
roots="$big:$small/Книги:$small/Журналы"

json=$(mktemp)
ROOTS=$roots "$BENCH_BUILD/bench/proposals/bench_proposals" --benchmark_format=json \
  --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$json" --benchmark_out_format=json >/dev/null
# ms NAME [STAT]: the median (or max) of a benchmark's repetitions, in ms.
ms() { python3 -c "import json,sys
runs = [b for b in json.load(open(sys.argv[1]))['benchmarks'] if b.get('run_type') == 'iteration' and b['run_name'] == sys.argv[2]]
t = sorted(b['real_time'] for b in runs)
print('%.2f' % (t[len(t) // 2] if sys.argv[3] == 'median' else t[-1]))" "$json" "$1" "${2:-median}"; }

find_s=$(hyperfine_mean 10 "sh -c 'for r in \"$big\" \"$small/Книги\" \"$small/Журналы\"; do find \"\$r\" -mindepth 1 -maxdepth 1 -type d; done | sort -f > /dev/null'")
find_ms=$(awk -v s="$find_s" 'BEGIN { printf "%.2f", s * 1000 }')
for i in 0 1 2 3 4; do
  name=$(python3 -c "import json,sys
print([b for b in json.load(open(sys.argv[1]))['benchmarks'] if b['run_name'] == 'ProposeDocument/$i'][0]['label'])" "$json")
  figure "proposals, $name document (ms)" "$(ms ProposeDocument/$i)" 100 ms "goal"
done
figure "  slowest repetition of any (ms)" "$(for i in 0 1 2 3 4; do ms ProposeDocument/$i max; done | sort -g | tail -1)" 100 ms "goal"
figure "read the snapshot of $count folders (ms)" "$(ms ReadLibrary)" "$find_ms" ms "find | sort -f"
figure "same-book check of a new name (ms)" "$(ms SameBookCheck)" 100 ms "goal"
figure "snapshot after filing made a folder (ms)" "$(ms FolderMade)" 1 ms "goal"
rm -f "$json"

# --- in the window: first page painted to proposals ready, NextDocument on and off ---
# The documents: a.pdf and the two books under the names of two everyday documents.
books=$BENCH_OUT/books
make_books "$books"
docs=$BENCH_OUT/proposals-docs
mkdir -p "$docs"
[ -f "$docs/a.pdf" ] || cp "$books/a.pdf" "$docs/a.pdf"
[ -f "$docs/Язык программированя С++ Страуструп.pdf" ] || cp "$books/big.pdf" "$docs/Язык программированя С++ Страуструп.pdf"
[ -f "$docs/Radio_1985_10.djvu" ] || cp "$books/big.djvu" "$docs/Radio_1985_10.djvu"
wjson=$(mktemp)
DOCS=$docs ROOTS=$roots "$BENCH_BUILD/bench/proposals/bench_proposals_window" --benchmark_format=json \
  --benchmark_out="$wjson" --benchmark_out_format=json >/dev/null 2>&1
read -r ready next_off next_on < <(python3 - "$wjson" <<'PY'
import json, sys
b = {x["name"].split("/iterations")[0].replace("/manual_time", ""): x for x in json.load(open(sys.argv[1]))["benchmarks"]}
print(" ".join("%.2f" % b[n]["real_time"] for n in ("BM_PaintToProposals", "BM_NextToPage/0", "BM_NextToPage/1")))
PY
)
figure "proposals ready after page painted (ms)" "$ready" 100 ms "goal"
figure "NextDocument to page painted, proposals on" "$next_on" "$next_off" ms "proposals off (goal 1.10)"
rm -f "$wjson"
