// Selecting text on the viewer's pages: words where the page draws them, drags over
// words, lines and pages without text, double and triple clicks, copy, the name keys.
#include "tests/common/TestDir.h"
#include "tests/viewer/TextFixtures.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageView.h"
#include "viewer/TextSelection.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

using namespace TextFixtures;

namespace {
// Drives a real viewer window with synthetic mouse and key events and checks what text selection
// yields. The fixture documents are made once, and each test then opens one in its own viewer
// through show(), which returns only when the viewer is complete and the page's words are known.
// at() turns a word into a viewport point, drag() or direct mouse events select from it, and the
// result is read from the viewer's selected text, its note, the clipboard or its signals. Points
// depend on scroll position and window size, so they must be taken after the last change to
// either.
QString S(const char *s) { return QString::fromUtf8(s); }
}  // namespace

class TestSelection : public QObject {
    Q_OBJECT
    TestDir m_dir;

    // Both pointers are set together at the very end of show(), so a null text means that some
    // step before it failed or timed out. Callers test text alone before using either one. The
    // objects belong to the viewer and must not outlive it.
    struct Shown {
        PageView *pages = nullptr;
        TextSelection *text = nullptr;
    };
    // The viewer on screen, 400 x 600, the file complete and the words of page
    // (from 0) come.
    Shown show(DocumentViewer &v, const QString &file, int page) {
        Shown s;
        v.resize(400, 600);
        v.show();
        if (!QTest::qWaitForWindowExposed(&v))
            return s;
        v.Navigate(m_dir(file));
        if (!QTest::qWaitFor([&] { return v.ReadyState() == 4; }))
            return s;
        // Looked up only once the document is complete. A missing widget, or one of another type
        // under that name, gives null and ends in the empty result below.
        auto *pages = dynamic_cast<PageView *>(v.findChild<QWidget *>("Pages"));
        auto *text = v.findChild<TextSelection *>();
        if (!pages || !text)
            return s;
        // PageRect() is relative to the viewport, so the current scroll value is added to get the
        // page's place in the whole document. With the bar at 100 and the page's top at 500, the
        // new value is 600, which brings that top to the view's upper edge.
        pages->verticalScrollBar()->setValue(pages->PageRect(page).top() + pages->verticalScrollBar()->value());
        pages->setFocus();
        // The wait also ends when the page is not among the visible ones, since its words may then
        // not come unasked; the click below covers that case.
        if (!QTest::qWaitFor([&] { return text->Knows(page) || (!pages->VisiblePages().contains(page)); }))
            return s;
        if (!text->Knows(page))  // asked for on a press
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->PageRect(page).center());
        // Needed after the click, because the words arrive while events are processed and at()
        // would otherwise find nothing.
        if (!QTest::qWaitFor([&] { return text->Knows(page); }))
            return s;
        s.pages = pages;
        s.text = text;
        return s;
    }
    // The middle of a word in the viewport; a point of the page's middle for "".
    static QPoint at(const Shown &s, int page, const QString &word) {
        // Word boxes are fractions of the page, so scaling by the page's rectangle gives the right
        // point at any zoom. A page at x 10 and 380 wide with a word centred at 0.5 gives 10 + 190
        // = 200. The first word with equal text wins.
        const QRect r = s.pages->PageRect(page);
        for (const PageWord &w : s.text->Words(page))
            if (w.text == word)
                return QPoint(r.x() + int(w.box.center().x() * r.width()), r.y() + int(w.box.center().y() * r.height()));
        // A word that is not found gives (-1, -1), which dragSelects checks for before it uses the
        // point.
        return word.isEmpty() ? r.center() : QPoint(-1, -1);
    }
    static void drag(QWidget *viewport, const QPoint &from, const QPoint &to) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // The halfway move makes the drag arrive in two steps, so the selection has to follow the
        // pointer and not just its last position.
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(MakeTextPdf(m_dir("text.pdf")));
        QVERIFY(MakeTurnedPdf(m_dir("turned.pdf")));
        // MakeTextDjvu() returns an error text, empty on success, so a failure shows its reason in
        // the test log.
        const QString djvu = MakeTextDjvu(m_dir("text.djvu"), m_dir.dir("scratch"));
        QVERIFY2(djvu.isEmpty(), qPrintable(djvu));
    }

    // The words stand where the page shows them: boxes in fractions of the page as
    // drawn, from its top left, whatever the format keeps.
    void wordsWhereThePageDrawsThem_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QPointF>("topLeft");  // where the fixture put it
        // The largest difference allowed, as a fraction of the page. The PDF rows take the top as
        // 20 points above the baseline, an estimate, so 0.02 leaves about 17 of 842 points; the
        // DjVu boxes are known exactly, and 0.001 leaves less than one pixel of 800.
        QTest::addColumn<double>("slack");
        // The PDF's words from their baselines, 24 points high.
        QTest::newRow("pdf first") << S("text.pdf") << S("Alpha") << QPointF(72 / 595.0, (120 - 20) / 842.0) << 0.02;
        // A negative x means that the left edge is not checked. This word follows others on its
        // line, so its start depends on the widths of the glyphs before it.
        QTest::newRow("pdf third line") << S("text.pdf") << S("мир") << QPointF(-1, (240 - 20) / 842.0) << 0.02;
        QTest::newRow("djvu first") << S("text.djvu") << S("Alpha") << QPointF(50 / 600.0, 50 / 800.0) << 0.001;
        // The fractions are of the page as turned, 842 wide and 595 high, so Alpha is expected
        // near 0.825 across and 0.121 down.
        QTest::newRow("pdf page turned by /Rotate") << S("turned.pdf") << S("Alpha") << QPointF(695 / 842.0, 72 / 595.0) << 0.01;
        QTest::newRow("djvu second line") << S("text.djvu") << S("Epsilon") << QPointF(150 / 600.0, 150 / 800.0) << 0.001;
    }
    void wordsWhereThePageDrawsThem() {
        QFETCH(QString, file);
        QFETCH(QString, word);
        QFETCH(QPointF, topLeft);
        QFETCH(double, slack);
        DocumentViewer v;
        const Shown s = show(v, file, 0);
        QVERIFY(s.text);
        QStringList texts;
        QRectF box;
        for (const PageWord &w : s.text->Words(0)) {
            texts << w.text;
            if (w.text == word)
                box = w.box;
        }
        // A null box means that the word was not found; the message then lists the words that
        // were.
        QVERIFY2(!box.isNull(), qPrintable(texts.join(QLatin1Char(' '))));
        if (topLeft.x() >= 0)
            QVERIFY2(qAbs(box.left() - topLeft.x()) < slack, qPrintable(QString::number(box.left())));
        QVERIFY2(qAbs(box.top() - topLeft.y()) < slack, qPrintable(QString::number(box.top())));
        // In reading order, line by line.
        if (file != QLatin1String("turned.pdf"))
            QCOMPARE(texts.join(QLatin1Char(' ')), QStringLiteral("Alpha Beta Gamma Delta Epsilon Война и мир"));
    }

    void dragSelects_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("toPage");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        // Both formats must give the same text: words on one line joined by a space, lines by a
        // line break, in reading order even when dragged backwards.
        for (const char *file : {"text.pdf", "text.djvu"}) {
            const QByteArray f(file);
            QTest::newRow(f + ": two words") << S(file) << 0 << S("Alpha") << 0 << S("Beta") << S("Alpha Beta") << S("");
            QTest::newRow(f + ": two lines") << S(file) << 0 << S("Beta") << 0 << S("Delta") << S("Beta Gamma\nDelta") << S("");
            QTest::newRow(f + ": backwards") << S(file) << 0 << S("Delta") << 0 << S("Beta") << S("Beta Gamma\nDelta") << S("");
            QTest::newRow(f + ": Cyrillic") << S(file) << 0 << S("и") << 0 << S("мир") << S("и мир") << S("");
            // Empty words make at() return the page's middle for both ends. Nothing gets selected,
            // and the note has to say why.
            QTest::newRow(f + ": page without text") << S(file) << 1 << S("") << 1 << S("") << S("")
                                                     << S("На странице нет текста.");
        }
        // The page in the middle adds nothing to the text, not even an empty line.
        QTest::newRow("across a page without text")
            << S("text.pdf") << 0 << S("Epsilon") << 2 << S("Omega") << S("Epsilon\nВойна и мир\nOmega") << S("");
    }
    void dragSelects() {
        QFETCH(QString, file);
        QFETCH(int, fromPage);
        QFETCH(QString, from);
        QFETCH(int, toPage);
        QFETCH(QString, to);
        QFETCH(QString, text);
        QFETCH(QString, note);
        DocumentViewer v;
        const Shown s = show(v, file, fromPage);
        QVERIFY(s.text);
        // Text left by an earlier row could otherwise pass for this row's copy.
        QApplication::clipboard()->clear();
        const QPoint a = at(s, fromPage, from);
        if (toPage != fromPage) {
            // Both pages in view: the page between them is short enough here.
            v.resize(400, 2400);
            QVERIFY(QTest::qWaitFor([&] { return s.text->Knows(toPage); }));
        }
        // Taken after the resize, which can move the pages. The start is computed again for the
        // drag for the same reason; the earlier point a serves just to show that the word exists.
        const QPoint b = at(s, toPage, to);
        QVERIFY(a.x() >= 0 && b.x() >= 0);
        drag(s.pages->viewport(), at(s, fromPage, from), b);
        QCOMPARE(v.SelectedText(), text);
        QTRY_COMPARE(v.Note(), note);
        // The primary selection exists on some platforms only, such as X11, and is filled by
        // selecting alone, before any copy.
        if (QApplication::clipboard()->supportsSelection())
            QCOMPARE(QApplication::clipboard()->text(QClipboard::Selection), text);
        QTest::keyClick(s.pages, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text);
    }

    // A drag held below the view scrolls on, the selection growing to the last page.
    void dragBeyondTheViewScrolls() {
        DocumentViewer v;
        const Shown s = show(v, QStringLiteral("text.pdf"), 0);
        QVERIFY(s.text);
        QWidget *viewport = s.pages->viewport();
        const QPoint below(viewport->width() / 2, viewport->height() + 40);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(s, 0, QStringLiteral("Epsilon")));
        // This is the single move sent. Whatever scrolls afterwards happens without further mouse
        // input, while the check below keeps events running.
        QTest::mouseMove(viewport, below);
        QTRY_VERIFY(v.SelectedText().endsWith(QStringLiteral("Omega end")));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
        // Checked after the release: the start must stay at the pressed word although its page may
        // have scrolled away, and letting go must not change the selection.
        QVERIFY(v.SelectedText().startsWith(QStringLiteral("Epsilon\nВойна и мир\n")));
    }

    // A double click takes a word, a third click right after it the word's line.
    void clicksTakeWordAndLine_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << S("text.pdf");
        QTest::newRow("djvu") << S("text.djvu");
    }
    void clicksTakeWordAndLine() {
        QFETCH(QString, file);
        DocumentViewer v;
        const Shown s = show(v, file, 0);
        QVERIFY(s.text);
        const QPoint p = at(s, 0, QStringLiteral("Epsilon"));
        QTest::mouseDClick(s.pages->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(v.SelectedText(), QStringLiteral("Epsilon"));
        // Sent at the same point right after the double click, so that it falls within the
        // double-click interval and counts as the third click.
        QTest::mousePress(s.pages->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(s.pages->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(v.SelectedText(), QStringLiteral("Delta Epsilon"));
        // A plain click later takes the selection away.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        // The wait has outlasted the interval, so this click starts anew; with an interval of 400
        // ms it lasted 450 ms.
        QTest::mouseClick(s.pages->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(v.SelectedText(), QString());
    }

    // The name keys hand the selection on; without one they say there is none.
    void nameKeys_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("append");
        QTest::newRow("Ctrl+Enter: the name") << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Shift+Enter: added to the name") << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    }
    void nameKeys() {
        QFETCH(int, modifiers);
        QFETCH(bool, append);
        DocumentViewer v;
        const Shown s = show(v, QStringLiteral("text.pdf"), 0);
        QVERIFY(s.text);
        // Both signals are watched in either row, so a key that sends the wrong one, or both,
        // fails the test.
        QSignalSpy take(&v, &DocumentViewer::takeAsName), add(&v, &DocumentViewer::appendToName);
        QTest::keyClick(s.pages, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(take.size() + add.size(), 0);
        QVERIFY(!v.Note().isEmpty());
        drag(s.pages->viewport(), at(s, 0, QStringLiteral("Beta")), at(s, 0, QStringLiteral("Delta")));
        QVERIFY(v.Note().isEmpty());
        QTest::keyClick(s.pages, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QSignalSpy &got = append ? add : take;
        QCOMPARE((append ? take : add).size(), 0);
        QCOMPARE(got.size(), 1);
        // The viewer hands the text on with its line break kept; joining the lines is left to the
        // receiver.
        QCOMPARE(got.first().first().toString(), QStringLiteral("Beta Gamma\nDelta"));
    }

    // Another document takes the words and the selection of the one before away.
    void newDocumentForgets() {
        DocumentViewer v;
        const Shown s = show(v, QStringLiteral("text.pdf"), 0);
        QVERIFY(s.text);
        drag(s.pages->viewport(), at(s, 0, QStringLiteral("Alpha")), at(s, 0, QStringLiteral("Beta")));
        QVERIFY(!v.SelectedText().isEmpty());
        v.Navigate(m_dir("text.djvu"));
        // No events are processed between Navigate() and these checks, so the old selection and
        // words must be gone by the time the call returns. The DjVu file holds the same words on
        // its first page, so comparing text later could not tell old from new.
        QCOMPARE(v.SelectedText(), QString());
        QVERIFY(!s.text->Knows(0));
    }
};

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
