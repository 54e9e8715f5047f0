#!/usr/bin/env bash
# tests/install/check-install.sh BUILD-DIR
# Installs the build into a temporary prefix and checks the tree: every file in its
# place, the desktop entry and the AppStream file valid, the man pages rendering, the
# installed tools starting from there and finding their modules in lib/tomesifter.
set -uo pipefail
build=$1
prefix=$(mktemp -d /tmp/tomesifter-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
id=io.github.tomesifter.Tomesifter
for f in bin/tomesifter bin/tomesifter-cli \
         lib/tomesifter/tomesifter-cli-djvu.so lib/tomesifter/tomesifter-cli-pages.so \
         lib/tomesifter/tomesifter-cli-pdftext.so \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/tomesifter.1.gz share/man/man1/tomesifter-cli.1.gz \
         share/doc/tomesifter/copyright; do
  [ -f "$prefix/$f" ] || bad "missing $f"
done
for size in 48 128 256; do
  png=share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$prefix/$png" 2>/dev/null | grep -q "PNG image data, $size x $size" || bad "$png is not a $size px PNG"
done
# Nothing of the build or the tests: no test program, no build path in the binaries.
extra=$(cd "$prefix" && find . -type f | grep -v -e '^./bin/tomesifter\(-cli\)\?$' -e '^./lib/tomesifter/' -e '^./share/')
[ -z "$extra" ] || bad "unexpected files: $extra"
for b in bin/tomesifter bin/tomesifter-cli; do
  if readelf -d "$prefix/$b" | grep -q -e RPATH -e RUNPATH; then bad "$b keeps a run path into the build"; fi
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || bad "desktop-file-validate"
grep -q '^Exec=tomesifter %f$' "$prefix/share/applications/$id.desktop" || bad "Exec line"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$prefix/as.log" 2>&1 ||
  { cat "$prefix/as.log"; bad "appstreamcli validate"; }
for page in tomesifter tomesifter-cli; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >"$prefix/$page.txt")
  [ -z "$out" ] || bad "man $page: $out"
  grep -q "^NAME" "$prefix/$page.txt" || bad "man $page renders no NAME section"
done

# The installed tools start from the installed tree.
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/tomesifter" --version | grep -q '^tomesifter ' || bad "tomesifter --version"
"$prefix/bin/tomesifter-cli" --version | grep -q '^tomesifter-cli ' || bad "tomesifter-cli --version"
# A text page is drawn by the pages module, which only lib/tomesifter holds.
printf 'A page of text\n' >"$prefix/page.txt"
QT_QPA_PLATFORM=offscreen "$prefix/bin/tomesifter-cli" render "$prefix/page.txt" 1 "$prefix/page.png" ||
  bad "tomesifter-cli render did not find its module in lib/tomesifter"
[ -s "$prefix/page.png" ] || bad "no page rendered"
# ... and without that folder it says the module is missing.
mv "$prefix/lib/tomesifter" "$prefix/lib/gone"
if QT_QPA_PLATFORM=offscreen "$prefix/bin/tomesifter-cli" render "$prefix/page.txt" 1 "$prefix/page2.png" 2>/dev/null; then
  bad "render worked without the module folder: the module came from elsewhere"
fi
[ $fail -eq 0 ] && echo "install tree OK"
exit $fail
