# Sourced by every bench/<area>/run.sh.
#   figure NAME OURS OTHER UNIT TOOL   prints one line: our figure, the other tool's, ratio
#   make_books DIR                     the books of some hundred pages (see below)
#   book_root COUNT                    prints the generated root of COUNT book folders, made once
#   BENCH_BUILD: the build folder with the benchmarks; BENCH_OUT: scratch folder for data
# Qt wants a private runtime folder, and says so on every start without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=${BENCH_OUT:-/tmp}/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
figure() {
  local name=$1 ours=$2 other=$3 unit=$4 tool=$5
  local ratio
  ratio=$(awk -v a="$ours" -v b="$other" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')
  printf '%-44s ours %10s %-3s | %-22s %10s %-3s | ratio %s\n' "$name" "$ours" "$unit" "$tool" "$other" "$unit" "$ratio"
}
# Mean seconds of a command under hyperfine: hyperfine_mean RUNS CMD...
hyperfine_mean() {
  local runs=$1; shift
  local json
  json=$(mktemp)
  hyperfine -N --warmup 1 --runs "$runs" --export-json "$json" "$@" >/dev/null 2>&1 || hyperfine --warmup 1 --runs "$runs" --export-json "$json" "$@" >/dev/null
  python3 -c "import json,sys; print('%.4f' % json.load(open(sys.argv[1]))['results'][0]['mean'])" "$json"
  rm -f "$json"
}
# The books in DIR, made once: big.djvu, Debian's DjVu manuals bound into one (430
# pages); big.pdf, a pdfTeX manual repeated (432 pages); a.pdf, big.pdf's first page;
# big-outline.djvu, big.djvu with an outline of an entry a page.
make_books() {
  local books=$1
  mkdir -p "$books"
  local docs=/usr/share/doc/libdjvulibre-dev
  if [ ! -f "$books/big.djvu" ]; then
    local parts=()
    for _ in 1 2; do parts+=("$docs"/djvu3spec.djvu "$docs"/djvulibre-book-en.djvu "$docs"/djvu2spec.djvu "$docs"/djvulibre-book-ru.djvu); done
    djvm -c "$books/big.djvu" "${parts[@]}"
  fi
  local pdf_src=/usr/share/doc/libtasn1-doc/libtasn1.pdf
  if [ ! -f "$books/big.pdf" ]; then
    if [ -f "$pdf_src" ]; then
      pdfunite $(for _ in $(seq 12); do echo "$pdf_src"; done) "$books/big.pdf" 2>/dev/null
    else
      # no pdfTeX manual on this machine: a PDF of the DjVu book's first pages instead
      ddjvu -format=pdf -page=1-120 "$books/big.djvu" "$books/big.pdf" 2>/dev/null
    fi
  fi
  [ -f "$books/a.pdf" ] || pdfseparate -f 1 -l 1 "$books/big.pdf" "$books/a.pdf" 2>/dev/null
  # big.djvu with an outline: a chapter every ten pages, an entry for each of its pages.
  if [ ! -f "$books/big-outline.djvu" ]; then
    local n outline
    n=$(djvused -e n "$books/big.djvu")
    outline=$(mktemp)
    { echo "(bookmarks"
      for ((c = 1; c <= n; c += 10)); do
        printf '("Глава %d" "#%d"' "$(( (c + 9) / 10 ))" "$c"
        for ((p = c; p < c + 10 && p <= n; p++)); do printf ' ("Страница %d" "#%d")' "$p" "$p"; done
        echo ")"
      done
      echo ")"; } > "$outline"
    cp "$books/big.djvu" "$books/big-outline.djvu"
    djvused "$books/big-outline.djvu" -e "set-outline $outline" -s
    rm -f "$outline"
  fi
}
# The root of COUNT book folders named after the generated titles, made once.
book_root() {
  local count=$1 bench
  bench=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  local titles=$BENCH_OUT/titles-100k.txt root=$BENCH_OUT/newbook-root-$1
  [ -s "$titles" ] || python3 "$bench/textmatch/gen_titles.py" 100000 "$titles"
  [ -d "$root" ] || python3 "$bench/newbook/gen_root.py" "$titles" "$root" "$count" >/dev/null
  echo "$root"
}
