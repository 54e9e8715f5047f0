#!/usr/bin/env python3
"""Makes a library root folder holding one book folder per title of a title list (the
seeded list of bench/textmatch/gen_titles.py), until COUNT folders exist. Titles that
cannot name a folder ("/", "." or "..") or repeat one ignoring letter case get a number.

usage: gen_root.py TITLES_FILE ROOT COUNT"""
import os
import sys

titles, root, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(root, exist_ok=True)
seen = set()
made = 0
with open(titles, encoding="utf-8") as f:
    for n, line in enumerate(f):
        if made >= count:
            break
        name = line.strip().replace("/", " ")[:200]
        if name in ("", ".", "..") or name.startswith(".") or name.upper() in seen:
            name = "%s %d" % (name.lstrip("."), n)
        seen.add(name.upper())
        os.makedirs(os.path.join(root, name), exist_ok=True)
        made += 1
print(made)
