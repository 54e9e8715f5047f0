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
rm -rf "$home"
