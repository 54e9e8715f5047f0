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

# The tool holds Tesseract to one OpenMP thread itself: against tesseract as a user calls
# it (as many threads as processors) and like for like, with OMP_THREAD_LIMIT=1.
ours=$(hyperfine_mean 5 --output=pipe "$CLI ocr $SCANS/page.png 1")
pdf=$(hyperfine_mean 5 --output=pipe "$CLI ocr $SCANS/page.pdf 1")
theirs=$(hyperfine_mean 5 --output=pipe "tesseract $SCANS/page.png - -l rus+eng")
one=$(OMP_THREAD_LIMIT=1 hyperfine_mean 5 --output=pipe "tesseract $SCANS/page.png - -l rus+eng")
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
