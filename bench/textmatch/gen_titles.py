#!/usr/bin/env python3
"""Writes a seeded list of book titles (one per line, UTF-8) mixing Russian and Latin
words: a head of common title words and a long tail of made-up, inflected words, drawn
with Zipf-like frequencies, with authors, years, volumes and editions here and there.

usage: gen_titles.py COUNT OUT_FILE"""
import bisect
import random
import sys

RU_HEAD = """программирование основы введение в и на для по с теория практика язык языке
руководство справочник самоучитель учебник пособие курс алгоритмы структуры данных
системы сети компьютерные математика математический анализ физика химия история россии
мира война мир жизнь искусство музыка литература философия психология экономика
управление проектирование разработка приложений базы безопасность информационная
технологии методы задачи решения сборник энциклопедия словарь русский английский
грамматика полный краткий новый современный практическое профессиональное эффективное
электроника схемы радио электротехника механика квантовая теоретическая общая высшая
линейная алгебра геометрия дифференциальные уравнения вероятностей статистика машинное
обучение нейронные искусственный интеллект операционные архитектура компьютера
микроконтроллеры программ начинающих профессионалов чайников примерах задачах
упражнениях издание том часть книга записки рассказы повести роман стихи сказки
приключения путешествие тайна остров город дом сад лес море земля небо звезды солнце
время люди человек дети воспитание здоровье медицина анатомия биология генетика
эволюция экология география атлас туризм кулинария рецепты ремонт строительство
автомобиль устройство эксплуатация обслуживание бизнес маркетинг менеджмент финансы
бухгалтерский учет право кодекс комментарий политика общество культура религия мифы
легенды""".split()
EN_HEAD = """programming introduction to the of and in for with a guide handbook reference
complete practical modern advanced beginning learning essential design patterns
algorithms data structures systems networks computer science mathematics analysis
physics theory applications principles fundamentals engineering software architecture
development web database security machine deep neural artificial intelligence linux
windows unix python java c++ javascript rust go haskell lisp perl qt gui c# sql cookbook
recipes action edition second third volume art history world war life music language
english grammar dictionary encyclopedia statistics probability linear algebra calculus
geometry differential equations quantum mechanics electronics circuits signal processing
operating compilers graphics games business management economics finance marketing
psychology philosophy biology chemistry medicine unleashed bible dummies nutshell pocket
mastering professional expert effective clean code pragmatic programmer refactoring
testing agile project cloud distributed concurrent parallel embedded microcontrollers
arduino raspberry pi digital photography drawing""".split()

RU_CONS = "бвгджзклмнпрстфхцчшщ"
RU_VOW = "аеиоуыяюэ"
RU_END = ["", "а", "ы", "ов", "ие", "ия", "ий", "ая", "ое", "ых", "ами", "ому", "ей", "ность", "ение"]
EN_CONS = "bcdfghklmnprstvwz"
EN_VOW = "aeiou"
EN_END = ["", "s", "ing", "ion", "er", "ed", "ics", "ity"]


def made_up(rng, cons, vows, lo, hi):
    return "".join(rng.choice(cons) + rng.choice(vows) for _ in range(rng.randint(lo, hi)))


class Zipf:
    def __init__(self, rng, words):
        self.rng, self.words, self.cum, total = rng, words, [], 0.0
        for rank in range(len(words)):
            total += 1.0 / (rank + 8)
            self.cum.append(total)

    def pick(self):
        return self.words[bisect.bisect(self.cum, self.rng.random() * self.cum[-1])]


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(20261215)
    ru = Zipf(rng, RU_HEAD + [made_up(rng, RU_CONS, RU_VOW, 1, 4) for _ in range(30000)])
    en = Zipf(rng, EN_HEAD + [made_up(rng, EN_CONS, EN_VOW, 1, 3) for _ in range(10000)])
    surnames = [made_up(rng, RU_CONS, RU_VOW, 1, 3).capitalize() + rng.choice(["ов", "ев", "ин", "ский"])
                for _ in range(5000)]

    def ru_word():
        w = ru.pick()
        return w + rng.choice(RU_END) if w not in RU_HEAD else w

    def en_word():
        w = en.pick()
        return w + rng.choice(EN_END) if w not in EN_HEAD else w

    with open(out, "w", encoding="utf-8") as f:
        for _ in range(count):
            kind = rng.random()
            n = rng.randint(2, 10)
            if kind < 0.65:
                words = [ru_word() for _ in range(n)]
            elif kind < 0.85:
                words = [en_word() for _ in range(n)]
            else:  # Russian with Latin terms
                words = [en_word() if rng.random() < 0.3 else ru_word() for _ in range(n)]
            words[0] = words[0].capitalize()
            title = " ".join(words)
            if rng.random() < 0.3:
                title = "%s %s.%s. - %s" % (rng.choice(surnames), rng.choice("АБВГДЕИКЛМНОПРСТ"),
                                           rng.choice("АБВГДЕИКЛМНОПРСТ"), title)
            r = rng.random()
            if r < 0.15:
                title += " (%d)" % rng.randint(1950, 2024)
            elif r < 0.25:
                title += ". %d-е изд." % rng.randint(2, 9)
            elif r < 0.32:
                title += ", том %d" % rng.randint(1, 12)
            f.write(title + "\n")


main()
