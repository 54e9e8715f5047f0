#!/usr/bin/env bash
# The decoder helper: the viewer's memory after a PDF of 100,000 pages and the next
# document, against its memory before the long one, with the pages decoded in the
# helper and (as the window did before) in-process; the helper's own memory beside.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
BOOKS=$BENCH_OUT/books
make_books "$BOOKS"
long=$BENCH_OUT/pages-100000.pdf
[ -f "$long" ] || python3 "$here/gen_pages.py" "$long" 100000
memory() { TOMESIFTER_DECODER=$1 "$BENCH_BUILD/bench/decoder/bench_window_memory" "$long" "$BOOKS/a.pdf" 2>/dev/null; }
read -r before after helper_before helper_after < <(memory "$BENCH_BUILD/tomesifter-decoder")
read -r in_before in_after _ < <(memory inprocess)
figure "window memory after 100,000 pages + next" "$after" "$before" MB "before the long PDF"
figure "  the same decoding in-process" "$in_after" "$in_before" MB "before the long PDF"
figure "  the page helper's memory after them" "$helper_after" "$helper_before" MB "before the long PDF"
