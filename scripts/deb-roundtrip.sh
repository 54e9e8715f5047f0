#!/usr/bin/env bash
# scripts/deb-roundtrip.sh [PACKAGE.deb | BUILD-DIR]
# Checks the package with lintian --pedantic (no error, no warning) where lintian is
# installed, then installs it with apt, runs tomesifter-cli --version and starts
# tomesifter from the installed path until its window maps (under Xvfb), then removes the
# package with apt remove --purge and checks that none of its files is left. Given a
# built build folder, packs it there with cpack; given nothing, builds one with
# scripts/package.sh. The round trip needs root and apt: exits 77 (skipped) without
# them, or when tomesifter is already installed (it would be replaced).
set -euo pipefail
cd "$(dirname "$0")/.."
skip() { echo "SKIP: $*"; exit 77; }

deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(scripts/package.sh | tail -n 1)
elif [ -d "$deb" ]; then
  (cd "$deb" && rm -f tomesifter_*.deb && cpack -G DEB >cpack.log 2>&1) || { cat "$deb/cpack.log" >&2; exit 1; }
  deb=$(ls "$deb"/tomesifter_*.deb)
fi
deb=$(realpath "$deb")
echo "package: $deb"

if command -v lintian >/dev/null; then
  # Informational tags are listed but pass: the modules' lazy binding (their calls into
  # tomesifter-cli), and "no fortify functions" for the DjVu module, which calls no
  # function whose buffer size the compiler knows.
  lint=$(mktemp /tmp/tomesifter-lintian.XXXXXX)
  rc=0
  lintian --pedantic --fail-on error,warning "$deb" >"$lint" 2>&1 || rc=$?
  grep -v 'running with root privileges' "$lint" || true
  rm -f "$lint"
  [ $rc -eq 0 ] || { echo "lintian --pedantic: errors or warnings in the package" >&2; exit 1; }
  echo "lintian --pedantic: no error, no warning"
else
  echo "lintian is not installed (scripts/install-deps.sh test): the package is not linted"
fi
[ "$(id -u)" -eq 0 ] || skip "the package round trip installs a Debian package: it needs root"
command -v apt-get >/dev/null && command -v dpkg >/dev/null || skip "no apt-get/dpkg on this machine"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb and xdotool are needed (scripts/install-deps.sh test)"

# One round trip at a time on the machine: the package is installed system-wide.
exec 9>/tmp/tomesifter-deb-roundtrip.lock
flock -w 60 9 || skip "another package round trip holds /tmp/tomesifter-deb-roundtrip.lock"
if dpkg-query -W -f='${Status}' tomesifter 2>/dev/null | grep -q 'ok installed'; then
  skip "tomesifter is already installed here; the round trip would replace and remove it"
fi

scratch=$(mktemp -d /tmp/tomesifter-roundtrip.XXXXXX)
app_pid=
xvfb_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if dpkg-query -W -f='${Status}' tomesifter 2>/dev/null | grep -q 'ok installed'; then
    apt-get remove --purge -y -qq tomesifter >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
apt=(apt-get -o DPkg::Lock::Timeout=120 -y -qq --no-install-recommends)
export DEBIAN_FRONTEND=noninteractive

# The programs that open a PDF, a DjVu and a folder are the same after the install.
mime_defaults() {
  command -v xdg-mime >/dev/null || return 0
  local t
  for t in application/pdf image/vnd.djvu image/x-djvu inode/directory; do
    echo "$t: $(HOME="$scratch" xdg-mime query default "$t" 2>&1)"
  done
}
mime_defaults >"$scratch/mime-before"

"${apt[@]}" install "$deb" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log" >&2; exit 1; }
mime_defaults >"$scratch/mime-after"
diff "$scratch/mime-before" "$scratch/mime-after" >&2 || { echo "installing changed a default program" >&2; exit 1; }
dpkg -L tomesifter >"$scratch/files"
echo "installed: $(wc -l <"$scratch/files") paths"

version=$(/usr/bin/tomesifter-cli --version)
echo "tomesifter-cli --version: $version"
[[ "$version" == "tomesifter-cli "* ]] || { echo "unexpected version line" >&2; exit 1; }

# The window program from its installed path, as a user with a fresh home would start it.
n=170
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -p "$scratch/home"
HOME="$scratch/home" XDG_CONFIG_HOME= XDG_CACHE_HOME= TOMESIFTER_HOME= QT_QPA_PLATFORM=xcb \
  /usr/bin/tomesifter >"$scratch/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$app_pid" --name '^Tomesifter' | head -n 1) || true
[ -n "$window" ] || { echo "tomesifter showed no window:" >&2; cat "$scratch/app.log" >&2; exit 1; }
echo "tomesifter window mapped: $(xdotool getwindowname "$window")"
# Escape ends the program, which writes its files on the way out.
xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape >/dev/null 2>&1 || true
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
wait "$app_pid" 2>/dev/null || true
app_pid=
# An installed program keeps its files in the user's configuration folder.
[ -f "$scratch/home/.config/tomesifter/ops.txt" ] ||
  { echo "no ops.txt in ~/.config/tomesifter:" >&2; ls -laR "$scratch/home" >&2; exit 1; }
echo "settings written to ~/.config/tomesifter: $(ls "$scratch/home/.config/tomesifter" | tr '\n' ' ')"

"${apt[@]}" remove --purge tomesifter >"$scratch/remove.log" 2>&1 || { cat "$scratch/remove.log" >&2; exit 1; }
left=0
while read -r path; do
  [ -e "$path" ] || continue
  # A folder that other packages share (/usr/bin, the icon theme's folders) stays.
  if [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then continue; fi
  echo "left behind: $path" >&2
  left=1
done <"$scratch/files"
[ $left -eq 0 ] || exit 1
echo "removed: nothing of the package is left"
