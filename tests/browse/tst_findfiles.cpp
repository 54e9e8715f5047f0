// The document list scan on small trees: order, masks, side files, hidden folders,
// links, the filter, and the command line that prints the same list.
#include "browse/CaseFold.h"
#include "browse/UnitFindFiles.h"
#include "platform/Cp1251.h"
#include "tests/common/TestDir.h"

#include <QProcess>

#include <functional>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Links = QList<QPair<QString, QString>>;  // link -> target, both relative to the tree
// Lets the pairs travel in a QVariant, as the test table's columns do. The alias also keeps the
// comma between the pair's types out of the macro, which would take it for a second argument.
Q_DECLARE_METATYPE(Links)

class TestFindFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitExtensionList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("masks");
        QTest::newRow("trailing semicolon") << "*.pdf;*.djvu;" << QStringList{"*.pdf", "*.djvu"};
        // An empty entry between two semicolons is kept, while the one after a final semicolon is
        // dropped. The scan can take the empty mask, as it matches no file.
        QTest::newRow("empty middle") << "*.pdf;;*.djvu" << QStringList{"*.pdf", "", "*.djvu"};
        // Blanks alone give no mask at all, not one empty mask.
        QTest::newRow("empty") << "   " << QStringList{};
        QTest::newRow("one, blanks around") << "  *.pdf  " << QStringList{"*.pdf"};
    }
    void splitExtensionList() {
        QFETCH(QString, text);
        QFETCH(QStringList, masks);
        QCOMPARE(SplitExtensionList(text), masks);
    }

    void scan_data() {
        // Under docs/: a name ending in "/" is a folder, one beginning with "|" a named
        // pipe, one beginning with "1251:" a name written in Windows-1251 bytes.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<Links>("links");
        QTest::addColumn<QString>("masks");
        QTest::addColumn<bool>("subdirs");
        QTest::addColumn<QStringList>("expected");

        // The mask comes first in the order: both .pdf files precede a.djvu, although "a" sorts
        // before "b".
        QTest::newRow("grouped by mask") << QStringList{"b.pdf", "a.djvu", "c.pdf"} << Links{}
                                         << "*.pdf;*.djvu" << false
                                         << QStringList{"/b.pdf", "/c.pdf", "/a.djvu"};
        // Names equal but for case fall back to their character codes: "B" (0x42) comes before "b"
        // (0x62).
        QTest::newRow("sorted ignoring case")
            << QStringList{"c.PDF", "B.pdf", "a.pdf", "b.pdf"} << Links{} << "*.pdf" << false
            << QStringList{"/a.pdf", "/B.pdf", "/b.pdf", "/c.PDF"};
        // A folder's own files come first, then its subfolders, each finished before the next
        // begins. Ignoring case the folders run s1, S1a, s2; by bytes S1a would lead.
        QTest::newRow("depth first")
            << QStringList{"x.pdf", "s1/y.pdf", "s1/t/z.pdf", "s2/w.pdf", "S1a/v.pdf"} << Links{}
            << "*.pdf" << true
            << QStringList{"/x.pdf", "/s1/y.pdf", "/s1/t/z.pdf", "/S1a/v.pdf", "/s2/w.pdf"};
        QTest::newRow("subfolders off") << QStringList{"x.pdf", "s1/y.pdf"} << Links{} << "*.pdf"
                                        << false << QStringList{"/x.pdf"};
        // Each mask makes its own pass over the names and repeats are not removed, so a file that
        // meets two masks is listed twice.
        QTest::newRow("two masks, one file twice")
            << QStringList{"a.pdf"} << Links{} << "*.pdf;*.PDF" << false
            << QStringList{"/a.pdf", "/a.pdf"};
        // A mask has to match the name from end to end; "pdf" is not taken as an extension or a
        // fragment.
        QTest::newRow("mask is a whole pattern")
            << QStringList{"pdf", "a.pdf", "xpdf"} << Links{} << "pdf" << false
            << QStringList{"/pdf"};
        // A * or ? in a file name is an ordinary character. The first mask takes all three names;
        // the second takes the two with a single character before ".pdf", making five entries.
        QTest::newRow("wildcards held by the names themselves")
            << QStringList{"*a.pdf", "?.pdf", "b.pdf"} << Links{} << "*.pdf;?.pdf" << false
            << QStringList{"/*a.pdf", "/?.pdf", "/b.pdf", "/?.pdf", "/b.pdf"};
        QTest::newRow("question mark") << QStringList{"a1.djvu", "a22.djvu"} << Links{}
                                       << "a?.DJVU" << false << QStringList{"/a1.djvu"};
        // By character code the capital К (U+041A) would precede the small д (U+0434); with case
        // folded, д comes first.
        QTest::newRow("Cyrillic, case ignored")
            << QStringList{"Книга.ПДФ", "другая.пдф"} << Links{} << "*.пдф" << false
            << QStringList{"/другая.пдф", "/Книга.ПДФ"};
        // Letter case as the toolkit folds it, one character for one: the Kelvin sign is
        // a "k" and the long s an "s", the sharp s and its capital stay themselves.
        QTest::newRow("letters that fold into ASCII")
            << QStringList{"\u212Aelvin.pdf", "kelvin.pdf", "Kelvin.pdf", "\u017Fun.pdf", "sun.pdf", "Sun.PDF",
                           "\u1E9Ee.pdf", "\u00DFe.pdf", "sse.pdf"}
            << Links{} << "K*.pdf;S*.PDF" << false
            << QStringList{"/Kelvin.pdf", "/kelvin.pdf", "/\u212Aelvin.pdf", "/sse.pdf", "/Sun.PDF", "/sun.pdf",
                           "/\u017Fun.pdf"};
        QTest::newRow("dotted capital I and the sigmas")
            << QStringList{"\u0130stanbul.djvu", "istanbul.djvu", "Istanbul.djvu", "\u03A3\u03BF\u03C6.djvu",
                           "\u03C3\u03BF\u03C6.djvu", "\u03C2x.djvu", "\u03C3a.djvu"}
            << Links{} << "*.djvu" << false
            << QStringList{"/Istanbul.djvu", "/istanbul.djvu", "/\u0130stanbul.djvu", "/\u03C3a.djvu", "/\u03C2x.djvu",
                           "/\u03A3\u03BF\u03C6.djvu", "/\u03C3\u03BF\u03C6.djvu"};
        // Compared as UTF-16, a character beyond the first plane sorts before U+FFA0.
        QTest::newRow("characters beyond the first plane")
            << QStringList{"\U00010400a.pdf", "\U00010428b.pdf", "\U0001F600.pdf", "zz.pdf", "\uFFA0.pdf"} << Links{}
            << "*.pdf;\U00010428*" << false
            << QStringList{"/zz.pdf", "/\U00010400a.pdf", "/\U00010428b.pdf", "/\U0001F600.pdf", "/\uFFA0.pdf",
                           "/\U00010400a.pdf", "/\U00010428b.pdf"};
        // Masks and order work on the decoded text, whichever encoding a name is stored in. The
        // three masks give two, two and four entries; АБВ.PDF meets none of them.
        QTest::newRow("Windows-1251 names among UTF-8 ones, Cyrillic masks")
            << QStringList{"1251:Книга.pdf", "книга2.pdf", "1251:АБВ.PDF", "1251:книжка.djvu", "Книги.djvu"}
            << Links{} << "?нига*.pdf;*.djvu;к*" << false
            << QStringList{"/Книга.pdf", "/книга2.pdf", "/Книги.djvu", "/книжка.djvu",
                           "/Книга.pdf", "/книга2.pdf", "/Книги.djvu", "/книжка.djvu"};
        QTest::newRow("side files ending in letters that fold into theirs")
            << QStringList{"a.pdf.NameBoo\u212A", "a.pdf.I\u017FBN", "a.pdf", "b.pdf.\u0130nfo", "1251:в.pdf.TXT"}
            << Links{} << "*" << false << QStringList{"/a.pdf", "/b.pdf.\u0130nfo"};
        // A name's leading byte-order mark is no part of its text, as the toolkit reads it.
        QTest::newRow("a name beginning with a byte-order mark")
            << QStringList{QChar(0xFEFF) + QString("b.pdf"), "a.pdf", "c.pdf"} << Links{} << "*.PDF" << false
            << QStringList{"/a.pdf", "/\uFEFFb.pdf", "/c.pdf"};
        // The mask * would take every name here; the side-file endings are ruled out apart from
        // it. The ending counts only at the end and with its dot, so "book.info.pdf" and plain
        // "txt" remain.
        QTest::newRow("side files never listed")
            << QStringList{"a.txt", "book.pdf.info", "book.info.pdf", "x.isbn", "y.NAMEBOOK",
                           "z.TXT", "txt"}
            << Links{} << "*" << false << QStringList{"/book.info.pdf", "/txt"};
        // A leading dot hides a folder with all it holds: b.pdf has an ordinary name but lies
        // under ".x".
        QTest::newRow("hidden files and dot folders")
            << QStringList{".h.pdf", ".hidden-by-dot/a.pdf", "s/.x/b.pdf", "s/c.pdf"} << Links{}
            << "*.pdf" << true << QStringList{"/s/c.pdf"};
        QTest::newRow("empty mask entries") << QStringList{"a.pdf"} << Links{} << ";; ;" << true
                                            << QStringList{};
        // Both links lead back to a folder the walk is already inside. Following them would list
        // the same files again under ever longer paths.
        QTest::newRow("link cycle ends")
            << QStringList{"a.pdf", "s/b.pdf"} << Links{{"docs/s/loop", "docs"}, {"docs/s/self", "docs/s"}}
            << "*.pdf" << true << QStringList{"/a.pdf", "/s/b.pdf"};
        // The link leads to the folder that holds docs. Followed, it would add /up/out.pdf, and
        // docs itself once more below it.
        QTest::newRow("link to a parent is not followed")
            << QStringList{"a.pdf", "../out.pdf"} << Links{{"docs/up", "."}} << "*.pdf" << true
            << QStringList{"/a.pdf"};
        QTest::newRow("a folder and a pipe named like documents")
            << QStringList{"a.pdf/", "|b.pdf", "c.pdf"} << Links{} << "*.pdf" << false << QStringList{"/c.pdf"};
        // A mask applies to files alone. The folder a.pdf is entered like any other, so its
        // document comes after c.pdf, a file of the outer folder.
        QTest::newRow("a folder named like a document is walked, not listed")
            << QStringList{"a.pdf/in.pdf", "|b.pdf", "c.pdf"} << Links{} << "*.pdf" << true
            << QStringList{"/c.pdf", "/a.pdf/in.pdf"};
        QTest::newRow("a link to a pipe")
            << QStringList{"|../p", "c.pdf"} << Links{{"docs/l.pdf", "p"}} << "*" << false << QStringList{"/c.pdf"};
        // Links out of the tree are followed, and entries carry the link's path, not the target's:
        // /lnk/o.pdf and /l.pdf are the same file. A link without a target is left out.
        QTest::newRow("links to a folder and a file elsewhere")
            << QStringList{"a.pdf", "../other/o.pdf"}
            << Links{{"docs/lnk", "other"}, {"docs/l.pdf", "other/o.pdf"}, {"docs/dead.pdf", "none"}}
            << "*.pdf" << true << QStringList{"/a.pdf", "/l.pdf", "/lnk/o.pdf"};
    }
    void scan() {
        QFETCH(QStringList, files);
        QFETCH(Links, links);
        QFETCH(QString, masks);
        QFETCH(bool, subdirs);
        QFETCH(QStringList, expected);
        TestDir t;
        t.dir("docs");
        for (const QString &f : files) {
            if (f.endsWith('/'))
                t.dir("docs/" + f.chopped(1));
            else if (f.startsWith('|'))
                QCOMPARE(mkfifo(QFile::encodeName(t.dir("docs") + '/' + f.mid(1)).constData(), 0600), 0);
            else if (f.startsWith("1251:"))
                QVERIFY(close(creat((QFile::encodeName(t.dir("docs")) + '/' + Cp1251::EncodeText(f.mid(5))).constData(),
                                    0600)) == 0);
            else
                t.file("docs/" + f);
        }
        for (const auto &l : links) {
            // QFile::link takes the target first and the link's name second, the reverse of the
            // pair. The target need not exist, which is how the dead link is made.
            QVERIFY(QFile::link(t(l.second), t(l.first)));
        }
        ScanRequest r;
        r.dir = t("docs");
        r.masks = masks;
        r.subdirs = subdirs;
        QCOMPARE(ScanDocuments(r), expected);
        // The folder typed with a trailing separator gives the same entries.
        r.dir = t("docs/");
        QCOMPARE(ScanDocuments(r), expected);
        // The command line prints the same list, through its own start's walk.
        QProcess p;
        // TOMESIFTER_CLI has to hold the path of the command-line program when the tests run.
        // Passing the arguments as a list keeps masks such as "*" and ";" away from any shell.
        p.start(qEnvironmentVariable("TOMESIFTER_CLI"),
                QStringList{"scan", t("docs"), masks} + (subdirs ? QStringList{"--subdirs"} : QStringList{}));
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        // An empty list prints nothing, not even a line break, and still exits with 0.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), expected.isEmpty() ? QString() : expected.join('\n') + '\n');
    }

    // The walk's letter case and blanks, which it carries without the toolkit, are the
    // toolkit's for every character.
    void caseFoldIsTheToolkits() {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            // Goes through every code point, surrogates included. The first mismatch ends the test
            // and names the character in hex.
            if (CaseFold::Fold(c) != QChar::toCaseFolded(c))
                QFAIL(qPrintable(QString::number(uint(c), 16)));
            // QChar holds a single 16-bit unit, so blanks can be compared up to 0xFFFF and no
            // further.
            if (c <= 0xFFFF && CaseFold::IsSpace(c) != QChar(char16_t(c)).isSpace())
                QFAIL(qPrintable(QString::number(uint(c), 16)));
        }
    }

    // A tree of some hundred folders, walked by several threads at once: the list is
    // the one walk's, by mask, each folder's files before its subfolders', names in
    // order ignoring case (the names' byte order is another).
    void manyFoldersInOrder() {
        const QStringList names{"b", "A", "c", "D", "a0", "B1"};  // ignoring case: A a0 b B1 c D
        const QStringList order{"A", "a0", "b", "B1", "c", "D"};
        TestDir t;
        QStringList pdfs, djvus;
        // Fills one folder and, above the third level, makes its six subfolders in unsorted order.
        // The whole tree has 1 + 6 + 36 + 216 = 259 folders.
        std::function<void(const QString &, int)> make = [&](const QString &folder, int depth) {
            t.file("docs" + folder + "Y.djvu");
            t.file("docs" + folder + "x.pdf");
            t.file("docs" + folder + "w.PDF");
            if (depth < 3)
                for (const QString &n : names)
                    t.dir("docs" + folder + n);
        };
        // Builds the tree and the expected lists together, going down in the order the scan should
        // give. The two masks have separate lists because all .pdf entries of the tree precede the
        // first .djvu one.
        std::function<void(const QString &, int)> walk = [&](const QString &folder, int depth) {
            make(folder, depth);
            pdfs << folder + "w.PDF" << folder + "x.pdf";
            djvus << folder + "Y.djvu";
            if (depth < 3)
                for (const QString &n : order)
                    walk(folder + n + "/", depth + 1);
        };
        walk("/", 0);
        ScanRequest r{t("docs"), "*.pdf;*.djvu", true, false, {}};
        // 259 folders give 518 .pdf entries followed by 259 .djvu ones. A result put together as
        // the threads finish, not in folder order, would differ here.
        QCOMPARE(ScanDocuments(r), pdfs + djvus);
    }

    void missingFolderGivesNothing() {
        ScanRequest r;
        r.dir = QStringLiteral("/nonexistent/folder/for/the/scan");
        r.masks = QStringLiteral("*");
        r.subdirs = true;
        // A folder that does not exist gives an empty list, the same as one without documents.
        QVERIFY(ScanDocuments(r).isEmpty());
    }

    void unreadableFolderContributesNothing() {
        // Permission bits do not stop root, so b.pdf would be listed and the comparison below
        // would fail.
        if (geteuid() == 0)
            QSKIP("root reads every folder");
        TestDir t;
        t.file("docs/a.pdf");
        t.file("docs/locked/b.pdf");
        // Taken away after b.pdf is in place, since nothing could be created in the folder
        // afterwards.
        QFile::setPermissions(t("docs/locked"), QFileDevice::Permissions());
        ScanRequest r{t("docs"), "*.pdf", true, false, {}};
        QCOMPARE(ScanDocuments(r), QStringList{"/a.pdf"});
        // The owner's rights come back before TestDir goes, as a folder that cannot be read or
        // entered cannot be emptied.
        QFile::setPermissions(t("docs/locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
    }

    // The filter sees the full path, upper-cased; a plain fragment means "contains".
    void filter_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty keeps all") << "" << QStringList{"/Needle.pdf", "/Shelf/hay.pdf"};
        QTest::newRow("file name, any case") << "needle" << QStringList{"/Needle.pdf"};
        QTest::newRow("subfolder name") << "shelf" << QStringList{"/Shelf/hay.pdf"};
        // The fragment stands in the path of the documents folder itself, so it matches whatever
        // lies below it.
        QTest::newRow("documents folder matches all")
            << "docsroot" << QStringList{"/Needle.pdf", "/Shelf/hay.pdf"};
        QTest::newRow("nothing") << "zzzq" << QStringList{};
    }
    void filter() {
        QFETCH(QString, expression);
        QFETCH(QStringList, expected);
        TestDir t;
        t.file("DocsRoot/Needle.pdf");
        t.file("DocsRoot/Shelf/hay.pdf");
        t.file("DocsRoot/Shelf/hay.pdf.info");
        // The masks name *.info outright and the empty filter lets everything through, yet
        // hay.pdf.info is in no expected list: side files stay out even when asked for.
        ScanRequest r{t("DocsRoot"), "*.pdf;*.info", true, true, expression};
        QCOMPARE(ScanDocuments(r), expected);
    }

    void groupedSize_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("123") << qint64(123) << "123";
        QTest::newRow("1234") << qint64(1234) << "1 234";
        QTest::newRow("123456") << qint64(123456) << "123 456";
        QTest::newRow("1234567") << qint64(1234567) << "1 234 567";
        // Too large for 32 bits, so the size has to stay 64-bit up to the text. Groups are counted
        // from the right, leaving a first group of one digit.
        QTest::newRow("over 4 GB") << qint64(5000000123LL) << "5 000 000 123";
    }
    void groupedSize() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(GroupedSize(bytes), text);
    }

    void commandLine() {
        TestDir t;
        t.file("docs/b.pdf");
        t.file("docs/sub/a.PDF");
        t.file("docs/sub/a.PDF.txt");
        QProcess p;
        p.start(qEnvironmentVariable("TOMESIFTER_CLI"), {"scan", t("docs"), "*.pdf;", "--subdirs"});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        // The folder's own file comes before the one in the subfolder, and a.PDF keeps its letter
        // case although the mask is in lower case.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString("/b.pdf\n/sub/a.PDF\n"));

        p.start(qEnvironmentVariable("TOMESIFTER_CLI"), {"scan", t("docs")});
        QVERIFY(p.waitForFinished());
        // Without masks the program scans nothing: it exits with 2 and writes its usage to
        // standard error, so a script reading standard output does not take it for a list.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("usage:"));
    }
};

QTEST_GUILESS_MAIN(TestFindFiles)
#include "tst_findfiles.moc"
