# Sourced by every bench/<area>/run.sh.
#   figure NAME OURS OTHER UNIT TOOL   prints one line: our figure, the other tool's, ratio
#   BENCH_BUILD: the build folder with the benchmarks; BENCH_OUT: scratch folder for data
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
