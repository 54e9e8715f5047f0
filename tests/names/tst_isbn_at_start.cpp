// The ISBN database the settings name, loaded as the program starts (when the ISBN tab's
// check box asks for it), and the ISBN button and F11 that wait for that load.
#include "NamesFixture.h"
#include "tests/common/Child.h"
#include "tests/common/ProgressUser.h"

#include "names/DocumentFinder.h"
#include "names/IsbnController.h"
#include "names/IsbnDatabase.h"
#include "names/NamesController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

namespace {
const QString kDocument = QStringLiteral("Книга 9785941571239.pdf");
const QByteArray kDatabase = "9785941571239;;Книга из базы;;;\n5941571232;;Другая;;;\n";

// A program folder whose settings name the documents folder, with one document that
// has an ISBN in its name, and the ISBN database: the file itself ("file"), a name
// with no file ("missing"), a folder ("folder") or none (""). The windows are made
// on demand, so that a test can first be ready for what their start does.
struct Start {
    TestDir home;
    QString database;
    std::unique_ptr<MainWindowFixture> f;
    TFormTomesifter *w = nullptr;

    Start(const QString &named, bool atStart) {
        home.file("docs/" + kDocument, "%PDF");
        if (named == "file")
            database = home.file("isbn.txt", kDatabase);
        else if (named == "missing")
            database = home("gone/isbn.txt");
        else if (named == "folder")
            database = home.dir("isbn-folder");
        home.file("ops.txt", ("EditDir.Text=" + home("docs") + "\r\nEditExt.Text=*.pdf\r\nEditNBazaISBN.Text=" +
                              database + "\r\n")
                                 .toUtf8());
        home.file("ops2.txt", atStart ? "CheckBoxIsbnAtStart.Checked=1\r\n" : "CheckBoxIsbnAtStart.Checked=0\r\n");
    }
    // The windows as the program makes them, the document shown before the program
    // runs on (as a document named on the command line is).
    void Open() {
        f = std::make_unique<MainWindowFixture>(home.path());
        w = f->w();
        w->RescanDocuments();
        LBFiles(w)->setCurrentRow(0);
        w->ShowCurrentDocument();
    }
    IsbnController *Work() const { return w->Names->IsbnWork(); }
    bool Loading() const { return Work() && Work()->Loading(); }
    bool Found() const { return w->Names->Finder() && w->Names->Finder()->Done(); }
    qsizetype Records() const { return w->Names->IsbnTables()->RecordCount(); }
};
}  // namespace

class TestIsbnAtStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void atStart_data();
    void atStart();
    void hintAfterTheLoad();
    void pressedWhileLoading_data();
    void pressedWhileLoading();
    void cancelledOnTheTab();
};

void TestIsbnAtStart::atStart_data() {
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<qsizetype>("records");
    QTest::addColumn<QString>("log");   // the ISBN tab's log line afterwards
    QTest::addColumn<QString>("more");  // its hint; "@" stands for the file's path
    QTest::newRow("box on: loaded without the button")
        << "file" << true << qsizetype(2) << "Загрузка завершена." << "";
    QTest::newRow("box off: nothing loads") << "file" << false << qsizetype(0) << "********" << "";
    QTest::newRow("no file named: nothing loads") << "" << true << qsizetype(0) << "********" << "";
    QTest::newRow("missing file: the log line says so")
        << "missing" << true << qsizetype(0) << "Нет файла базы ISBN" << "@";
    QTest::newRow("unreadable: the log line says why")
        << "folder" << true << qsizetype(0) << "Файл базы ISBN не прочитан" << "Cannot open file \"@\". *";
}

void TestIsbnAtStart::atStart() {
    QFETCH(QString, named);
    QFETCH(bool, atStart);
    QFETCH(qsizetype, records);
    QFETCH(QString, log);
    QFETCH(QString, more);
    Start start(named, atStart);
    start.Open();
    // Nothing has started before the program runs on: the window's first frame and the
    // document's first page come first.
    QVERIFY(!start.Work());
    QTest::qWait(50);
    QTRY_VERIFY(!start.Loading());
    QTRY_VERIFY_WITH_TIMEOUT(start.Found(), 15000);
    QCOMPARE(start.Records(), records);
    QCOMPARE(LabelLog(start.w)->text(), log);
    const QString hint = LabelLog(start.w)->toolTip();
    QVERIFY2(QRegularExpression::fromWildcard(more.replace('@', start.database), Qt::CaseSensitive,
                                              QRegularExpression::UnanchoredWildcardConversion)
                 .match(hint)
                 .hasMatch() &&
                 (more.isEmpty() == hint.isEmpty()),
             qPrintable(hint));
    // Nobody asked for the database yet: no message box, whatever became of it.
    QCOMPARE(start.f->ui.messages, QStringList{});
    // The load button still tells of a file it cannot read, as ever.
    if (named == "folder") {
        ButtonLoadInMem(start.w)->click();
        QTRY_VERIFY(!start.Loading());
        QCOMPARE(start.f->ui.messages.size(), 1);
    }
}

// The ISBNs that the button's hint lists are looked up in the database once it has
// loaded, also when they were found while it was loading.
void TestIsbnAtStart::hintAfterTheLoad() {
    Start start("file", true);
    std::atomic<bool> go{false};
    StepSeam::SetHook([&go](const char *step, const QByteArray &) {
        for (int i = 0; i < 1000 && !go && std::strcmp(step, "isbn lines") == 0; ++i)
            QThread::msleep(10);
    });
    start.Open();
    QSignalSpy ended(start.w->Names, &NamesController::isbnLoadEnded);
    QToolButton *button = SpeedButtonShISBN(start.w);
    QTRY_VERIFY(start.Loading());
    QTRY_VERIFY_WITH_TIMEOUT(start.Found(), 15000);
    const QString found = "Поиск в базе ISBN названия книги\nISBN в документе:\n9785941571239 (имя файла)";
    QCOMPARE(button->toolTip(), found + "\nБаза ISBN загружается...");
    go = true;
    QTRY_VERIFY(!start.Loading());
    StepSeam::SetHook(nullptr);
    QCOMPARE(button->toolTip(), found + ": Книга из базы");
    QCOMPARE(ended.size(), 1);
}

void TestIsbnAtStart::pressedWhileLoading_data() {
    QTest::addColumn<bool>("f11");      // F11 in the New-book dialog, else the strip's ISBN button
    QTest::addColumn<bool>("cancel");   // Escape in the wait
    QTest::addColumn<QString>("name");  // the New-book dialog's name afterwards, or kNotOpened
    QTest::newRow("ISBN button: acts after the load") << false << false << "Книга из базы";
    QTest::newRow("ISBN button: load cancelled, no database") << false << true << kNotOpened;
    QTest::newRow("F11: acts after the load") << true << false << "Книга из базы";
    QTest::newRow("F11: load cancelled, no database") << true << true << "typed";
}

void TestIsbnAtStart::pressedWhileLoading() {
    QFETCH(bool, f11);
    QFETCH(bool, cancel);
    QFETCH(QString, name);
    Start start("file", true);
    // The load is held at its first step until the wait is on screen; then the user
    // presses Escape, or waits.
    ProgressUser user("isbn lines", cancel);
    start.Open();
    start.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(start.w));
    QSignalSpy closed(start.w, &TFormTomesifter::closed);
    QTRY_VERIFY_WITH_TIMEOUT(start.Found(), 15000);
    QVERIFY(start.Loading());
    QGuiApplication::clipboard()->clear();
    QString seen;
    if (f11) {
        const QString opened = NewBookOpenedWith([&] { SpeedButtonNewDoc(start.w)->click(); },
                                                 [&] {
                                                     EditPoiskQ(FormNewBook)->setText("typed");
                                                     QTest::keyClick(EditPoiskQ(FormNewBook), Qt::Key_F11);
                                                     seen = EditPoiskQ(FormNewBook)->text();
                                                     // Escape closed only the wait.
                                                     QVERIFY(FormNewBook->isVisible());
                                                 });
        QVERIFY(opened != kNotOpened);
    } else {
        seen = NewBookOpenedWith([&] { SpeedButtonShISBN(start.w)->click(); });
    }
    QCOMPARE(seen, name);
    QVERIFY(user.shown());
    QVERIFY(user.busyCursor());
    QCOMPARE(user.caption().section(':', 0, 0), "Загрузка базы ISBN");
    QVERIFY(!start.Loading());
    QCOMPARE(start.Records(), cancel ? 0 : 2);
    QCOMPARE(LabelLog(start.w)->text(), cancel ? "Загрузка прервана." : "Загрузка завершена.");
    QCOMPARE(start.f->ui.beeps, cancel ? 1 : 0);
    QCOMPARE(closed.size(), 0);
    QVERIFY(!start.w->findChild<BusyProgress *>("IsbnLoadWait"));
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// The load at start is cancelled on the ISBN tab like any other: the database stays
// empty and the ISBN button acts as it does without one.
void TestIsbnAtStart::cancelledOnTheTab() {
    Start start("file", true);
    ProgressUser user("isbn lines", true, [&]() -> QWidget * {
        return start.w ? Child<BusyProgress>(start.w, "IsbnLoadProgress") : nullptr;
    });
    start.Open();
    start.w->show();
    start.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(start.w));
    PageControlAll(start.w)->setCurrentWidget(TabSheet6(start.w));
    EditPoisk(start.w)->setFocus();
    QSignalSpy closed(start.w, &TFormTomesifter::closed);
    QTRY_VERIFY(user.shown());
    QTRY_VERIFY(!start.Loading());
    QCOMPARE(LabelLog(start.w)->text(), "Загрузка прервана.");
    QCOMPARE(start.Records(), 0);
    QCOMPARE(closed.size(), 0);
    QGuiApplication::clipboard()->clear();
    QCOMPARE(NewBookOpenedWith([&] { SpeedButtonShISBN(start.w)->click(); }), kNotOpened);
    QCOMPARE(start.f->ui.beeps, 1);
}

QTEST_MAIN(TestIsbnAtStart)
#include "tst_isbn_at_start.moc"
