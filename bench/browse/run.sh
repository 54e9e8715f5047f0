#!/usr/bin/env bash
# Browsing figures: the scan of trees of 100,000 and 1,000,000 files against find and
# fdfind; the first page of a book of some hundred pages (PDF and DjVu) at 1000 pixels
# wide against pdftoppm and ddjvu; NextDocument to the first page painted, in-program
# (a 1 MB FictionBook against one and a half times a one-page PDF).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
CLI=$BENCH_BUILD/tomesifter-cli
runs=${BROWSE_RUNS:-10}

# --- the scan ---
# Two masks, as a user sets them, at 100,000 and 1,000,000 files; against find with
# both names and fdfind with one glob, and the scan's peak memory against the bytes of
# the paths it lists.
for size in 100000:2000 1000000:20000; do
  files=${size%%:*} folders=${size##*:}
  TREE=$BENCH_OUT/scan-tree-$files
  [ -d "$TREE" ] || python3 "$here/gen_tree.py" "$TREE" "$files" "$folders"
  n_ours=$("$CLI" scan "$TREE" '*.pdf;*.djvu' --subdirs | wc -l)
  n_find=$(find "$TREE/" \( -iname '*.pdf' -o -iname '*.djvu' \) | wc -l)
  [ "$n_ours" = "$n_find" ] || echo "warning: scan lists $n_ours files, find $n_find" >&2
  scan=$(hyperfine_mean "$runs" "$CLI scan $TREE *.pdf;*.djvu --subdirs")
  found=$(hyperfine_mean "$runs" "find $TREE/ ( -iname *.pdf -o -iname *.djvu )")
  fd=$(hyperfine_mean "$runs" "fdfind -u -i -g *.{pdf,djvu} $TREE")
  label="scan $files files / $folders folders (process)"
  figure "$label" "$scan" "$found" s "find -iname"
  figure "$label" "$scan" "$fd" s "fdfind -u -i -g"
  listed=$("$CLI" scan "$TREE" '*.pdf;*.djvu' --subdirs | wc -c)
  peak_kb=$(/usr/bin/time -f %M "$CLI" scan "$TREE" '*.pdf;*.djvu' --subdirs 2>&1 >/dev/null | tail -1)
  # The tool's own start: a scan of an empty folder.
  empty=$BENCH_OUT/scan-tree-empty
  mkdir -p "$empty"
  base_kb=$(/usr/bin/time -f %M "$CLI" scan "$empty" '*.pdf;*.djvu' --subdirs 2>&1 >/dev/null | tail -1)
  mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }
  figure "  its peak resident memory" "$(mb $(( peak_kb * 1024 )))" "$(mb $(( 3 * listed )))" MB "3 x listed paths"
  figure "  the same less an empty folder's scan" "$(mb $(( (peak_kb - base_kb) * 1024 )))" "$(mb $(( 3 * listed )))" MB "3 x listed paths"
done
TREE=$BENCH_OUT/scan-tree-100000

# --- the books ---
BOOKS=$BENCH_OUT/books
make_books "$BOOKS"
echo "books: big.pdf $(pdfinfo "$BOOKS/big.pdf" 2>/dev/null | awk '/^Pages/ {print $2}') pages, big.djvu $(djvused -e n "$BOOKS/big.djvu") pages"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pdf_ours=$(hyperfine_mean "$runs" "$CLI render $BOOKS/big.pdf 1 $tmp/p.png --width 1000")
pdf_other=$(hyperfine_mean "$runs" "pdftoppm -f 1 -l 1 -scale-to-x 1000 -scale-to-y -1 -png $BOOKS/big.pdf $tmp/pp")
figure "first page, PDF, 1000 px (process)" "$pdf_ours" "$pdf_other" s "pdftoppm"
djvu_ours=$(hyperfine_mean "$runs" "$CLI render $BOOKS/big.djvu 1 $tmp/d.png --width 1000")
djvu_other=$(hyperfine_mean "$runs" "ddjvu -page=1 -size=1000x100000 -format=ppm $BOOKS/big.djvu $tmp/d.ppm")
figure "first page, DjVu, 1000 px (process)" "$djvu_ours" "$djvu_other" s "ddjvu"

# --- next document, in the program ---
json=$tmp/next.json
# The library meanwhile: copies of both books (checked against them) and the scan tree.
mkdir -p "$BENCH_OUT/books-library/copies"
for b in big.pdf big.djvu; do
  [ -f "$BENCH_OUT/books-library/copies/$b" ] || cp "$BOOKS/$b" "$BENCH_OUT/books-library/copies/$b"
done
# The window's documents are decoded in its helper process; TOMESIFTER_DECODER=inprocess
# decodes them in the benchmark's own process instead, as the window did before.
next_document() {
  LIBRARY=$BENCH_OUT/books-library:$TREE BOOKS=$BOOKS TOMESIFTER_DECODER=$1 "$BENCH_BUILD/bench/browse/bench_next_document" \
    --benchmark_format=json --benchmark_out="$json" >/dev/null 2>&1
  python3 - "$json" <<'PY'
import json, sys
b = {x["name"].split("/")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
print(" ".join("%.4f" % (b[n]["real_time"] / 1000) for n in
      ("BM_NextToPdf", "BM_NextToDjvu", "BM_NextToPdfAfterStay", "BM_NextToDjvuAfterStay",
       "BM_NextToOutlinedDjvu", "BM_NextToOutlinedDjvuPanelsShown", "BM_NextToOutlinedDjvuPanelsShownAfterStay",
       "BM_NextToFb2", "BM_NextToOnePagePdf")))
PY
}
read -r next_pdf next_djvu stay_pdf stay_djvu outlined shown shown_stay next_fb2 next_one < <(next_document "$BENCH_BUILD/tomesifter-decoder")
read -r inproc_pdf inproc_djvu _ < <(next_document inprocess)
# A second round of both, one after the other as the first, for the spread of a busy machine.
read -r next_pdf2 next_djvu2 _ < <(next_document "$BENCH_BUILD/tomesifter-decoder")
read -r inproc_pdf2 inproc_djvu2 _ < <(next_document inprocess)
figure "NextDocument to page painted, PDF" "$next_pdf" "$pdf_ours" s "first page (render)"
figure "NextDocument to page painted, DjVu" "$next_djvu" "$djvu_ours" s "first page (render)"
figure "  the same through the helper, PDF" "$next_pdf" "$inproc_pdf" s "decoded in-process"
figure "  the same through the helper, DjVu" "$next_djvu" "$inproc_djvu" s "decoded in-process"
figure "  the same, second round, PDF" "$next_pdf2" "$inproc_pdf2" s "decoded in-process"
figure "  the same, second round, DjVu" "$next_djvu2" "$inproc_djvu2" s "decoded in-process"
figure "  the same after a stay of 230 ms, PDF" "$stay_pdf" "$next_pdf" s "without the stay"
figure "  the same after a stay of 230 ms, DjVu" "$stay_djvu" "$next_djvu" s "without the stay"
figure "NextDocument to a DjVu with an outline" "$outlined" "$next_djvu" s "one without"
figure "  the same, outline and information shown" "$shown" "$outlined" s "panels hidden"
figure "  the same after a stay of 400 ms" "$shown_stay" "$outlined" s "panels hidden"
figure "NextDocument to a 1 MB FB2 painted" "$next_fb2" "$(awk -v a="$next_one" 'BEGIN { printf "%.4f", 1.5 * a }')" s "1.5 x a one-page PDF"
