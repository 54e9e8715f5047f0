#!/usr/bin/env bash
# Takes the help page's pictures (resources/help/*.jpg) and the README's screenshot
# (docs/main-window.png, palette-reduced) of the real windows under Xvfb, on a fresh
# demo library; then the English help page's pictures of the tabs (adv0*_en.jpg), with
# the English interface on an English demo library (the strip buttons have no words:
# both pages share their pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh shots
TOMESIFTER_TARGETS="tomesifter-helpshots" scripts/build.sh >/dev/null
scratch=$(mktemp -d /tmp/tomesifter-shots.XXXXXX)
trap 'rm -rf "$scratch"; stop_xvfb' EXIT
home=$(python3 scripts/make-demo.py "$scratch/demo")
home_en=$(python3 scripts/make-demo.py "$scratch/demo-en" --lang en)
source scripts/xvfb.sh
start_xvfb
QT_QPA_PLATFORM=xcb build/tomesifter-helpshots "$home" "$scratch/out"
QT_QPA_PLATFORM=xcb build/tomesifter-helpshots "$home_en" "$scratch/out-en" --lang en
cp "$scratch"/out/adv*.jpg "$scratch"/out-en/adv0*_en.jpg resources/help/
# A screenshot has few colours: 256 of them keep it sharp at a fraction of the size.
pngquant --force --speed 1 --quality 80-100 --output docs/main-window.png "$scratch/out/main-window.png"
optipng -quiet -o5 docs/main-window.png
echo "pictures written to resources/help/ and docs/main-window.png"
