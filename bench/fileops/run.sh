#!/usr/bin/env bash
# Moving a 1 GB file from disk to /dev/shm: tomesifter-cli move against coreutils mv,
# whole processes in the same run, and the resident memory of both; 1,000 small moves
# of one process each against as many of mv. A delete with the
# delay at 0 on one file system, from the command to the next document shown, in-process.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
CLI=$BENCH_BUILD/tomesifter-cli
runs=${MOVE_RUNS:-6}

SRC=$BENCH_OUT/move-1g.bin
DST=/dev/shm/tomesifter-bench-move-1g.bin
cleanup() { rm -f "$SRC" "$DST"; }
trap cleanup EXIT
rm -f "$DST"
[ -f "$SRC" ] || python3 "$here/gen_file.py" "$SRC" 1024 20240607
sync
back() { if [ -f "$DST" ]; then mv "$DST" "$SRC"; fi; sync; }
# Alternating runs: the page cache and the disk's write-back drift over a run, and
# that drift must fall on both tools alike (one tool's runs all first would not).
ours_t=$(mktemp); mv_t=$(mktemp)
back; "$CLI" move "$SRC" "$DST"; back   # warm-up
for _ in $(seq "$runs"); do
  /usr/bin/time -a -o "$ours_t" -f "%e %U %S" "$CLI" move "$SRC" "$DST"; back
  /usr/bin/time -a -o "$mv_t" -f "%e %U %S" mv "$SRC" "$DST"; back
done
mean() { awk -v col="$2" '{ if (col == "cpu") s += $2 + $3; else s += $1 } END { printf "%.3f", s / NR }' "$1"; }
ours=$(mean "$ours_t" wall); theirs=$(mean "$mv_t" wall)
ours_cpu=$(mean "$ours_t" cpu); theirs_cpu=$(mean "$mv_t" cpu)
rm -f "$ours_t" "$mv_t"
figure "move 1 GB disk -> /dev/shm (process, wall)" "$ours" "$theirs" s "coreutils mv"
figure "move 1 GB disk -> /dev/shm (user+system)" "$ours_cpu" "$theirs_cpu" s "coreutils mv"

back
ours_kb=$(/usr/bin/time -f %M "$CLI" move "$SRC" "$DST" 2>&1 >/dev/null | tail -1)
back
mv_kb=$(/usr/bin/time -f %M mv "$SRC" "$DST" 2>&1 >/dev/null | tail -1)
figure "move 1 GB: peak resident memory" "$(( ours_kb / 1024 ))" "$(( mv_kb / 1024 ))" MB "coreutils mv"
cleanup

# 1,000 small moves, one process each (a file moved back and forth in one folder):
# what the start of the tool costs against mv's.
small=$(mktemp -d)
printf 'a small document\n' > "$small/a"
moves() { local i; for ((i = 0; i < 500; ++i)); do "$@" "$small/a" "$small/b"; "$@" "$small/b" "$small/a"; done; }
export -f moves; export small
ours=$(hyperfine_mean 5 "bash -c 'moves $CLI move'")
theirs=$(hyperfine_mean 5 "bash -c 'moves mv'")
rm -rf "$small"
figure "1,000 small moves, one process each" "$ours" "$theirs" s "coreutils mv"

json=$(mktemp)
BENCH_DELETE_DIR=$BENCH_OUT/delete "$BENCH_BUILD/bench/fileops/bench_delete" --benchmark_format=json \
  --benchmark_out="$json" >/dev/null 2>&1
read -r del_ms shown < <(python3 -c "import json,sys; b=json.load(open(sys.argv[1]))['benchmarks'][0]; print('%.2f %d' % (b['real_time'], b['shown']))" "$json")
rm -f "$json"
figure "delete, delay 0, to next document shown" "$del_ms" 30 ms "goal 30 ms"
echo "  (next document shown after $shown of 200 deletes)"

# Timed kills of a delete (on one file system and across), then a restart: how many
# journal lines are lost for a document that moved, and how many show a move that
# never happened.
for base in "$BENCH_OUT" /dev/shm; do
  where="same file system"; [ "$base" = /dev/shm ] && where="across to /dev/shm"
  line=$("$BENCH_BUILD/bench/fileops/journal_kills" "${KILL_RUNS:-50}" "$base" 2>/dev/null | tail -1)
  lost=$(sed -E 's/.*lines lost ([0-9]+).*/\1/' <<<"$line")
  figure "kill -9 in a delete, $where: lines lost" "$lost" 0 runs "goal 0"
  echo "  ($line)"
done
