#!/usr/bin/env bash
# Adds the texts that are new in the sources to translations/tomesifter_en.ts, and those
# of the command-line tool (cli/, English) to translations/tomesifter-cli_ru.ts (marked
# unfinished, which fails the build until they are translated), and drops vanished ones.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate
command -v "$lupdate" >/dev/null || lupdate=lupdate
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# shellcheck disable=SC2046
find $(cat translations/source-folders.txt) \( -name '*.cpp' -o -name '*.h' -o -name '*.ui' \) | sort > "$list"
"$lupdate" -I . -locations relative -no-obsolete -source-language ru_RU -target-language en \
  @"$list" -ts translations/tomesifter_en.ts
find cli \( -name '*.cpp' -o -name '*.h' \) | sort > "$list"
"$lupdate" -I . -locations relative -no-obsolete -source-language en -target-language ru_RU \
  @"$list" -ts translations/tomesifter-cli_ru.ts
