// Scans recognised in the window, through the decoder's recognition helper: the ISBN
// button's hint tells of an ISBN recognised on the shown document, the next document's
// is known before it is shown, the cache spares a second recognition and a changed file
// is recognised again, the setting turns recognition off, and missing data say so once.
#include "decoder/RemoteDecoding.h"
#include "names/DocumentFinder.h"
#include "names/NamesController.h"
#include "names/OcrAhead.h"
#include "names/OcrCache.h"
#include "ocr/OcrPages.h"
#include "tests/common/MainWindowFixture.h"
#include "tests/common/ScanFixtures.h"
#include "tests/common/TestDir.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QCheckBox>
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

QTEST_MAIN(TestOcrWindow)
#include "tst_ocr_window.moc"
