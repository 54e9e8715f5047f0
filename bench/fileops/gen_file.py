#!/usr/bin/env python3
"""Writes SIZE_MB mebibytes of seeded pseudo-random bytes to OUT.

usage: gen_file.py OUT SIZE_MB [SEED]"""
import random
import sys

out, size_mb = sys.argv[1], int(sys.argv[2])
rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20240607)
with open(out, "wb") as f:
    for _ in range(size_mb):
        f.write(rng.randbytes(1 << 20))
