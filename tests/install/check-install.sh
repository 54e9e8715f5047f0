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
         lib/tomesifter/tomesifter-cli-pdftext.so lib/tomesifter/tomesifter-decoder \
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
for b in bin/tomesifter bin/tomesifter-cli lib/tomesifter/tomesifter-decoder; do
  if readelf -d "$prefix/$b" | grep -q -e RPATH -e RUNPATH; then bad "$b keeps a run path into the build"; fi
done
# The window decodes no document itself: its helper links the decoders, it does not.
if readelf -d "$prefix/bin/tomesifter" | grep NEEDED | grep -q -i -e Qt6Pdf -e poppler -e djvulibre; then
  bad "bin/tomesifter links a document decoder: $(readelf -d "$prefix/bin/tomesifter" | grep NEEDED | grep -i -e pdf -e poppler -e djvu)"
fi
readelf -d "$prefix/lib/tomesifter/tomesifter-decoder" | grep NEEDED | grep -q Qt6Pdf || bad "the decoder helper links no Qt PDF"

desktop-file-validate "$prefix/share/applications/$id.desktop" || bad "desktop-file-validate"
grep -q '^Exec=tomesifter %f$' "$prefix/share/applications/$id.desktop" || bad "Exec line"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$prefix/as.log" 2>&1 ||
  { cat "$prefix/as.log"; bad "appstreamcli validate"; }
for page in tomesifter tomesifter-cli; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >"$prefix/$page.txt")
  [ -z "$out" ] || bad "man $page: $out"
  grep -q "^NAME" "$prefix/$page.txt" || bad "man $page renders no NAME section"
done

# Installing changes no default program: with no mimeapps.list a desktop takes the first
# program that lists a type, so the entry must list none. Asked of xdg-mime (and of GIO,
# GNOME's answer, when gio is there) on a desktop with a document viewer and a file
# manager, before and after the install: beside them in one folder, as in /usr/share,
# and from its own prefix first in XDG_DATA_DIRS.
if command -v xdg-mime >/dev/null && command -v update-desktop-database >/dev/null; then
  desk=$prefix/desktop
  mkdir -p "$desk/sys/applications" "$desk/home" "$desk/config"
  printf '[Desktop Entry]\nType=Application\nName=Document Viewer\nExec=true %%U\nMimeType=application/pdf;image/vnd.djvu;\n' \
    >"$desk/sys/applications/org.gnome.Evince.desktop"
  printf '[Desktop Entry]\nType=Application\nName=Files\nExec=true %%U\nMimeType=inode/directory;\n' \
    >"$desk/sys/applications/org.gnome.Nautilus.desktop"
  cp -r "$desk/sys" "$desk/beside"
  cp "$prefix/share/applications/"*.desktop "$desk/beside/applications/"
  for d in sys beside; do update-desktop-database "$desk/$d/applications"; done
  update-desktop-database "$prefix/share/applications"
  # GIO passes over an entry whose program is not on PATH: the viewers' is true.
  defaults() {  # XDG_DATA_DIRS: one line per type and tool
    local t
    for t in application/pdf image/vnd.djvu image/x-djvu inode/directory; do
      echo "xdg-mime $t: $(env -i PATH="$prefix/bin:$PATH" LC_ALL=C.UTF-8 HOME="$desk/home" XDG_CONFIG_HOME="$desk/config" \
        XDG_DATA_HOME="$desk/home/share" XDG_DATA_DIRS="$1" xdg-mime query default "$t" 2>&1)"
      if command -v gio >/dev/null; then
        echo "gio $t: $(env -i PATH="$prefix/bin:$PATH" LC_ALL=C.UTF-8 HOME="$desk/home" XDG_CONFIG_HOME="$desk/config" \
          XDG_DATA_HOME="$desk/home/share" XDG_DATA_DIRS="$1" gio mime "$t" 2>&1 | head -n 1)"
      fi
    done
  }
  before=$(defaults "$desk/sys")
  grep -q 'xdg-mime application/pdf: org.gnome.Evince.desktop' <<<"$before" ||
    bad "the desktop without the program has no PDF default to keep: $before"
  if command -v gio >/dev/null; then
    grep -q "gio application/pdf: .*org.gnome.Evince.desktop" <<<"$before" || bad "GIO sees no PDF default: $before"
  fi
  for after in "$desk/beside" "$prefix/share:$desk/sys"; do
    now=$(defaults "$after")
    [ "$now" = "$before" ] || bad "installing changed a default (XDG_DATA_DIRS=$after):
$(diff <(echo "$before") <(echo "$now"))"
  done
else
  echo "SKIP the MIME defaults: no xdg-mime (xdg-utils) or update-desktop-database"
fi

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
