#!/usr/bin/env bash
# Start-up of tomesifter (exec to main window mapped, under Xvfb) against a minimal Qt
# Widgets program that only opens a window; resident memory one second after start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
source "$here/../../scripts/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT
home=$(mktemp -d)
export QT_QPA_PLATFORM=xcb
runs=${STARTUP_RUNS:-15}
"$BENCH_BUILD/bench_mapwait" 2 "$BENCH_BUILD/bench_startup_minimal" >/dev/null   # warm the caches
read -r ours_ms ours_min ours_rss < <("$BENCH_BUILD/bench_mapwait" "$runs" "$BENCH_BUILD/tomesifter" --home "$home")
read -r min_ms min_min min_rss < <("$BENCH_BUILD/bench_mapwait" "$runs" "$BENCH_BUILD/bench_startup_minimal")
figure "start-up: exec to main window mapped" "$ours_ms" "$min_ms" ms "minimal Qt window"
figure "resident memory after start" "$ours_rss" "$min_rss" MB "minimal Qt window"
# STARTUP_BASELINE: the tomesifter of an earlier build, for the start-up of this one
# against it (its decoder helpers, started at start, included here).
if [ -n "${STARTUP_BASELINE:-}" ]; then
  read -r base_ms _ base_rss < <("$BENCH_BUILD/bench_mapwait" "$runs" "$STARTUP_BASELINE" --home "$home")
  figure "  start-up against the earlier build" "$ours_ms" "$base_ms" ms "$(basename "$(dirname "$STARTUP_BASELINE")")"
  figure "  resident memory against the earlier build" "$ours_rss" "$base_rss" MB "$(basename "$(dirname "$STARTUP_BASELINE")")"
fi
rm -rf "$home"
