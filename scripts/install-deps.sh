#!/usr/bin/env bash
# Installs the Debian packages that Tomesifter needs and that are missing.
#   scripts/install-deps.sh build   what building and running need
#   scripts/install-deps.sh demo    that, plus what the demo library is made with
#   scripts/install-deps.sh test    that, plus what the tests need (Xvfb, xdotool, xclip, ...)
#                                   and clang with libFuzzer, which the fuzz targets build with
#   scripts/install-deps.sh bench   that, plus the benchmarks and the tools they compare with
#   scripts/install-deps.sh shots   test's, plus what scripts/make-screenshots.sh compresses with
#   scripts/install-deps.sh package build's, plus what makes the Debian package (scripts/package.sh)
set -euo pipefail
what=${1:-build}

build=(cmake g++ ninja-build pkg-config ccache libicu-dev
       qt6-base-dev qt6-base-dev-tools qt6-pdf-dev libqt6svg6 qt6-translations-l10n
       qt6-l10n-tools qt6-tools-dev librsvg2-bin
       libdjvulibre-dev libpoppler-cpp-dev libseccomp-dev libarchive-dev zlib1g-dev libx11-dev libxcb1-dev libgl-dev fonts-dejavu-core
       libtesseract-dev libleptonica-dev tesseract-ocr-rus tesseract-ocr-eng)
demo=(python3 poppler-utils djvulibre-bin)
test=(xvfb xauth xdotool xclip x11-utils djvulibre-bin pdf2djvu poppler-utils imagemagick e2fsprogs
      desktop-file-utils appstream man-db dpkg-dev file xdg-utils lintian weston qt6-wayland p7zip-full
      clang libclang-rt-14-dev)
package=(dpkg-dev file)
shots=(pngquant optipng)
bench=(libbenchmark-dev hyperfine fzf fd-find ripgrep python3 time libtasn1-doc unzip zip tesseract-ocr)

pkgs=("${build[@]}")
case "$what" in
  build) ;;
  demo) pkgs+=("${demo[@]}") ;;
  test) pkgs+=("${demo[@]}" "${test[@]}") ;;
  bench) pkgs+=("${demo[@]}" "${test[@]}" "${bench[@]}") ;;
  shots) pkgs+=("${demo[@]}" "${test[@]}" "${shots[@]}") ;;
  package) pkgs+=("${package[@]}") ;;
  *) echo "usage: $0 build|demo|test|bench|shots|package" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo=(sudo); else
    echo "These Debian packages are missing and I am not root: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
