#!/usr/bin/env bash
# ./run.sh [--demo] [program arguments]
# Installs the missing Debian packages, builds a release build and starts Tomesifter.
# --demo starts it on a fresh copy of a small sample library in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY is not set): Tomesifter is a desktop program and needs a desktop session" >&2
  exit 1
fi
demo=0
if [ "${1:-}" = "--demo" ]; then demo=1; shift; fi
scripts/install-deps.sh build
if [ $demo = 1 ]; then scripts/install-deps.sh demo; fi
TOMESIFTER_TARGETS="tomesifter tomesifter-cli" scripts/build.sh >/dev/null
if [ $demo = 1 ]; then
  scratch=$(mktemp -d /tmp/tomesifter-demo.XXXXXX)
  home=$(python3 scripts/make-demo.py "$scratch")
  echo "Demo library in $scratch (program folder $home)"
  exec build/tomesifter --home "$home" "$@"
fi
exec build/tomesifter "$@"
