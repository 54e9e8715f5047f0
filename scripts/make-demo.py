#!/usr/bin/env python3
"""Makes a demo library in a scratch folder:
    DIR/inbox    documents to sort: PDFs and DjVus, some in subfolders, some with side files
    DIR/hold     the holding folder for deleted documents
    DIR/library/Книги, DIR/library/Журналы   two root folders with some book folders
    DIR/home     the program folder: ops.txt and baza.Dir pointing at the above
    DIR/isbn.txt a small ISBN database, named in ops.txt
With --lang en the folders, files and names are English ones (for the English pictures).
With --filing the documents folder holds only the five everyday filing documents (see
filing_documents); the library is the same.
DjVu files are made from PDF pages with pdftoppm and c44 (poppler-utils, djvulibre-bin)."""
import os
import subprocess
import sys
import tempfile


def pdf_string(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def pdf_bytes(title, pages, info=None):
    """A small valid PDF with one text line per page (Helvetica, Latin text); info: the
    document information (Title, Author) when given."""
    objs = []
    kids = []
    n_pages = len(pages)
    # 1: catalog, 2: pages, 3: font, then per page: page object and content stream
    for i, text in enumerate(pages):
        page_obj = 4 + 2 * i
        kids.append(page_obj)
    objs.append(b"<< /Type /Catalog /Pages 2 0 R >>")
    objs.append(("<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % k for k in kids), n_pages)).encode())
    objs.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    for i, text in enumerate(pages):
        content_obj = 5 + 2 * i
        objs.append(("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] /Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % content_obj).encode())
        lines = [title, text]
        stream = "BT /F1 22 Tf 40 520 Td (%s) Tj 0 -40 Td /F1 14 Tf (%s) Tj ET" % tuple(
            pdf_string(l) for l in lines)
        # a frame so the page is not blank
        stream += " 2 w 20 20 380 555 re S"
        data = stream.encode("latin-1")
        objs.append(b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")
    if info:
        objs.append(("<< %s >>" % " ".join("/%s (%s)" % (k, pdf_string(v)) for k, v in info.items())).encode("latin-1"))
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objs):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    info_ref = b" /Info %d 0 R" % len(objs) if info else b""
    out += b"trailer\n<< /Size %d /Root 1 0 R%s >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, info_ref, xref)
    return bytes(out)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_djvu(path, title, pages):
    with tempfile.TemporaryDirectory() as tmp:
        pdf = os.path.join(tmp, "src.pdf")
        write(pdf, pdf_bytes(title, pages))
        subprocess.run(["pdftoppm", "-r", "60", pdf, os.path.join(tmp, "p")], check=True)
        parts = []
        for name in sorted(os.listdir(tmp)):
            if name.endswith(".ppm"):
                djvu = os.path.join(tmp, name[:-4] + ".djvu")
                subprocess.run(["c44", os.path.join(tmp, name), djvu], check=True,
                               stdout=subprocess.DEVNULL)
                parts.append(djvu)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if len(parts) == 1:
            os.replace(parts[0], path)
        else:
            subprocess.run(["djvm", "-c", path] + parts, check=True)


# The English library's names for the Russian library's.
ENGLISH = {
    "Книги": "Books",
    "Журналы": "Magazines",
    "Pushkin_=Evgenij Onegin.pdf": "Pushkin_=Eugene Onegin.pdf",
    "Радио 1985-03.pdf": "Radio 1985-03.pdf",
    "Наука и жизнь 1972-01.pdf": "Popular Science 1972-01.pdf",
    "Техника молодежи 1960-05.pdf": "Popular Mechanics 1960-05.pdf",
    "Знание-сила 1975-02.djvu": "Scientific American 1975-02.djvu",
    "Chekhov - Rasskazy.djvu": "Chekhov - Short Stories.djvu",
    "Страуструп Б. - Язык программирования C++\r\nЯзык программирования C++ (3-е изд.)\r\n":
        "Stroustrup B. - The C++ Programming Language\r\nThe C++ Programming Language (3rd ed.)\r\n",
    "Журнал Радио, 1985, №3\r\n": "Radio magazine, 1985, no. 3\r\n",
    "Пушкин А.С. - Стихотворения": "Pushkin A. - Poems",
    "Толстой Л.Н. - Война и мир": "Tolstoy L. - War and Peace",
    "Чехов А.П. - Повести": "Chekhov A. - Novellas",
    "Страуструп Б. - Язык программирования C++": "Stroustrup B. - The C++ Programming Language",
    "Радио 1984": "Radio 1984",
    "Радио 1985": "Radio 1985",
    "Радио 1986": "Radio 1986",
    "Кнут Д. - Искусство программирования. Том 2": "Knuth D. - The Art of Computer Programming. Vol. 2",
    "Кнут Д. - Искусство программирования. Том 1\r\nИскусство программирования. Том 1. Основные алгоритмы\r\n":
        "Knuth D. - The Art of Computer Programming. Vol. 1\r\n"
        "The Art of Computer Programming. Vol. 1. Fundamental Algorithms\r\n",
    "Кормен Т. - Алгоритмы. Построение и анализ.pdf": "Cormen T. - Introduction to Algorithms.pdf",
    "Язык программированя С++ Страуструп.pdf": "The C++ Programing Language Stroustrup.pdf",
    "Техника молодежи 1959": "Popular Mechanics 1959",
    "Наука и жизнь 1971": "Popular Science 1971",
    "5798901270;Язык программирования C++;Страуструп Б.;2000;991;5-7989-0127-0\r\n"
    "9785389062566;Анна Каренина;Толстой Л.Н.;2014;864;978-5-389-06256-6\r\n":
        "5798901270;The C++ Programming Language;Stroustrup B.;2000;991;5-7989-0127-0\r\n"
        "9785389062566;Anna Karenina;Tolstoy L.;2014;864;978-5-389-06256-6\r\n",
}
names = {}

# The library's book folders, by root.
BOOK_FOLDERS = ("Пушкин А.С. - Стихотворения", "Толстой Л.Н. - Война и мир", "Чехов А.П. - Повести",
                "Страуструп Б. - Язык программирования C++", "Кнут Д. - Искусство программирования. Том 2")
MAGAZINE_FOLDERS = ("Радио 1984", "Радио 1985", "Радио 1986", "Техника молодежи 1959", "Наука и жизнь 1971")


def t(text):
    """The name in the demo's language."""
    return names.get(text, text)


def other_documents(inbox):
    """The rest of the demo's documents, with the side files other tools leave."""
    books = [
        ("Pushkin_=Evgenij Onegin.pdf", "Evgenij Onegin", 3),
        ("Tolstoy - Anna Karenina (1878).pdf", "Anna Karenina", 2),
        ("scan0042.pdf", "Programmirovanie na C++", 4),
        ("Радио 1985-03.pdf", "Radio 1985 N3", 2),
        ("Наука и жизнь 1972-01.pdf", "Nauka i zhizn 1972", 2),
    ]
    # The ISBNs printed on some pages, and a document that names its own title and author.
    printed = {"scan0042.pdf": {1: "ISBN 5-7989-0127-0"},
               "Tolstoy - Anna Karenina (1878).pdf": {1: "ISBN 978-5-389-06256-6"}}
    infos = {"Tolstoy - Anna Karenina (1878).pdf": {"Title": "Anna Karenina", "Author": "Lev Tolstoy"}}
    for name, title, n in books:
        write(os.path.join(inbox, t(name)),
              pdf_bytes(title, [printed.get(name, {}).get(i, "Page %d of %d" % (i + 1, n)) for i in range(n)],
                        infos.get(name)))
    make_djvu(os.path.join(inbox, t("Chekhov - Rasskazy.djvu")), "Chekhov Rasskazy",
              ["Page 1", "Page 2"])
    write(os.path.join(inbox, t("Журналы"), t("Техника молодежи 1960-05.pdf")),
          pdf_bytes("Tekhnika molodezhi 1960", ["Page 1", "Page 2"]))
    make_djvu(os.path.join(inbox, t("Журналы"), t("Знание-сила 1975-02.djvu")), "Znanie sila 1975",
              ["Page 1"])
    # Side files that other tools leave beside documents.
    write(os.path.join(inbox, "scan0042.pdf.NameBook"),
          t("Страуструп Б. - Язык программирования C++\r\nЯзык программирования C++ (3-е изд.)\r\n").encode("utf-8"))
    write(os.path.join(inbox, "scan0042.pdf.ISBN"), b"5-7989-0127-0\r\n")
    write(os.path.join(inbox, t("Радио 1985-03.pdf") + ".info"), t("Журнал Радио, 1985, №3\r\n").encode("utf-8"))


def filing_documents(inbox):
    """The five documents a user files every day, each named by another source:
    scan0093.pdf      its ISBN, printed on its second page, is in the ISBN database; the
                      record's book has its folder, "Страуструп Б. - Язык программирования C++";
    scan0107.pdf      a ".NameBook" side file names it: volume 1 of a book whose volume 2
                      has a folder;
    "Кормен Т. - Алгоритмы. Построение и анализ.pdf"   its file name is its title;
    "Язык программированя С++ Страуструп.pdf"          its file name is, misspelt and in
                      another order, the name of the folder "Страуструп Б. - ..." (С++ with a
                      Cyrillic С, as typed in a Russian layout);
    Radio_1985_10.djvu  the tenth issue of a magazine whose year has a folder, "Радио 1985"
                      under the magazines' root, beside "Радио 1984" and "Радио 1986"."""
    write(os.path.join(inbox, "scan0093.pdf"),
          pdf_bytes("B. Stroustrup", ["Yazyk programmirovaniya C++", "ISBN 5-7989-0127-0", "Page 3"]))
    write(os.path.join(inbox, "scan0107.pdf"), pdf_bytes("D. Knuth", ["Tom 1", "Page 2"]))
    write(os.path.join(inbox, "scan0107.pdf.NameBook"),
          t("Кнут Д. - Искусство программирования. Том 1\r\n"
            "Искусство программирования. Том 1. Основные алгоритмы\r\n").encode("utf-8"))
    write(os.path.join(inbox, t("Кормен Т. - Алгоритмы. Построение и анализ.pdf")),
          pdf_bytes("T. Cormen", ["Algoritmy", "Page 2"]))
    write(os.path.join(inbox, t("Язык программированя С++ Страуструп.pdf")),
          pdf_bytes("Stroustrup", ["C++", "Page 2"]))
    make_djvu(os.path.join(inbox, "Radio_1985_10.djvu"), "Radio 1985 N10", ["Page 1", "Page 2"])


def main():
    args = sys.argv[1:]
    only_filing = "--filing" in args
    if only_filing:
        args.remove("--filing")
    if len(args) == 3 and args[1] == "--lang" and args[2] in ("ru", "en"):
        if args[2] == "en":
            names.update(ENGLISH)
        args = args[:1]
    if len(args) != 1:
        print("usage: make-demo.py DIR [--lang ru|en] [--filing]", file=sys.stderr)
        return 2
    root = os.path.abspath(args[0])
    inbox = os.path.join(root, "inbox")
    hold = os.path.join(root, "hold")
    lib1 = os.path.join(root, "library", t("Книги"))
    lib2 = os.path.join(root, "library", t("Журналы"))
    home = os.path.join(root, "home")
    for d in (inbox, hold, lib1, lib2, home):
        os.makedirs(d, exist_ok=True)

    if not only_filing:
        other_documents(inbox)
    filing_documents(inbox)

    for d in BOOK_FOLDERS:
        os.makedirs(os.path.join(lib1, t(d)), exist_ok=True)
    write(os.path.join(lib1, t("Толстой Л.Н. - Война и мир"), "voyna-i-mir-t1.pdf"),
          pdf_bytes("Voyna i mir", ["Tom 1"]))
    for d in MAGAZINE_FOLDERS:
        os.makedirs(os.path.join(lib2, t(d)), exist_ok=True)

    # A small ISBN database with the books of the ISBNs above (load it on the ISBN tab).
    isbn_db = os.path.join(root, "isbn.txt")
    write(isbn_db, t("5798901270;Язык программирования C++;Страуструп Б.;2000;991;5-7989-0127-0\r\n"
                    "9785389062566;Анна Каренина;Толстой Л.Н.;2014;864;978-5-389-06256-6\r\n").encode("utf-8"))

    ops = [
        "EditDir.Text=" + inbox,
        "EditExt.Text=*.pdf;*.djvu",
        "EDirToDel.Text=" + hold,
        "EditRazdel.Text=_=",
        "EditNBazaISBN.Text=" + isbn_db,
        "SpinEditPorog.Value=100",
        "SpinEditSleepDel.Value=200",
        "CheckBoxSubDir.Checked=1",
        "CheckBoxFindRazdInNameFile.Checked=1",
        "EditBookmarks.Text=" + os.path.join(root, "Bookmarks.txt"),
        "LastViewFile=0",
    ]
    write(os.path.join(home, "ops.txt"), ("\r\n".join(ops) + "\r\n").encode("utf-8"))
    write(os.path.join(home, "baza.Dir"), (lib1 + "\r\n" + lib2 + "\r\n").encode("utf-8"))
    write(os.path.join(home, "RestoreList.txt"), b"")
    print(home)
    return 0


if __name__ == "__main__":
    sys.exit(main())
