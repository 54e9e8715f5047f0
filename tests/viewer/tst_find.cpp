// Find in the document: the hits among a page's words, letter case aside, and the find
// bar over the viewer stepping through them and starting again with another document.
#include "tests/common/TestDir.h"
#include "tests/viewer/TextFixtures.h"
#include "viewer/DocumentViewer.h"
#include "viewer/FindBar.h"
#include "viewer/TextFind.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

// Words of one line each of the given lines, 0.1 wide and 0.1 apart.
QList<PageWord> words(const QStringList &lines) {
    QList<PageWord> out;
    for (int l = 0; l < lines.size(); ++l) {
        const QStringList w = lines[l].split(QLatin1Char(' '));
        for (int i = 0; i < w.size(); ++i)
            out << PageWord{w[i], QRectF(0.1 + 0.2 * i, 0.1 + 0.1 * l, 0.1, 0.05), l};
    }
    return out;
}
}  // namespace

class TestFind : public QObject {
    Q_OBJECT
    TestDir m_dir;

    // The viewer on screen with the text PDF complete.
    bool showText(DocumentViewer &v) {
        v.resize(400, 600);
        v.show();
        if (!QTest::qWaitForWindowExposed(&v))
            return false;
        v.Navigate(m_dir("text.pdf"));
        return QTest::qWaitFor([&] { return v.ReadyState() == 4; });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(TextFixtures::MakeTextPdf(m_dir("text.pdf")));
        const QString djvu = TextFixtures::MakeTextDjvu(m_dir("text.djvu"), m_dir.dir("scratch"));
        QVERIFY2(djvu.isEmpty(), qPrintable(djvu));
    }

    void findInWords_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("boxes");  // of the first hit
        QTest::addColumn<double>("left");  // of its first box
        const QStringList latin{S("Alpha Beta Gamma"), S("Delta alpha")};
        QTest::newRow("Latin, case aside") << latin << S("ALPHA") << 2 << 1 << 0.1;
        QTest::newRow("within a word: its letters") << latin << S("lph") << 2 << 1 << 0.1 + 0.1 / 5;
        QTest::newRow("two words") << latin << S("beta  gamma") << 1 << 2 << 0.3;
        QTest::newRow("over a line's end") << latin << S("gamma delta") << 1 << 2 << 0.5;
        QTest::newRow("none") << latin << S("omega") << 0 << 0 << 0.0;
        const QStringList cyrillic{S("Война и мир"), S("ЁЛКА ёлка Елка")};
        QTest::newRow("Cyrillic, case aside") << cyrillic << S("ВОЙНА И МИР") << 1 << 3 << 0.1;
        QTest::newRow("Ё and ё") << cyrillic << S("Ёлка") << 2 << 1 << 0.1;
        QTest::newRow("blank text") << cyrillic << S("  ") << 0 << 0 << 0.0;
    }
    void findInWords() {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QFETCH(int, hits);
        QFETCH(int, boxes);
        QFETCH(double, left);
        const QList<QList<QRectF>> found = FindInWords(words(lines), text);
        QCOMPARE(found.size(), hits);
        if (hits) {
            QCOMPARE(found.first().size(), boxes);
            QVERIFY2(qAbs(found.first().first().left() - left) < 1e-9, qPrintable(QString::number(found.first().first().left())));
        }
    }

    // Ctrl+F, the text typed: every hit of the document, Enter and Shift+Enter round
    // them in document order.
    void barStepsThroughTheHits() {
        DocumentViewer v;
        QVERIFY(showText(v));
        QWidget *pages = v.findChild<QWidget *>("Pages");
        pages->setFocus();
        QTest::keyClick(pages, Qt::Key_F, Qt::ControlModifier);
        auto *bar = v.findChild<FindBar *>();
        QVERIFY(bar && bar->isVisible());
        auto *edit = bar->findChild<QLineEdit *>("EditFind");
        QVERIFY(edit->hasFocus());
        // "m": twice in Gamma on the first page, once in Omega on the third.
        QTest::keyClicks(edit, "M");
        QTRY_COMPARE(bar->findChild<QLabel *>("LabelFound")->text(), S("Найдено: 1 из 3"));
        QList<QPair<int, int>> seen{{bar->CurrentPage(), bar->CurrentIndex()}};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(edit, Qt::Key_Return);
            seen << qMakePair(bar->CurrentPage(), bar->CurrentIndex());
        }
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        seen << qMakePair(bar->CurrentPage(), bar->CurrentIndex());
        QCOMPARE(seen, (QList<QPair<int, int>>{{0, 0}, {0, 1}, {2, 0}, {0, 0}, {2, 0}}));
        // Escape closes the bar and takes the marks away.
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(bar->Hits().isEmpty());
        QVERIFY(v.isVisible());
    }

    // Another document ends the find in the one before; the bar open looks through it.
    void anotherDocumentFindsAnew() {
        DocumentViewer v;
        QVERIFY(showText(v));
        QTest::keyClick(v.findChild<QWidget *>("Pages"), Qt::Key_F, Qt::ControlModifier);
        auto *bar = v.findChild<FindBar *>();
        auto *found = bar->findChild<QLabel *>("LabelFound");
        QTest::keyClicks(bar->findChild<QLineEdit *>("EditFind"), "omega");
        QTRY_COMPARE(found->text(), S("Найдено: 1 из 1"));
        QCOMPARE(bar->CurrentPage(), 2);
        v.Navigate(m_dir("text.djvu"));
        QVERIFY(bar->Hits().isEmpty());
        QTRY_COMPARE(found->text(), S("Не найдено."));
        QVERIFY(bar->Hits().isEmpty());
    }
};

QTEST_MAIN(TestFind)
#include "tst_find.moc"
