#!/usr/bin/env python3
"""Writes a seeded ISBN database for the benchmarks: one book a line,
KEYS;TEXT2;TEXT1;YEAR;PAGES;PRINTED-ISBN in UTF-8, Russian and Latin titles, one to
three keys a line, and a share of malformed lines (few or many separators, empty
lines, blank_name values, hyphenated keys, a lone comma in the keys).

usage: gen_isbn_db.py OUT [LINES] [SEED]"""
import random
import sys

RU = ("война мир история россии программирование язык физика математика химия "
      "основы теория практика руководство справочник учебник пособие курс лекций "
      "введение анализ алгоритмы структуры данных сети системы базы проектирование "
      "искусство литература повесть рассказы стихи роман приключения путешествие "
      "экономика право философия психология медицина биология география атлас "
      "словарь энциклопедия журнал сборник задач решения методы модели").split()
LAT = ("the art of computer programming history world introduction to algorithms "
       "data structures networks systems design patterns theory practice guide "
       "handbook physics mathematics chemistry biology economics law philosophy "
       "modern classic advanced essential complete reference manual volume").split()
AUTH_RU = "Иванов Петров Сидоров Кузнецов Смирнов Попов Васильев Соколов Михайлов Новиков".split()
AUTH_LAT = "Knuth Cormen Tanenbaum Stroustrup Sedgewick Kernighan Ritchie Feynman Landau Hawking".split()


def isbn(rng):
    if rng.random() < 0.5:
        body = "978" + "".join(rng.choice("0123456789") for _ in range(10))
    else:
        body = "".join(rng.choice("0123456789") for _ in range(9))
        body += rng.choice("0123456789X")
    if rng.random() < 0.03:
        body = body.lower()
    return body


def printed(key):
    if len(key) == 13:
        return "%s-%s-%s-%s-%s" % (key[:3], key[3], key[4:7], key[7:12], key[12])
    return "%s-%s-%s-%s" % (key[0], key[1:4], key[4:9], key[9])


def title(rng):
    words = RU if rng.random() < 0.6 else LAT
    n = rng.randint(3, 9)
    t = " ".join(rng.choice(words) for _ in range(n))
    return t[0].upper() + t[1:]


def author(rng):
    names = AUTH_RU if rng.random() < 0.6 else AUTH_LAT
    k = rng.randint(1, 3)
    return ", ".join(rng.choice(names) + " " + rng.choice("АБВГДЕЖЗИКЛМН") + "." for _ in range(k))


def line(rng):
    keys = [isbn(rng) for _ in range(rng.randint(1, 3))]
    fields = [",".join(keys), title(rng), author(rng), str(rng.randint(1950, 2024)),
              str(rng.randint(48, 1200)), printed(keys[0])]
    if rng.random() < 0.05:
        fields[rng.randint(1, 5)] = rng.choice(["blank_name", "BLANK_NAME", ""])
    x = rng.random()
    if x < 0.003:
        return ""
    if x < 0.006:
        return title(rng)                                  # no separator
    if x < 0.010:
        return ";".join(fields[: rng.randint(2, 5)])       # too few separators
    if x < 0.013:
        return ";".join(fields) + ";" + title(rng)         # too many
    if x < 0.016:
        fields[0] = printed(keys[0])                       # hyphenated key
    elif x < 0.018:
        fields[0] = fields[0] + ","                        # comma at the end
    return ";".join(fields)


def main():
    out = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20240607
    rng = random.Random(seed)
    with open(out, "w", encoding="utf-8", newline="") as f:
        buf = []
        for i in range(lines):
            buf.append(line(rng))
            if len(buf) == 10000:
                f.write("\r\n".join(buf) + "\r\n")
                buf = []
        if buf:
            f.write("\r\n".join(buf) + "\r\n")


if __name__ == "__main__":
    main()
