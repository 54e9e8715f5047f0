#!/usr/bin/env bash
# Recognition figures: one 300-dpi A4 page recognised by tomesifter-cli ocr (its PNG, and
# drawn from an image-only PDF; whole process) against tesseract on its PNG; in-process,
# the recogniser against Tesseract's own interface; NextDocument to the first page
# painted over scans with recognition on against off; and the recall of isbn-find --ocr
# on scans with ISBNs printed at 6 to 12 pt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
CLI=$BENCH_BUILD/tomesifter-cli
SCANS=$BENCH_OUT/ocr
[ -f "$SCANS/recall/expected.txt" ] || "$BENCH_BUILD/bench/ocr/bench_ocr_make" "$SCANS"

# Mean seconds of each command, the commands taken in turn RUNS times over after a run
# of each to warm up: the load of a shared machine drifts over the minutes they take,
# and a command timed after another's runs would be timed in another load. A command
# may begin with NAME=value words for its environment.
interleaved_means() {
  python3 - "$@" <<'EOF'
import os, shlex, subprocess, sys, time
runs, commands = int(sys.argv[1]), sys.argv[2:]
def timed(command):
    words, env = shlex.split(command), dict(os.environ)
    while words and '=' in words[0].split('/')[0]:
        name, value = words.pop(0).split('=', 1)
        env[name] = value
    start = time.perf_counter()
    subprocess.run(words, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start
for command in commands:
    timed(command)
totals = [0.0] * len(commands)
for _ in range(runs):
    for i, command in enumerate(commands):
        totals[i] += timed(command)
print(' '.join('%.4f' % (total / runs) for total in totals))
EOF
}

# The tool holds Tesseract to one OpenMP thread itself: against tesseract as a user calls
# it (as many threads as processors) and like for like, with OMP_THREAD_LIMIT=1.
means=$(interleaved_means 5 "$CLI ocr $SCANS/page.png 1" "$CLI ocr $SCANS/page.pdf 1" \
  "tesseract $SCANS/page.png - -l rus+eng" "OMP_THREAD_LIMIT=1 tesseract $SCANS/page.png - -l rus+eng")
read -r ours pdf theirs one <<< "$means"
figure "ocr of a 300-dpi A4 page image (process)" "$ours" "$theirs" s "tesseract - -l rus+eng"
figure "  against tesseract on one thread" "$ours" "$one" s "OMP_THREAD_LIMIT=1"
figure "  the page drawn from an image-only PDF" "$pdf" "$one" s "OMP_THREAD_LIMIT=1"

# Each engine in a process of its own: two engines loaded side by side slow each other.
# Both on one OpenMP thread, as the program runs its engines.
in_process() {
  OMP_THREAD_LIMIT=1 PAGE=$SCANS/page.png "$BENCH_BUILD/bench/ocr/bench_ocr" --benchmark_format=csv --benchmark_filter="$1" 2>/dev/null |
    awk -F, -v m="$1" '$0 ~ m { printf "%.1f\n", $3 }'
}
inproc=$(in_process BM_Recogniser)
api=$(in_process BM_TesseractApi)
figure "the same in-process (recogniser)" "$inproc" "$api" ms "TessBaseAPI"

next_scan() {
  OCR=$1 SCANS=$SCANS/next TOMESIFTER_DECODER=$BENCH_BUILD/tomesifter-decoder "$BENCH_BUILD/bench/ocr/bench_next_scan" --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_NextScan/ { printf "%.1f\n", $3 }'
}
figure "NextDocument to first page, scans, OCR on" "$(next_scan 1)" "$(next_scan 0)" ms "OCR off"

found=0 total=0 big=0 bigtotal=0
while IFS=$'\t' read -r file isbn pt; do
  total=$((total + 1))
  hit=0
  "$CLI" isbn-find "$SCANS/recall/$file" --ocr 2>/dev/null | cut -f1 | grep -qx "$isbn" && hit=1
  found=$((found + hit))
  if [ "$pt" -ge 8 ]; then bigtotal=$((bigtotal + 1)); big=$((big + hit)); fi
  [ "$hit" = 1 ] || echo "  not found: $file ($isbn)"
done < "$SCANS/recall/expected.txt"
figure "recall, ISBNs at 6 to 12 pt (found)" "$found" "$total" "" "printed"
figure "recall, ISBNs at 8 pt or larger (found)" "$big" "$bigtotal" "" "printed"
