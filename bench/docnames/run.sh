#!/usr/bin/env bash
# Names from the document itself: finding the ISBNs of the 432-page PDF and the
# 430-page DjVu of the browsing figures (their first 15 and last 10 pages, whole
# process) against pdftotext (djvutxt) of the same pages piped into grep -E.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
CLI=$BENCH_BUILD/tomesifter-cli
runs=${DOCNAMES_RUNS:-10}
BOOKS=$BENCH_OUT/books
make_books "$BOOKS"
pdf=$BOOKS/big.pdf
djvu=$BOOKS/big.djvu
pdf_pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages/ {print $2}')
djvu_pages=$(djvused -e n "$djvu")

# ISBN-10 after the word, or 13 digits beginning with 978 or 979, hyphens or blanks between.
re='[Ii][Ss][Bb][Nn](-1[03])?:? *[0-9]([- ]?[0-9]){8}[- ]?[0-9XxХх]|97[89]([- ]?[0-9]){10}'
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/pdf.sh" <<SH
{ pdftotext -f 1 -l 15 "$pdf" - ; pdftotext -f $((pdf_pages - 9)) -l $pdf_pages "$pdf" - ; } 2>/dev/null | grep -E '$re'
SH
cat > "$tmp/djvu.sh" <<SH
{ djvutxt --page=1-15 "$djvu" ; djvutxt --page=$((djvu_pages - 9))-$djvu_pages "$djvu" ; } | grep -E '$re'
SH

# Both find nothing in these books and exit 1 for it (-i).
pdf_ours=$(hyperfine_mean "$runs" -i "$CLI isbn-find $pdf")
pdf_other=$(hyperfine_mean "$runs" -i "sh $tmp/pdf.sh")
figure "ISBN find, PDF 432 pages (process)" "$pdf_ours" "$pdf_other" s "pdftotext | grep -E"
djvu_ours=$(hyperfine_mean "$runs" -i "$CLI isbn-find $djvu")
djvu_other=$(hyperfine_mean "$runs" -i "sh $tmp/djvu.sh")
figure "ISBN find, DjVu 430 pages (process)" "$djvu_ours" "$djvu_other" s "djvutxt | grep -E"
