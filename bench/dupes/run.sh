#!/usr/bin/env bash
# Duplicate figures: the first index of a root of 100,000 files in 2,000 folders against
# find -printf, its refresh against that first index, and the check of a document with
# and without candidates (against b2sum on the same files), processes and in-process.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
CLI=$BENCH_BUILD/tomesifter-cli
runs=${DUPES_RUNS:-10}

TREE=$BENCH_OUT/dupes-tree
CANDS=$BENCH_OUT/dupes-cands
python3 "$here/gen_library.py" "$TREE" "$CANDS" 100000 2000 64
n_find=$(find "$TREE" -type f | wc -l)
echo "root: $n_find files in $(find "$TREE" -type d | wc -l) folders"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Two commands run by turns (a busy machine's drift falls on both alike), each through
# sh: interleaved RUNS PREPARE CMD_A CMD_B prints the medians "WALL_A WALL_B CPU_A CPU_B"
# in seconds (CPU: user + system).
interleaved() {
  local runs=$1 prep=$2 a=$3 b=$4
  rm -f "$tmp/ta" "$tmp/tb"
  eval "$prep"; sh -c "$a" >/dev/null 2>&1 || true; sh -c "$b" >/dev/null 2>&1 || true
  for _ in $(seq "$runs"); do
    eval "$prep"
    /usr/bin/time -a -o "$tmp/ta" -f "%e %U %S" sh -c "$a" >/dev/null 2>&1 || true
    /usr/bin/time -a -o "$tmp/tb" -f "%e %U %S" sh -c "$b" >/dev/null 2>&1 || true
  done
  python3 -c "import statistics, sys
def med(f, cpu):
    rows = [l.split() for l in open(f) if l[:1].isdigit()]
    return statistics.median(float(r[1]) + float(r[2]) if cpu else float(r[0]) for r in rows)
print('%.4f %.4f %.4f %.4f' % (med(sys.argv[1], 0), med(sys.argv[2], 0), med(sys.argv[1], 1), med(sys.argv[2], 1)))" "$tmp/ta" "$tmp/tb"
}

# A document of a size no file of the root has: the process does the index and no more
# (and exits with 1, "no copy").
doc=$CANDS/unique.bin
read -r first found first_cpu found_cpu < <(interleaved "$runs" "rm -rf $tmp/first" \
  "$CLI dupes $doc $TREE --cache $tmp/first" "find $TREE -type f -printf '%s %T@ %p\n'")
figure "first index, 100k files (process)" "$first" "$found" s "find -printf"
figure "first index, 100k files (user+system)" "$first_cpu" "$found_cpu" s "find -printf"
"$CLI" dupes "$doc" "$TREE" --cache "$tmp/kept" || true
read -r again first2 again_cpu first2_cpu < <(interleaved "$runs" "rm -rf $tmp/first" \
  "$CLI dupes $doc $TREE --cache $tmp/kept" "$CLI dupes $doc $TREE --cache $tmp/first")
figure "refresh of the unchanged index (process)" "$again" "$first2" s "first index (ours)"
figure "refresh of the unchanged index (user+system)" "$again_cpu" "$first2_cpu" s "first index (ours)"

json=$tmp/dupes.json
TREE=$TREE CANDS=$CANDS "$BENCH_BUILD/bench/dupes/bench_dupes" --benchmark_format=json \
  --benchmark_out="$json" >/dev/null 2>&1
val() { python3 -c "import json,sys
b = {x['name'].split('/')[0]: x for x in json.load(open(sys.argv[1]))['benchmarks']}
x = b[sys.argv[2]]; unit = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1}[x['time_unit']]
print('%.6f' % (x['real_time'] * unit * float(sys.argv[3])))" "$json" "$1" "$2"; }
found_ms=$(awk -v s="$found" 'BEGIN { printf "%.2f", s * 1000 }')
figure "first index, in-process (ms)" "$(val BM_FirstIndex 1000)" "$found_ms" ms "find -printf (process)"
figure "refresh from the cache file, in-process (ms)" "$(val BM_RefreshFromCache 1000)" "$(val BM_FirstIndex 1000)" ms "first index, in-process"
figure "refresh in memory (ms)" "$(val BM_RefreshInMemory 1000)" "$(val BM_FirstIndex 1000)" ms "first index, in-process"
figure "check, no file of its size (ms)" "$(val BM_CheckNoCandidates 1000)" 1 ms "goal 1 ms"

# The same four files: the document and its three candidates of 64 MB, from the page cache.
files=("$CANDS/doc.bin" "$CANDS/cands/copy 1.bin" "$CANDS/cands/copy 2.bin" "$CANDS/cands/last byte.bin")
printf '%s\n' "${files[@]}" > "$tmp/list"
read -r process_check b2 _ _ < <(interleaved "$runs" true "$CLI dupes $CANDS/doc.bin $CANDS/cands" \
  "xargs -d '\n' -a $tmp/list b2sum -l 256")
b2_ms=$(awk -v s="$b2" 'BEGIN { printf "%.1f", s * 1000 }')
figure "check, 3 candidates of 64 MB (ms)" "$(val BM_CheckWithCandidates 1000)" "$b2_ms" ms "b2sum -l 256"
figure "  the same, hashes recorded (ms)" "$(val BM_CheckWithCandidatesAndHashes 1000)" "$b2_ms" ms "b2sum -l 256"
figure "  hashing the 4 files alone (ms)" "$(val BM_HashFourFiles 1000)" "$b2_ms" ms "b2sum -l 256"
figure "check, 3 candidates, tomesifter-cli (s)" "$process_check" "$b2" s "b2sum -l 256"

# A root of 1,000 archives, each a ZIP of one document and its side file: the first index,
# each archive listed by the decoder helper, against `unzip -l` of every one.
ARCS=$BENCH_OUT/dupes-archives
if [ ! -d "$ARCS" ]; then
  mkdir -p "$ARCS/src"
  head -c 200000 /dev/urandom > "$ARCS/src/book.pdf"
  printf 'Автор - Название\r\n' > "$ARCS/src/book.pdf.NameBook"
  for i in $(seq 1000); do
    mkdir -p "$ARCS/root/$((i % 50))"
    (cd "$ARCS/src" && zip -q -0 "$ARCS/root/$((i % 50))/book $i.zip" book.pdf book.pdf.NameBook)
  done
fi
read -r listed plain < <(TOMESIFTER_DECODER=$BENCH_BUILD/tomesifter-decoder \
  "$BENCH_BUILD/bench/dupes/bench_archive_listing" 5 "$ARCS/root" 2>/dev/null)
unzip_l=$(hyperfine_mean 5 "find $ARCS/root -name '*.zip' -exec unzip -l {} ;")
figure "first index, 1000 archives listed (s)" "$listed" "$unzip_l" s "unzip -l each"
figure "  the same files, not listed (s)" "$plain" "$unzip_l" s "unzip -l each"
