#!/usr/bin/env bash
# Start-up of tomesifter (exec to main window mapped, under Xvfb) against a minimal Qt
# Widgets program that only opens a window (and the same window with one label, which
# loads the fonts too); resident memory one second after start; and
# with a document named on the command line, the time from the map to its first page
# painted against the time to the map of the same runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
source "$here/../../scripts/xvfb.sh"
start_xvfb
home=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$home"' EXIT
export QT_QPA_PLATFORM=xcb
runs=${STARTUP_RUNS:-15}
"$BENCH_BUILD/bench_mapwait" 2 "$BENCH_BUILD/bench_startup_minimal" >/dev/null   # warm the caches
read -r ours_ms ours_min ours_rss < <("$BENCH_BUILD/bench_mapwait" "$runs" "$BENCH_BUILD/tomesifter" --home "$home")
read -r min_ms min_min min_rss < <("$BENCH_BUILD/bench_mapwait" "$runs" "$BENCH_BUILD/bench_startup_minimal")
read -r label_ms _ _ < <("$BENCH_BUILD/bench_mapwait" "$runs" "$BENCH_BUILD/bench_startup_minimal" --label)
figure "start-up: exec to main window mapped" "$ours_ms" "$min_ms" ms "minimal Qt window"
figure "  the same" "$ours_ms" "$label_ms" ms "minimal, with one label"
figure "resident memory after start" "$ours_rss" "$min_rss" MB "minimal Qt window"
# STARTUP_BASELINE: the tomesifter of an earlier build, for the start-up of this one
# against it (its decoder helpers, started at start, included here).
if [ -n "${STARTUP_BASELINE:-}" ]; then
  read -r base_ms _ base_rss < <("$BENCH_BUILD/bench_mapwait" "$runs" "$STARTUP_BASELINE" --home "$home")
  figure "  start-up against the earlier build" "$ours_ms" "$base_ms" ms "$(basename "$(dirname "$STARTUP_BASELINE")")"
  figure "  resident memory against the earlier build" "$ours_rss" "$base_rss" MB "$(basename "$(dirname "$STARTUP_BASELINE")")"
fi

# A folder holding one document whose page is black, which mapwait sees arrive.
docs=$BENCH_OUT/startup-docs
mkdir -p "$docs"
[ -f "$docs/black.pdf" ] || python3 "$here/black_page.py" "$docs/black.pdf"
printf 'EditExt.Text=*.pdf;*.djvu\r\n' > "$home/ops.txt"
read -r map_ms _ _ page_ms < <("$BENCH_BUILD/bench_mapwait" --page "$runs" "$BENCH_BUILD/tomesifter" --home "$home" "$docs/black.pdf")
figure "tomesifter FILE: map to first page painted" "$page_ms" "$map_ms" ms "exec to map, same runs"
