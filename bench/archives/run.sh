#!/usr/bin/env bash
# A 50 MB ZIP holding a DjVu: from showing it to its first page painted (unpacked into
# memory in the helper), against the unpacked DjVu's time plus `unzip -p` of the same
# archive.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
BOOKS=$BENCH_OUT/books
make_books "$BOOKS"
djvu=$BENCH_OUT/packed-50mb.djvu zip=$BENCH_OUT/packed-50mb.zip
if [ ! -f "$zip" ]; then
  # Debian's DjVu manuals bound over and over, up to 50 MB.
  docs=/usr/share/doc/libdjvulibre-dev parts=()
  for _ in $(seq 30); do parts+=("$docs"/djvu3spec.djvu "$docs"/djvulibre-book-en.djvu "$docs"/djvu2spec.djvu "$docs"/djvulibre-book-ru.djvu); done
  djvm -c "$djvu" "${parts[@]}"
  rm -f "$zip"
  (cd "$BENCH_OUT" && zip -q "$zip" "$(basename "$djvu")")
fi
read -r packed unpacked < <(TOMESIFTER_DECODER=$BENCH_BUILD/tomesifter-decoder "$BENCH_BUILD/bench/archives/bench_packed_first_page" 9 "$BOOKS/a.pdf" "$zip" "$djvu" 2>/dev/null)
unzip_p=$(hyperfine_mean 5 "unzip -p $zip")
other=$(awk -v a="$unpacked" -v b="$unzip_p" 'BEGIN { printf "%.4f", a + b }')
figure "50 MB zip of a DjVu to first page painted" "$packed" "$other" s "DjVu + unzip -p"
