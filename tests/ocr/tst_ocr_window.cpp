// Scans recognised in the window, through the decoder's recognition helper: the ISBN
// button's hint tells of an ISBN recognised on the shown document, the next document's
// is known before it is shown, the cache spares a second recognition and a changed file
// is recognised again, the setting turns recognition off, and missing data say so once;
// a rectangle drawn on a scanned title is recognised and copied or taken as the name.
#include "decoder/RemoteDecoding.h"
#include "decoder/DecoderClient.h"
#include "names/DocumentFinder.h"
#include "names/NamesController.h"
#include "names/OcrAhead.h"
#include "names/OcrCache.h"
#include "ocr/OcrPages.h"
#include "tests/common/MainWindowFixture.h"
#include "tests/names/NamesFixture.h"
#include "tests/common/ScanFixtures.h"
#include "tests/common/TestDir.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageView.h"
#include "viewer/TextSelection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTest>
#include <QToolButton>

namespace {
const QString kPlainHint = QStringLiteral("Поиск в базе ISBN названия книги");

QImage isbnPage(const QString &isbn) { return Scans::Page({QStringLiteral("ISBN ") + isbn}, QSizeF(3, 0.5)); }
}  // namespace

class TestOcrWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void lookAheadAndCache();
    void settingAndMissingData();
    void rectangle();
    void badInput_data();
    void badInput();

private:
    // A window on the documents folder showing its first document.
    struct Window {
        TestDir home;
        MainWindowFixture f{home.path()};
        TFormTomesifter *w = f.w();
        Window(const QString &folder, const QStringList &entries) {
            EditDir(w)->setText(folder);
            ListDocuments(w, entries);
            LBFiles(w)->setCurrentRow(0);
            w->ShowCurrentDocument();
        }
        OcrAhead *ocr() const { return w->Names->Recognition(); }
        QString hint() const { return SpeedButtonShISBN(w)->toolTip(); }
    };
    TestDir m_docs;
};

void TestOcrWindow::initTestCase() {
    if (!Ocr::DataPresent(QLatin1String(Ocr::kLanguages)))
        QSKIP("no Tesseract data for rus+eng (scripts/install-deps.sh)");
    QVERIFY2(!RemoteDecoding::HelperProgram().isEmpty(), "TOMESIFTER_DECODER names no helper");
    RemoteDecoding::Start();
    QVERIFY(Scans::Pdf(m_docs("a.pdf"), {isbnPage("5-02-013850-9")}));
    const QString made = Scans::Djvu(m_docs("b.djvu"), {Scans::Page({}, QSizeF(3, 0.5)), isbnPage("0-306-40615-2")}, m_docs.dir("scratch"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QVERIFY(Scans::Pdf(m_docs("noise.pdf"), {Scans::Page({}, QSizeF(4, 2), 12, 0.2)}));
    QVERIFY(Scans::HugePdf(m_docs("huge.pdf")));
    m_docs.file("bad.pdf", "%PDF-1.4\nnot really\n");
    QVERIFY(Scans::Pdf(m_docs("title.pdf"), {Scans::Page({QStringLiteral("Лев Толстой"), QStringLiteral("ВОЙНА И МИР")},
                                                          QSizeF(4, 1.4), 20)}));
}

void TestOcrWindow::init() { QDir(OcrCache::Folder()).removeRecursively(); }

void TestOcrWindow::lookAheadAndCache() {
    const QString aHint = kPlainHint + "\nISBN в документе:\n5-02-013850-9 (стр. 1, распознано)";
    const QString bHint = kPlainHint + "\nISBN в документе:\n0-306-40615-2 (стр. 2, распознано)";
    {
        Window win(m_docs.path().chopped(1), {"/a.pdf", "/b.djvu"});
        QTRY_COMPARE_WITH_TIMEOUT(win.hint(), aHint, 30000);
        QVERIFY(!SpeedButtonShISBN(win.w)->autoRaise());
        // The next document is recognised before the user gets there: its hint is
        // there as it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(win.ocr()->Known(m_docs("b.djvu")).has_value(), 30000);
        const int pages = win.ocr()->PagesRecognised();
        win.w->NextDocument();
        QCOMPARE(win.hint(), bHint);
        QTRY_VERIFY_WITH_TIMEOUT(win.w->Names->Finder()->Done(), 15000);
        QCOMPARE(win.hint(), bHint);
        QCOMPARE(win.ocr()->PagesRecognised(), pages);
    }
    // Another run: both come from the cache, nothing is recognised.
    {
        Window win(m_docs.path().chopped(1), {"/a.pdf", "/b.djvu"});
        QTRY_COMPARE_WITH_TIMEOUT(win.hint(), aHint, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(win.ocr()->Known(m_docs("b.djvu")).has_value(), 30000);
        QCOMPARE(win.ocr()->PagesRecognised(), 0);
    }
    // A changed file is recognised again.
    QVERIFY(Scans::Pdf(m_docs("a.pdf"), {isbnPage("0-306-40615-2")}));
    {
        Window win(m_docs.path().chopped(1), {"/a.pdf"});
        QTRY_COMPARE_WITH_TIMEOUT(win.hint(), QString(bHint).replace("стр. 2", "стр. 1"), 30000);
        QCOMPARE(win.ocr()->PagesRecognised(), 1);
    }
    QVERIFY(Scans::Pdf(m_docs("a.pdf"), {isbnPage("5-02-013850-9")}));
}

void TestOcrWindow::settingAndMissingData() {
    {
        Window win(m_docs.path().chopped(1), {"/a.pdf", "/b.djvu"});
        CheckBoxOcr(win.w)->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(win.w->Names->Finder()->Done(), 15000);
        QTest::qWait(1000);
        QCOMPARE(win.hint(), kPlainHint);
        QCOMPARE(win.ocr()->PagesRecognised(), 0);
    }
    // Without the engine's data: recognition is off, and the status line says so once.
    qputenv("TESSDATA_PREFIX", QFile::encodeName(m_docs.dir("no-data")));
    Window win(m_docs.path().chopped(1), {"/a.pdf", "/b.djvu"});
    const QString note = "Распознавание сканов выключено: нет данных Tesseract для русского и английского.";
    QTRY_COMPARE_WITH_TIMEOUT(WBAll(win.w)->Note(), note, 15000);
    win.w->NextDocument();
    QTRY_VERIFY_WITH_TIMEOUT(win.w->Names->Finder()->Done(), 15000);
    QTest::qWait(200);
    QCOMPARE(WBAll(win.w)->Note(), QString());
    QCOMPARE(win.hint(), kPlainHint);
    QCOMPARE(win.ocr()->PagesRecognised(), 0);
    qunsetenv("TESSDATA_PREFIX");
}

void TestOcrWindow::rectangle() {
    Window win(m_docs.path().chopped(1), {"/title.pdf"});
    DocumentViewer *viewer = WBAll(win.w);
    viewer->resize(600, 500);
    win.w->show();
    QTRY_COMPARE_WITH_TIMEOUT(viewer->ReadyState(), 4, 15000);
    auto *pages = viewer->findChild<PageView *>();
    auto *selection = viewer->findChild<TextSelection *>();
    QVERIFY(pages && selection);
    // The page's words (none) are asked for on a press.
    const QRect page = pages->PageRect(0);
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, page.center());
    QTRY_VERIFY(selection->Knows(0));
    QVERIFY(selection->Words(0).isEmpty());
    const QPoint from(page.x() + 2, page.y() + 2), to(page.right() - 2, page.bottom() - 2);
    QTest::mousePress(pages->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(pages->viewport(), (from + to) / 2);
    QTest::mouseMove(pages->viewport(), to);
    QTest::mouseRelease(pages->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(selection->AreaPage(), 0);
    QVERIFY(selection->Recognising());
    QTRY_VERIFY_WITH_TIMEOUT(!selection->Recognising(), 30000);
    const QString text = viewer->SelectedText();
    QVERIFY2(text.contains(QStringLiteral("И МИР")) && text.contains(QStringLiteral("Толстой")), qPrintable(text));
    // Like selected text: Ctrl+C copies it, Ctrl+Enter takes it as the book's name.
    viewer->findChild<QAction *>("ActionCopyText")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    const QString name = NewBookOpenedWith([&] { viewer->findChild<QAction *>("ActionTakeName")->trigger(); });
    QVERIFY2(name.startsWith(QStringLiteral("Лев Толстой")) && name.endsWith(QStringLiteral("И МИР")), qPrintable(name));
    // A click takes the rectangle away.
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, page.center());
    QCOMPARE(selection->AreaPage(), -1);
    QCOMPARE(viewer->SelectedText(), QString());
}

// Pages that cannot be drawn, hold nothing, are noise or are huge: the helper answers,
// finds nothing, and stays within a bounded memory.
void TestOcrWindow::badInput_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("damaged") << "bad.pdf" << 0 << false;
    QTest::newRow("past the last page") << "a.pdf" << 3 << false;
    QTest::newRow("empty") << "b.djvu" << 0 << true;
    QTest::newRow("noise") << "noise.pdf" << 0 << true;
    QTest::newRow("20,000 pixels a side") << "huge.pdf" << 0 << true;
}

void TestOcrWindow::badInput() {
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(bool, drawn);
    DecoderClient *client = RemoteDecoding::OcrClient();
    QVERIFY(client);
    const RemoteDecoding::RecognisedPage got = RemoteDecoding::RecognisePage(*client, m_docs(file), page);
    QCOMPARE(got.failure, DecoderFailure::None);
    QCOMPARE(got.drawn, drawn);
    QVERIFY2(FindIsbnsInText(got.text).isEmpty(), qPrintable(got.text));
    // Its peak memory: the page drawn at no more than 40 megapixels.
    QFile status(QStringLiteral("/proc/%1/status").arg(client->Pid()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray lines = status.readAll();
    const qsizetype at = lines.indexOf("VmHWM:");
    QVERIFY(at >= 0);
    const qint64 peakKb = lines.mid(at + 6, lines.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLongLong();
    QVERIFY2(peakKb < 1024 * 1024, qPrintable(QString::number(peakKb)));
}

QTEST_MAIN(TestOcrWindow)
#include "tst_ocr_window.moc"
