#!/usr/bin/env bash
# The program's own copies of library code against the library, in one process: the
# Windows-1251 table against ICU (QStringDecoder/QStringEncoder), the ISBN file's UTF-8
# check and decoding against Qt's, the page PNG writer against libpng with the same
# settings and Qt's image writer, the button icon engine against QtSvg's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
export LC_ALL=C.UTF-8
page=$BENCH_OUT/copies-page.png
[ -f "$page" ] || "$BENCH_BUILD/tomesifter-cli" render /usr/share/doc/libdjvulibre-dev/djvulibre-book-en.djvu 3 "$page" --width 2480
json=$(mktemp)
BENCH_PAGE=$page "$BENCH_BUILD/bench/copies/bench_copies" --benchmark_format=json --benchmark_out="$json" >/dev/null 2>&1
python3 - "$json" <<'PY' | while read -r name ours other unit tool; do figure "$name" "$ours" "$other" "$unit" "$tool"; done
import json, sys
b = {x["name"].replace("/real_time", ""): x for x in json.load(open(sys.argv[1]))["benchmarks"]}
t = lambda n: "%.2f" % b[n]["real_time"]
k = lambda n: "%.0f" % b[n]["KB"]
rows = [
    ("cp1251_decode_8MB", t("Cp1251DecodeText"), t("Cp1251DecodeIcu"), "ms", "ICU"),
    ("cp1251_encode_8MB", t("Cp1251EncodeText"), t("Cp1251EncodeIcu"), "ms", "ICU"),
    ("cp1251_per_character_8M", t("Cp1251HoldsTable"), "%.2f" % (8 * b["Cp1251HoldsIcu"]["real_time"]), "ms", "ICU_x8"),
    ("utf8_check_8MB", t("Utf8CheckOwn"), t("Utf8CheckQt"), "ms", "Qt_isValidUtf8"),
    ("utf8_decode_8MB", t("Utf8DecodeOwn"), t("Utf8DecodeQt"), "ms", "Qt_fromUtf8"),
    ("utf8_decode_fields_8MB", t("Utf8FieldsOwn"), t("Utf8FieldsQt"), "ms", "QStringDecoder"),
    ("png_page_time", t("PngOwn"), t("PngLibpng"), "ms", "libpng_same_settings"),
    ("png_page_size", k("PngOwn"), k("PngLibpng"), "KB", "libpng_same_settings"),
    ("png_page_time_qt", t("PngOwn"), t("PngQtWriter/-1"), "ms", "QImageWriter"),
    ("png_page_size_qt", k("PngOwn"), k("PngQtWriter/-1"), "KB", "QImageWriter"),
    ("button_icons_15", t("IconsOwnEngine"), t("IconsQtSvgEngine"), "ms", "QtSvg_engine"),
]
for r in rows: print(*r)
PY
rm -f "$json"
