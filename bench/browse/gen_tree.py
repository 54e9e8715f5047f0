#!/usr/bin/env python3
"""Makes the scan benchmark's tree: FILES empty files in FOLDERS folders, a tenth of
them PDFs, folders nested up to four deep. Seeded, so every run makes the same tree.
usage: gen_tree.py OUT [FILES] [FOLDERS]"""
import os
import random
import sys

out = sys.argv[1]
files = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
folders = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
rng = random.Random(20261215)
words = ["book", "Книга", "manual", "журнал", "Physics", "история", "vol", "Part", "notes",
         "Algebra", "сборник", "report", "Chemistry", "lecture", "справочник"]
others = [".djvu", ".djvu", ".epub", ".txt", ".info", ".jpg", ".doc", ".zip", ".fb2"]

dirs = [out]
os.makedirs(out, exist_ok=True)
while len(dirs) < folders:
    parent = rng.choice(dirs)
    if parent.count(os.sep) - out.count(os.sep) >= 4:
        continue
    d = os.path.join(parent, "%s %d" % (rng.choice(words), len(dirs)))
    os.makedirs(d, exist_ok=True)
    dirs.append(d)

for i in range(files):
    d = dirs[i % folders]
    ext = ".pdf" if i % 10 == 0 else rng.choice(others)
    if ext == ".pdf" and rng.random() < 0.2:
        ext = ".PDF"
    name = "%s %s %05d%s" % (rng.choice(words), rng.choice(words), i, ext)
    open(os.path.join(d, name), "wb").close()
