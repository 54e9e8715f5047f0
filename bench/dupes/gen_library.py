#!/usr/bin/env python3
"""Makes the duplicate benchmark's library: FILES files in FOLDERS folders nested up to
four deep, of book-like sizes (10 KB to 50 MB, sparse, so they take no room), and a
folder of candidates: doc.bin (SIZE MB of random bytes) and, in cands/, two copies of
it and one that differs in its last byte. Seeded, so every run makes the same files.
usage: gen_library.py TREE CANDS [FILES] [FOLDERS] [SIZE_MB]"""
import os
import random
import shutil
import sys

tree, cands = sys.argv[1], sys.argv[2]
files = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
folders = int(sys.argv[4]) if len(sys.argv) > 4 else 2000
size_mb = int(sys.argv[5]) if len(sys.argv) > 5 else 64
rng = random.Random(20261216)
words = ["book", "Книга", "manual", "журнал", "Physics", "история", "vol", "Part", "notes",
         "Algebra", "сборник", "report", "Chemistry", "lecture", "справочник"]
exts = [".pdf", ".pdf", ".djvu", ".djvu", ".epub", ".txt", ".jpg", ".zip", ".fb2"]

if not os.path.isdir(tree):
    dirs = [tree]
    os.makedirs(tree)
    while len(dirs) < folders:
        parent = rng.choice(dirs)
        if parent.count(os.sep) - tree.count(os.sep) >= 4:
            continue
        d = os.path.join(parent, "%s %d" % (rng.choice(words), len(dirs)))
        os.makedirs(d, exist_ok=True)
        dirs.append(d)
    for i in range(files):
        name = "%s %s %05d%s" % (rng.choice(words), rng.choice(words), i, rng.choice(exts))
        with open(os.path.join(dirs[i % folders], name), "wb") as f:
            f.truncate(int(10 ** rng.uniform(4, 7.7)))

if not os.path.isdir(cands):
    os.makedirs(os.path.join(cands, "cands"))
    doc = os.path.join(cands, "doc.bin")
    with open(doc, "wb") as f:
        f.write(random.Random(7).randbytes(size_mb << 20))
    shutil.copyfile(doc, os.path.join(cands, "cands", "copy 1.bin"))
    shutil.copyfile(doc, os.path.join(cands, "cands", "copy 2.bin"))
    last = os.path.join(cands, "cands", "last byte.bin")
    shutil.copyfile(doc, last)
    with open(last, "r+b") as f:
        f.seek(-1, 2)
        b = f.read(1)
        f.seek(-1, 2)
        f.write(bytes([b[0] ^ 1]))
    with open(os.path.join(cands, "unique.bin"), "wb") as f:
        f.write(b"a size no file of the library has" * 3)
