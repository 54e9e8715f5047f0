// The main window's name sources on the offscreen platform: name suggestions and the
// best-name dialog, the ISBN tab with its load and search cancelled, and dropped text
// (events sent to the window).
#include "NamesFixture.h"
#include "tests/common/Child.h"
#include "tests/common/NamedKeys.h"
#include "tests/common/ProgressUser.h"

#include "names/IsbnController.h"
#include "names/IsbnDatabase.h"
#include "names/NamesController.h"
#include "names/UnitBestName.h"
#include "newbook/BookName.h"
#include "newbook/UnitNewBook.h"
#include "platform/Cp1251.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

namespace {
// The name suggestions alone, with the name proposals off (the proposals have a test
// of their own).
struct Window : DocWindow {
    Window() { CheckBoxProposals(w)->setChecked(false); }
};

// No load or search of the ISBN database runs (or is left to report).
bool IsbnIdle(const TFormTomesifter *w) {
    const IsbnController *work = w->Names->IsbnWork();
    return work && !work->Loading() && !work->Searching();
}

// The texts the ISBN tab's list of found records shows, one a line.
QString FoundText(const TFormTomesifter *w) {
    const QAbstractItemModel *found = MemoPoiskISBN(w)->model();
    QStringList texts;
    for (int r = 0; found && r < found->rowCount(); ++r)
        texts << found->index(r, 0).data().toString();
    return texts.join('\n');
}

QStringList Entries() { return FormBN->Suggestions(); }

// The best-name dialog's controls.
QListWidget *NameList() { return Child<QListWidget>(FormBN, "LBName"); }
QPlainTextEdit *Memo() { return Child<QPlainTextEdit>(FormBN, "MemoName"); }
QSlider *Opacity() { return Child<QSlider>(FormBN, "TrackBarProzrach"); }
void Press(const char *button) { Child<QPushButton>(FormBN, button)->click(); }
}  // namespace

class TestNamesWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void suggestionsOnShow_data();
    void suggestionsOnShow();
    void useSuggestion_data();
    void useSuggestion();
    void bestNameDialog();
    void bestNameKeys_data();
    void bestNameKeys();
    void isbnTab();
    void isbnTabFailures();
    void isbnFoundList_data();
    void isbnFoundList();
    void isbnNoRecordRead();
    void isbnWorkCancelled_data();
    void isbnWorkCancelled();
    void drops_data();
    void drops();
};

void TestNamesWindow::suggestionsOnShow_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("no file") << false << QByteArray() << QStringList{};
    QTest::newRow("empty file") << true << QByteArray() << QStringList{};
    QTest::newRow("one line") << true << QByteArray("Война и мир\r\n") << QStringList{"Война и мир"};
    QTest::newRow("several, in file order, verbatim")
        << true << QByteArray(" b \nA<br>c\r\nz") << QStringList{" b ", "A<br>c", "z"};
    QTest::newRow("empty line is an entry") << true << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    QTest::newRow("Windows-1251") << true << Cp1251::EncodeText(QStringLiteral("Ёлка\r\nЖук"))
                                  << QStringList{"Ёлка", "Жук"};
}

void TestNamesWindow::suggestionsOnShow() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    Window win;
    // Suggestions of an earlier document, which must not survive.
    win.home.file("docs/old.pdf.NameBook", "old1\nold2\n");
    win.w->LoadNameSuggestions(win.home("docs/old.pdf"));
    QCOMPARE(Entries().size(), 2);
    QVERIFY(SpeedButtonYesNB(win.w)->isEnabled());
    Opacity()->setValue(150);
    const int beeps = win.f.ui.beeps;

    if (exists)
        win.home.file("docs/book.pdf.NameBook", bytes);
    win.w->LoadNameSuggestions(win.doc);
    QCOMPARE(Entries(), entries);
    QCOMPARE(SpeedButtonYesNB(win.w)->isEnabled(), !entries.isEmpty());
    QCOMPARE(win.f.ui.beeps - beeps, entries.isEmpty() ? 0 : 1);
    if (exists)
        QCOMPARE(FormBN->DocumentPath(), win.doc);
    QCOMPARE(Opacity()->value(), 150);  // the opacity stays as set
    QVERIFY(win.f.ui.messages.isEmpty());
}

void TestNamesWindow::useSuggestion_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("answer");  // "", ok N, dbl N, ok (the first, chosen at the start), ok none, no, close
    QTest::addColumn<QString>("name");    // the New-book dialog's name, or kNotOpened
    QTest::addColumn<QStringList>("after");
    QTest::newRow("one entry: no dialog, <br> a space")
        << QByteArray("Война<br>мир\n") << "" << "Война мир" << QStringList{"Война мир"};
    QTest::newRow("<BR> not replaced, its brackets cleaned")
        << QByteArray("Война<BR>мир\n") << "" << "Война BR мир" << QStringList{"Война<BR>мир"};
    QTest::newRow("Ok on the second") << QByteArray("a<br><br>b\nc<br>d\n") << "ok 1" << "c d"
                                      << QStringList{"a<br><br>b", "c d"};
    QTest::newRow("double click accepts") << QByteArray("a\nb\n") << "dbl 0" << "a" << QStringList{"a", "b"};
    QTest::newRow("Ok on the first, chosen at the start") << QByteArray("a\nb\n") << "ok" << "a"
                                                          << QStringList{"a", "b"};
    QTest::newRow("Ok with nothing selected") << QByteArray("a\nb\n") << "ok none" << kNotOpened
                                              << QStringList{"a", "b"};
    QTest::newRow("declined") << QByteArray("a\nb\n") << "no" << kNotOpened << QStringList{"a", "b"};
    QTest::newRow("closed by the window") << QByteArray("a\nb\n") << "close" << kNotOpened
                                          << QStringList{"a", "b"};
    QTest::newRow("empty entry opens with a blank name") << QByteArray("\nb\n") << "ok 0" << ""
                                                       << QStringList{"", "b"};
}

void TestNamesWindow::useSuggestion() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, answer);
    QFETCH(QString, name);
    QFETCH(QStringList, after);
    Window win;
    win.home.file("docs/book.pdf.NameBook", bytes);
    win.w->LoadNameSuggestions(win.doc);
    bool dialogShown = false;
    WhenShown choose(FormBN, [&] {
        dialogShown = true;
        QCOMPARE(FormBN->windowTitle(), "Выбор наилучшего имени для файла: " + win.doc);
        const QString verb = answer.section(' ', 0, 0);
        const int row = answer.section(' ', 1, 1).isEmpty() ? -1 : answer.section(' ', 1, 1).toInt();
        if (row >= 0)
            NameList()->setCurrentRow(row);
        if (answer == "ok none")
            NameList()->clearSelection();
        if (verb == "ok")
            Press("ButtonOk");
        else if (verb == "dbl")
            Q_EMIT NameList()->itemDoubleClicked(NameList()->item(row));
        else if (verb == "no")
            Press("ButtonNo");
        else
            FormBN->close();
    });
    QCOMPARE(NewBookOpenedWith([&] { SpeedButtonYesNB(win.w)->click(); }), name);
    QCOMPARE(dialogShown, !answer.isEmpty());
    QCOMPARE(Entries(), after);
}

void TestNamesWindow::bestNameDialog() {
    Window win;
    win.home.file("docs/book.pdf.NameBook", "a very long first entry\nsecond\n");
    win.w->LoadNameSuggestions(win.doc);
    {
        // A choice made once is not the answer of the next showing.
        WhenShown choose(FormBN, [] {
            NameList()->setCurrentRow(1);
            Press("ButtonOk");
        });
        QCOMPARE(NewBookOpenedWith([&] { SpeedButtonYesNB(win.w)->click(); }), "second");
    }
    {
        WhenShown closed(FormBN, [] { FormBN->close(); });
        QCOMPARE(NewBookOpenedWith([&] { SpeedButtonYesNB(win.w)->click(); }), kNotOpened);
        QVERIFY(closed.appeared());
    }
    // The first entry is chosen at the start, shown in full, the list has the focus.
    FormBN->show();
    QCOMPARE(NameList()->currentRow(), 0);
    QCOMPARE(Memo()->toPlainText(), "a very long first entry");
    QVERIFY(QTest::qWaitForWindowActive(FormBN));
    QCOMPARE(QApplication::focusWidget(), NameList());
    QTest::keyClick(NameList(), Qt::Key_Down);
    QCOMPARE(Memo()->toPlainText(), "second");
    QTest::keyClick(NameList(), Qt::Key_A);  // type-ahead moves to the first entry
    QCOMPARE(Memo()->toPlainText(), "a very long first entry");
    QTest::keyClick(NameList(), Qt::Key_Q);  // no entry begins with "aq"
    QVERIFY(Memo()->toPlainText().isEmpty());
    Press("ButtonView");
    QCOMPARE(win.f.ui.opened, QStringList{win.doc});
    QVERIFY(FormBN->isVisible());
    Opacity()->setValue(110);
    QCOMPARE(qRound(FormBN->windowOpacity() * 255), 110);
    Press("ButtonNo");
    QVERIFY(!FormBN->isVisible());
}

// Each key of the best-name window and what it does: keys that are the same in every
// keyboard layout (Ctrl with a digit gives the digit's key in a Cyrillic layout too).
void TestNamesWindow::bestNameKeys_data() {
    QTest::addColumn<QString>("keys");  // key names pressed in order, in the list
    QTest::addColumn<QString>("name");  // the New-book dialog's name, or kNotOpened
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("opacity");   // the window's, after the keys
    QTest::newRow("Enter takes the first") << "Enter" << "a" << 0 << 255;
    QTest::newRow("keypad Enter") << "KeypadEnter" << "a" << 0 << 255;
    QTest::newRow("Down, Enter") << "Down Enter" << "b" << 0 << 255;
    QTest::newRow("Ctrl+3") << "Ctrl+3" << "c" << 0 << 255;
    QTest::newRow("Ctrl+4: no such line, a beep, Esc") << "Ctrl+4 Esc" << kNotOpened << 1 << 255;
    QTest::newRow("Esc refuses") << "Esc" << kNotOpened << 0 << 255;
    QTest::newRow("F3 views, the window stays") << "F3 Ctrl+2" << "b" << 0 << 255;
    QTest::newRow("F7 more transparent, F8 back") << "F7 F7 F8 Enter" << "a" << 0 << 245;
}

void TestNamesWindow::bestNameKeys() {
    QFETCH(QString, keys);
    QFETCH(QString, name);
    QFETCH(int, beeps);
    QFETCH(int, opacity);
    Window win;
    win.home.file("docs/book.pdf.NameBook", "a\nb\nc\n");
    win.w->LoadNameSuggestions(win.doc);
    win.f.ui.beeps = 0;
    Opacity()->setValue(255);
    int shownOpacity = -1;
    QStringList opened;
    WhenShown choose(FormBN, [&] {
        QVERIFY(QTest::qWaitForWindowActive(FormBN));
        for (const QString &k : keys.split(' ')) {
            shownOpacity = Opacity()->value();
            opened = win.f.ui.opened;
            QVERIFY2(PressNamedKey(QApplication::focusWidget(), k), qPrintable(k));
        }
    });
    QCOMPARE(NewBookOpenedWith([&] { SpeedButtonYesNB(win.w)->click(); }), name);
    QVERIFY(choose.appeared());
    QVERIFY(!FormBN->isVisible());
    QCOMPARE(win.f.ui.beeps, beeps);
    QCOMPARE(shownOpacity, opacity);
    QCOMPARE(opened, keys.startsWith("F3") ? QStringList{win.doc} : QStringList{});
}

void TestNamesWindow::isbnTab() {
    Window win;
    TFormTomesifter *w = win.w;
    QByteArray bytes;
    for (int i = 0; i < 1201; ++i)
        bytes += QByteArray::number(1000 + i) + ";Title " + QByteArray::number(i) + ";Author;;;\n";
    const QString first = win.home.file("isbn.txt", bytes);
    const QString second = win.home.file("sub/other.txt", "555;Другая;;;;\n");

    // The picker starts in the folder of the current text.
    EditNBazaISBN(w)->setText(win.home("sub/x.txt"));
    win.f.ui.fileAnswers << first;
    ButtonGetNBazaISBN(w)->click();
    QCOMPARE(win.f.ui.folderStarts.last(), win.home("sub/"));
    QCOMPARE(EditNBazaISBN(w)->text(), first);
    QCOMPARE(LabelLog(w)->text(), "********");

    // The load runs in the background, the database empty meanwhile, and the label shows
    // its progress as it comes; a search cannot start then.
    QStringList seen{LabelLog(w)->text()};
    ButtonLoadInMem(w)->click();
    QVERIFY(w->Names->IsbnWork()->Loading());
    QCOMPARE(w->Names->IsbnTables()->RecordCount(), 0);
    const auto look = [&] {
        seen << LabelLog(w)->text();
        ButtonPoiskIsbn(w)->click();
    };
    const QMetaObject::Connection lines = connect(w->Names->IsbnWork(), &IsbnController::loadProgress, w, look);
    const QMetaObject::Connection sorting = connect(w->Names->IsbnWork(), &IsbnController::loadSorting, w, look);
    QTRY_VERIFY(IsbnIdle(w));
    disconnect(lines);
    disconnect(sorting);
    QCOMPARE(seen, (QStringList{"********", "0", "1000", "Sort..."}));
    QCOMPARE(LabelLog(w)->text(), "Загрузка завершена.");
    QVERIFY(FoundText(w).isEmpty());
    QCOMPARE(w->Names->IsbnTables()->RecordCount(), 1201);

    // A search shows its count on the button, disabled; a load cannot start then.
    EditPoisk(w)->setText("title_120 -TITLE_1200");
    QStringList captions;
    const QMetaObject::Connection steps = connect(w->Names->IsbnWork(), &IsbnController::searchProgress, w, [&] {
        if (!captions.isEmpty())
            return;
        captions << ButtonPoiskIsbn(w)->text() << (ButtonPoiskIsbn(w)->isEnabled() ? "on" : "off");
        EditNBazaISBN(w)->setText(second);
        ButtonLoadInMem(w)->click();
    });
    ButtonPoiskIsbn(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    disconnect(steps);
    QCOMPARE(captions, (QStringList{"0", "off"}));
    QCOMPARE(ButtonPoiskIsbn(w)->text(), "П&оиск");
    QVERIFY(ButtonPoiskIsbn(w)->isEnabled());
    QCOMPARE(FoundText(w), "Author Title 120");
    // Enter in the search field searches too.
    EditPoisk(w)->setText("ЯЯЯ ~title_1200 ~title_7");
    QTest::keyClick(EditPoisk(w), Qt::Key_Return);
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(FoundText(w).split('\n').size(), 1 + 1 + 10 + 100);
    QCOMPARE(w->Names->IsbnTables()->RecordCount(), 1201);

    // A second load replaces the first; nothing found clears the memo.
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(w->Names->IsbnTables()->RecordCount(), 1);
    ButtonPoiskIsbn(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QVERIFY(FoundText(w).isEmpty());
    EditPoisk(w)->clear();
    ButtonPoiskIsbn(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(FoundText(w), "Другая");

    // A newer load stops one that still runs: only the newer one is reported and kept.
    QSignalSpy loads(w->Names->IsbnWork(), &IsbnController::loadFinished);
    EditNBazaISBN(w)->setText(first);
    ButtonLoadInMem(w)->click();
    EditNBazaISBN(w)->setText(second);
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads[0][1].toString(), second);
    QCOMPARE(w->Names->IsbnTables()->RecordCount(), 1);
    QCOMPARE(LabelLog(w)->text(), "Загрузка завершена.");

    // So does a newer search: the memo holds its texts alone, the button is back.
    EditNBazaISBN(w)->setText(first);
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    EditPoisk(w)->setText("title");
    w->ButtonPoiskIsbnClick();
    EditPoisk(w)->setText("title_1200");
    w->ButtonPoiskIsbnClick();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(FoundText(w), "Author Title 1200");
    QCOMPARE(ButtonPoiskIsbn(w)->text(), "П&оиск");
    QVERIFY(ButtonPoiskIsbn(w)->isEnabled());
}

void TestNamesWindow::isbnTabFailures() {
    Window win;
    TFormTomesifter *w = win.w;
    EditNBazaISBN(w)->setText(win.home.file("isbn.txt", "1;a;;;;\n\n2;b;;;;\n"));
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    // An empty expression lists every record, the empty line as an empty line.
    ButtonPoiskIsbn(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(FoundText(w), "a\n\nb");

    // A missing file: the database is emptied, no message, the label stays.
    LabelLog(w)->setText("kept");
    EditNBazaISBN(w)->setText(win.home("missing.txt"));
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(LabelLog(w)->text(), "kept");
    QVERIFY(win.f.ui.messages.isEmpty());
    QCOMPARE(w->Names->IsbnTables()->RecordCount(), 0);

    // A file that cannot be read: the reason is shown.
    EditNBazaISBN(w)->setText(win.home.dir("folder.txt"));
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(win.f.ui.messages.size(), 1);
    QVERIFY(win.f.ui.messages[0].contains(win.home("folder.txt")));
    QCOMPARE(w->Names->IsbnTables()->RecordCount(), 0);
}

// What tomesifter-cli prints for args: its standard output and error, the exit code.
struct CliRun {
    QString out, err;
    int code = -1;
};
CliRun RunCli(const QStringList &args) {
    QProcess p;
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"), args);
    CliRun run;
    if (!p.waitForFinished(30000))
        return run;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    run.code = p.exitCode();
    return run;
}

// The found list holds the records the command line's search prints, in its order and
// with its texts, in both encodings and with every kind of line; choosing a row (Enter,
// as a double click) proposes its text as the book's name, and Ctrl+C copies the
// selected rows, one a line.
void TestNamesWindow::isbnFoundList_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("cp1251");
    QTest::newRow("everything") << "" << false;
    QTest::newRow("everything, Windows-1251") << "" << true;
    QTest::newRow("Cyrillic, case aside") << "ФИЗИКА" << false;
    QTest::newRow("Cyrillic, Windows-1251") << "физика +кузнецов" << true;
    QTest::newRow("Latin and an excluded word") << "modern -knuth" << false;
    QTest::newRow("alternatives") << "~knuth ~кузнецов" << false;
    QTest::newRow("nothing") << "zzzz" << false;
}

void TestNamesWindow::isbnFoundList() {
    QFETCH(QString, expression);
    QFETCH(bool, cp1251);
    if (qEnvironmentVariableIsEmpty("TOMESIFTER_CLI"))
        QSKIP("TOMESIFTER_CLI not set");
    Window win;
    TFormTomesifter *w = win.w;
    const QString lines = QStringLiteral("1;Modern Physics;Knuth D.;2007;320;5-1\n"
                                         "\n"
                                         "2;Физика;Кузнецов А.;2001;500;978-5\r\n"
                                         "3;modern art;Кузнецов Б.;;blank_name;\r"
                                         "no separator физика\n"
                                         "7;Modern physics, a title long enough to be wider than the list that shows it, "
                                         "wider than any window it may be in, and wider still: "
                                         "its words go on and on and on and on and on and on and on;Кузнецов В.;;;\n"
                                         "4;Физика атома;;1999;;;more\n"
                                         "5,6;Modern;BLANK_NAME;;;x");
    const QString db = win.home.file("isbn.txt", cp1251 ? Cp1251::EncodeText(lines) : lines.toUtf8());
    EditNBazaISBN(w)->setText(db);
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    EditPoisk(w)->setText(expression);
    ButtonPoiskIsbn(w)->click();
    QTRY_VERIFY(IsbnIdle(w));

    const CliRun cli = RunCli({"isbn-search", db, expression});
    QCOMPARE(cli.code, 0);
    QCOMPARE(cli.err, QString());
    const int rows = MemoPoiskISBN(w)->model()->rowCount();
    QCOMPARE(rows ? FoundText(w) + "\n" : QString(), cli.out);
    if (rows == 0)
        return;

    // The last row chosen with Enter: the New-book dialog opens with its text, cleaned.
    IsbnFoundList *list = MemoPoiskISBN(w);
    const QString last = list->model()->index(rows - 1, 0).data().toString();
    list->setCurrentIndex(list->model()->index(rows - 1, 0));
    QCOMPARE(NewBookOpenedWith([&] { QTest::keyClick(list, Qt::Key_Return); }),
             CleanBookName(last).replace("blank_name", " ").trimmed());
    // Shown, the list can be scrolled to the end of its longest row.
    PageControlAll(w)->setCurrentWidget(TabSheet6(w));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    int widest = 0;
    for (int r = 0; r < rows; ++r)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->model()->index(r, 0).data().toString()));
    QTRY_VERIFY2(list->horizontalScrollBar()->maximum() + list->viewport()->width() >= widest,
                 qPrintable(QString::number(list->horizontalScrollBar()->maximum())));
    // All rows selected and copied: the command line's lines.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text() + "\n", cli.out);
}

// A file from which not one record is read (no line has a ";"): the log line says how
// many lines were skipped, and so does the command line on its standard error.
void TestNamesWindow::isbnNoRecordRead() {
    Window win;
    TFormTomesifter *w = win.w;
    const QString db = win.home.file("notes.txt", "a list, not a database\r\n\nthird, last\n");
    EditNBazaISBN(w)->setText(db);
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(LabelLog(w)->text(), "Не прочитано ни одной записи, пропущено строк: 3");
    QCOMPARE(LabelLog(w)->toolTip(), db);
    // One line that is a record among them: the load is as ever.
    EditNBazaISBN(w)->setText(win.home.file("one.txt", "a list\n1;book\n"));
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(LabelLog(w)->text(), "Загрузка завершена.");

    if (qEnvironmentVariableIsEmpty("TOMESIFTER_CLI"))
        QSKIP("TOMESIFTER_CLI not set");
    const CliRun none = RunCli({"isbn-search", db, "list"});
    QCOMPARE(none.code, 0);
    QCOMPARE(none.out, "ISBN a list, not a database\n");
    QVERIFY2(none.err.endsWith(": 3\n") && none.err.contains(db), qPrintable(none.err));
    QCOMPARE(RunCli({"isbn-search", win.home("one.txt"), "list"}).err, QString());
}

// A load or search that runs long (held at its first step) shows its bar on the tab
// while its log line or button tells the progress as ever; Escape cancels it, and the
// program goes on. A cancelled load leaves the database as it was; a cancelled search
// ends with what it found so far. With nothing running, Escape ends the program.
void TestNamesWindow::isbnWorkCancelled_data() {
    QTest::addColumn<bool>("search");
    QTest::newRow("load") << false;
    QTest::newRow("search") << true;
}

void TestNamesWindow::isbnWorkCancelled() {
    QFETCH(bool, search);
    Window win;
    TFormTomesifter *w = win.w;
    QByteArray bytes;
    for (int i = 0; i < 1201; ++i)
        bytes += QByteArray::number(1000 + i) + ";Title " + QByteArray::number(i) + ";Author;;;\n";
    EditNBazaISBN(w)->setText(win.home.file("old.txt", bytes));
    ButtonLoadInMem(w)->click();
    QTRY_VERIFY(IsbnIdle(w));
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    PageControlAll(w)->setCurrentWidget(TabSheet6(w));
    EditPoisk(w)->setFocus();
    QSignalSpy closed(w, &TFormTomesifter::closed);
    auto *row = Child<BusyProgress>(w, search ? "IsbnSearchProgress" : "IsbnLoadProgress");
    QString progressShown;

    EditNBazaISBN(w)->setText(win.home.file("new.txt", "1;Новая;;;;\n"));
    EditPoisk(w)->setText("title");
    {
        ProgressUser user(search ? "isbn records" : "isbn lines", true, [&] {
            if (row->isVisible() && progressShown.isNull())
                progressShown = (search ? ButtonPoiskIsbn(w)->text() : LabelLog(w)->text());
            return row;
        });
        (search ? ButtonPoiskIsbn(w) : ButtonLoadInMem(w))->click();
        QTRY_VERIFY(user.shown());
        QVERIFY(user.busyCursor());
    }
    QTRY_VERIFY(IsbnIdle(w));
    QCOMPARE(progressShown, "0");
    if (search) {
        QCOMPARE(FoundText(w), "Author Title 0");
        QCOMPARE(ButtonPoiskIsbn(w)->text(), "П&оиск");
        QVERIFY(ButtonPoiskIsbn(w)->isEnabled());
    } else {
        QCOMPARE(LabelLog(w)->text(), "Загрузка прервана.");
    }
    QCOMPARE(w->Names->IsbnTables()->RecordCount(), 1201);
    QCOMPARE(w->Names->IsbnTables()->IsbnLookup("1000"), "Author Title 0");
    QVERIFY(!row->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(closed.size(), 0);
    QVERIFY(w->isVisible());

    QTest::keyClick(EditPoisk(w), Qt::Key_Escape);
    QCOMPARE(closed.size(), 1);
}

void TestNamesWindow::drops_data() {
    QTest::addColumn<QStringList>("drops");  // "text:..." "file:..." "image" ; "@edit:" drops on EditDir
    QTest::addColumn<QString>("collected");
    QTest::newRow("two words, no separator") << QStringList{"text:abc", "text:def"} << "abcdef";
    QTest::newRow("over a control of the window")
        << QStringList{"text:abc", "@edit:text:def"} << "abcdef";
    QTest::newRow("cleaned") << QStringList{"text:  a  *  b  "} << "a b";
    QTest::newRow("nothing usable") << QStringList{"text:abc", "text:*?<>"} << "abcblank_name";
    QTest::newRow("up to the first NUL") << QStringList{QStringLiteral("text:ab") + QChar(0) + "cd"} << "ab";
    QTest::newRow("files are not text") << QStringList{"text:abc", "file:/tmp/x.pdf"} << "abc";
    QTest::newRow("no text form") << QStringList{"image"} << "";
}

void TestNamesWindow::drops() {
    QFETCH(QStringList, drops);
    QFETCH(QString, collected);
    Window win;
    TFormTomesifter *w = win.w;
    w->show();
    for (QString d : drops) {
        QWidget *target = w;
        if (d.startsWith("@edit:")) {
            target = EditDir(w);
            d = d.mid(6);
        }
        QMimeData data;
        if (d.startsWith("text:"))
            data.setText(d.mid(5));
        else if (d.startsWith("file:"))
            data.setUrls({QUrl::fromLocalFile(d.mid(5))}), data.setText(d.mid(5));
        else
            data.setImageData(QImage(4, 4, QImage::Format_RGB32));
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QCOMPARE(drop.isAccepted(), d.startsWith("text:"));
    }
    QCOMPARE(EditDropText(w)->text(), collected);
    QCOMPARE(EditDropText(w)->toolTip(), collected);
    QVERIFY(EditDir(w)->text().indexOf("def") < 0);  // the control itself took nothing
}

QTEST_MAIN(TestNamesWindow)
#include "tst_names_window.moc"
