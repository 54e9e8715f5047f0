// Deleting to the holding folder and undoing it from the Restore tab, on the real
// main window with message boxes recorded.
#include "../common/MainWindowFixture.h"
#include "../common/ColourChecks.h"
#include "../common/TestDir.h"

#include "fileops/RestoreJournal.h"
#include "platform/Cp1251.h"
#include "platform/HotKeys.h"
#include "platform/StepSeam.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// A failed move is reported as this prefix, the full path, then one of the reasons below, all in
// one string. With no path known the reason follows the prefix directly, as the end of
// restoreJournal expects.
const QString kMoveFailed = QStringLiteral("Ошибка переноса файла!(Error) ");
// The second lines of a failed move: why it failed.
const QString kTargetExists = QStringLiteral("\nПричина: в папке назначения уже есть файл с таким именем.");
const QString kNotFound = QStringLiteral("\nПричина: файл или папка не найдены.");
const QString kLineBreak = QStringLiteral("\nПричина: в пути есть перевод строки (CR или LF), а такой путь нельзя "
                                          "записать в журнал восстановления; переименуйте файл.");
const QString kSideFailed = QStringLiteral("Ошибка удаление вспомог.файлов у файла:");
// Hues in degrees of the HSV circle, passed to colouredAs(); the exact shade is left open.
constexpr int kGreen = 120, kRed = 0;  // hues of "the file is there" and "it is not"

// Keeps the row order, so comparing the result with a list checks the order as well as the texts.
QStringList entriesOf(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// False also when the program cannot be started or the file system refuses the flag, which lets a
// test skip itself instead of failing.
bool chattr(const QString &flag, const QString &path) {
    QProcess p;
    p.start(QStringLiteral("chattr"), {flag, path});
    return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Empty when the field's text is of the hue and readable on the field's background.
QString colouredAs(const QLineEdit *e, int hue) {
    return ColourChecks::Readable(e->palette().color(QPalette::Text), e->palette().color(QPalette::Base), hue);
}

// A program folder, a documents folder and a holding folder, and the main window on them.
struct Scene {
    // Declared before fx on purpose: members are destroyed in reverse order, so the main window
    // goes while the folder object it works in still exists.
    TestDir root;
    std::unique_ptr<MainWindowFixture> fx;
    // Borrowed from fx, which owns the window; null before start() and after stop().
    TFormTomesifter *w = nullptr;

    // Entries such as "/a.pdf" begin with a slash, so docs() + entry is a document's full path
    // with nothing put between them.
    QString home() const { return root("home"); }
    QString docs() const { return root("docs"); }
    QString hold() const { return root("hold"); }

    // Makes only the program folder. A test that needs the holding folder creates it itself, so
    // that a missing one can be tested too. The delay is set to 0 so that a delete does not wait
    // before moving.
    void start() {
        root.dir(QStringLiteral("home"));
        fx = std::make_unique<MainWindowFixture>(home());
        w = fx->w();
        EditDir(w)->setText(docs());
        EDirToDel(w)->setText(hold());
        SpinEditSleepDel(w)->setValue(0);
    }
    // Closes the window but keeps the folders, so a following start() acts as a restart on the
    // same journal. Without this call start() would build the second fixture before destroying the
    // first, because the assignment evaluates its right side first.
    void stop() {
        fx.reset();
        w = nullptr;
    }
    // The documents as the list holds them, each one made on disk.
    void list(const QStringList &entries, int current) {
        // Each document's content is its own list entry, for example the bytes "/s1/x.pdf", so a
        // test can later tell which document ended up under a given name.
        for (const QString &e : entries)
            root.file(QStringLiteral("docs") + e, e.toUtf8());
        // The rows must exist before one is made current, so the list is filled first.
        ListDocuments(w, entries);
        LBFiles(w)->setCurrentRow(current);
    }
    // The raw bytes, so that line ends and encoding are compared as well.
    QByteArray journalFile() const { return root.read(QStringLiteral("home/RestoreList.txt")); }
    // Selecting a row from code does not emit the list's click signal, so the handler is called by
    // hand after the row is set.
    void clickJournalLine(int row) {
        ListBoxRest(w)->setCurrentRow(row);
        w->ListBoxRestClick();
    }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills the
// table for the test of the same name and is not a test itself.
class TestDelete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteDocument_data();
    void deleteDocument();
    void sameNameFromTwoSubfolders();
    void holdingFolderOnAnotherFileSystem_data();
    void holdingFolderOnAnotherFileSystem();
    void secondCommandDuringTheWaitIsDropped();
    void restoreJournal();
    void lineWithSemicolonInAPath_data();
    void lineWithSemicolonInAPath();
    void journalSurvivesRestartAndOtherEncoding();
    void journalLineSurvivesSigkill();
};

void TestDelete::deleteDocument_data() {
    // Every row below streams its values in exactly this column order, and deleteDocument()
    // fetches them by these names.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("make");       // extra files: "docs/..", "hold/..", "home/.."; a trailing "/" makes a folder
    QTest::addColumn<QString>("holding");        // the holding folder's text; "" the test's own
    QTest::addColumn<QString>("immutable");      // a file made undeletable with chattr +i
    QTest::addColumn<QStringList>("entriesAfter");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QString>("message");        // "%1" stands for the document's full path, "%h" for the holding folder
    QTest::addColumn<QStringList>("present");    // files there afterwards
    QTest::addColumn<QStringList>("absent");     // files gone afterwards

    const QStringList abc = {"/a.pdf", "/b.pdf", "/c.pdf"};
    // Row 1 stays current: with "/b.pdf" taken out, index 1 is now "/c.pdf".
    QTest::newRow("middle: the next one takes its place")
        << abc << 1 << QStringList() << "" << "" << QStringList{"/a.pdf", "/c.pdf"} << 1 << ""
        << QStringList{"hold/b.pdf"} << QStringList{"docs/b.pdf"};
    // Index 2 no longer exists after the delete, so the selection falls back to 1, the new last
    // row.
    QTest::newRow("last: the new last one is shown")
        << abc << 2 << QStringList() << "" << "" << QStringList{"/a.pdf", "/b.pdf"} << 1 << ""
        << QStringList{"hold/c.pdf"} << QStringList{"docs/c.pdf"};
    // The subfolder is not rebuilt in the holding folder: "/sub/a.pdf" becomes hold/a.pdf. A row
    // of -1 is how QListWidget says that nothing is current.
    QTest::newRow("only document: the list becomes empty")
        << QStringList{"/sub/a.pdf"} << 0 << QStringList() << "" << "" << QStringList() << -1 << ""
        << QStringList{"hold/a.pdf"} << QStringList{"docs/sub/a.pdf", "hold/sub"};
    // A side file is the document's whole name plus one of four suffixes. "a.pdf.bak" has another
    // suffix, "a.pdfx.txt" only shares the beginning, and "b.pdf.txt" belongs to another document.
    // The side files are deleted rather than moved, hence the absent hold/a.pdf.txt.
    QTest::newRow("side files in any letter case go, look-alikes stay")
        << QStringList{"/a.pdf"} << 0
        << QStringList{"docs/a.pdf.txt", "docs/a.pdf.NameBook", "docs/a.pdf.INFO", "docs/a.pdf.isbn",
                       "docs/a.pdf.bak", "docs/a.pdfx.txt", "docs/b.pdf.txt"}
        << "" << "" << QStringList() << -1 << ""
        << QStringList{"hold/a.pdf", "docs/a.pdf.bak", "docs/a.pdfx.txt", "docs/b.pdf.txt"}
        << QStringList{"docs/a.pdf.txt", "docs/a.pdf.NameBook", "docs/a.pdf.INFO", "docs/a.pdf.isbn",
                       "hold/a.pdf.txt"};
    // The document is already in the holding folder when its side file fails, so the entry still
    // leaves the list. The message names the document, not the side file, and the second side file
    // goes all the same.
    QTest::newRow("a side file that cannot go: message, the rest goes on")
        << abc << 0 << QStringList{"docs/a.pdf.info", "docs/a.pdf.NameBook"} << "" << "docs/a.pdf.info"
        << QStringList{"/b.pdf", "/c.pdf"} << 0 << kSideFailed + "%1"
        << QStringList{"hold/a.pdf", "docs/a.pdf.info"} << QStringList{"docs/a.pdf.NameBook"};
    // Side files must outlive a failed move, since the document they belong to is still in place.
    QTest::newRow("name taken in the holding folder: message, nothing changes")
        << abc << 1 << QStringList{"hold/b.pdf", "docs/b.pdf.txt"} << "" << ""
        << abc << 1 << kMoveFailed + "%1" + kTargetExists
        << QStringList{"docs/b.pdf", "docs/b.pdf.txt"} << QStringList();
    // "missing" is a marker which the test turns into the path of a folder that was never made.
    QTest::newRow("holding folder not there: said, nothing moves")
        << abc << 1 << QStringList() << "missing" << "" << abc << 1
        << QStringLiteral("Папка для удаляемых документов не найдена: %h\n"
                          "Укажите существующую папку на вкладке «Настройки (Options)».")
        << QStringList{"docs/b.pdf"} << QStringList();
    // A separate marker is needed because "" in this column already means the test's own holding
    // folder.
    QTest::newRow("empty holding folder text: silence")
        << abc << 1 << QStringList() << "<empty>" << "" << abc << 1 << ""
        << QStringList{"docs/b.pdf"} << QStringList();
    QTest::newRow("a line break in the name: refused before anything moves")
        << QStringList{"/x\ny.pdf", "/b.pdf"} << 0 << QStringList{"docs/x\ny.pdf.txt"} << "" << ""
        << QStringList{"/x\ny.pdf", "/b.pdf"} << 0 << kMoveFailed + "%1" + kLineBreak
        << QStringList{"docs/x\ny.pdf", "docs/x\ny.pdf.txt"} << QStringList{"hold/x\ny.pdf"};
    // The trailing slash puts a folder where the placeholder file has to be written, so that write
    // fails. The message is matched by the file name alone.
    QTest::newRow("placeholder cannot be written: the command stops")
        << abc << 1 << QStringList{"home/Temp_wait.txt/"} << "" << "" << abc << 1 << "Temp_wait.txt"
        << QStringList{"docs/b.pdf"} << QStringList();
}

void TestDelete::deleteDocument() {
    QFETCH(QStringList, entries);
    QFETCH(int, current);
    QFETCH(QStringList, make);
    QFETCH(QString, holding);
    QFETCH(QString, immutable);
    QFETCH(QStringList, entriesAfter);
    QFETCH(int, currentAfter);
    QFETCH(QString, message);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    Scene s;
    s.root.dir(QStringLiteral("hold"));
    // The extras are made before the window starts, so whatever they block is blocked from the
    // beginning.
    for (const QString &m : make) {
        if (m.endsWith(QLatin1Char('/')))
            s.root.dir(m);
        else
            s.root.file(m, "side");
    }
    s.start();
    s.list(entries, current);
    if (holding == QLatin1String("missing"))
        EDirToDel(s.w)->setText(s.root("nowhere"));
    else if (holding == QLatin1String("<empty>"))
        EDirToDel(s.w)->clear();
    // A failed check returns from the test at once, so the flag is taken off in a destructor. It
    // is declared after the scene and therefore runs before the scene's folders go; an immutable
    // file could not be removed.
    struct Unlock {
        QString path;
        ~Unlock() {
            if (!path.isEmpty())
                chattr(QStringLiteral("-i"), path);
        }
    } unlock;
    if (!immutable.isEmpty()) {
        if (!chattr(QStringLiteral("+i"), s.root(immutable)))
            QSKIP("chattr +i does not work here (needs root)");
        // Set only once the flag is really on, so a skipped row does not run chattr -i.
        unlock.path = s.root(immutable);
    }
    const QString source = s.docs() + entries.value(current);
    // Replaced after the holding text was changed above, so the message is expected to name the
    // folder the window was given.
    message.replace(QLatin1String("%h"), EDirToDel(s.w)->text());
    // The document is on screen when the user deletes it.
    s.w->ShowCurrentDocument();
    // The checks on the viewer further down depend on this: when the document was not on screen
    // before the delete, what is on screen after it proves nothing.
    const bool showing = WBAll(s.w)->CurrentPath() == source;
    if (!showing)
        qWarning("ShowCurrentDocument shows nothing yet: what is shown after the delete is not checked");
    const QString shownBefore = s.w->windowTitle();

    s.w->SpeedButtonDelFileClick();

    QCOMPARE(entriesOf(LBFiles(s.w)), entriesAfter);
    QCOMPARE(LBFiles(s.w)->currentRow(), currentAfter);
    // Three kinds of expectation: an empty text means no message box at all, a text with "%1" must
    // match exactly once the path is filled in, and any other text has to be contained in the one
    // message shown.
    if (message.isEmpty())
        QCOMPARE(s.fx->ui.messages, QStringList());
    else if (message.contains(QLatin1String("%1")))
        QCOMPARE(s.fx->ui.messages, QStringList{message.arg(source)});
    else
        QVERIFY2(s.fx->ui.messages.size() == 1 && s.fx->ui.messages[0].contains(message),
                 qPrintable(s.fx->ui.messages.join(QLatin1Char('|'))));
    for (const QString &p : present)
        QVERIFY2(s.root.exists(p), qPrintable(p));
    for (const QString &p : absent)
        QVERIFY2(!s.root.exists(p), qPrintable(p));

    // Taken from the expected lists, not from the outcome: 3 entries becoming 2 means a move, 3
    // staying 3 means none.
    const bool moved = entriesAfter.size() < entries.size();
    const QStringList journal = entriesOf(ListBoxRest(s.w));
    if (!moved) {
        // A delete that moved nothing must leave no journal line, or the Restore tab would offer
        // to undo something that never happened.
        QCOMPARE(journal, QStringList());
        QCOMPARE(s.w->windowTitle(), shownBefore);
        // Refused, failed or stopped: the document the viewer let go of is shown again.
        if (showing)
            QCOMPARE(WBAll(s.w)->CurrentPath(), source);
        return;
    }
    // One deletion line, in the list and already in the file.
    const QString target = s.hold() + entries[current].mid(entries[current].lastIndexOf(QLatin1Char('/')));
    QCOMPARE(journal.size(), 1);
    // \Q and \E make the paths literal, so the dot in "a.pdf" does not match just any character.
    // After them come a date, two spaces, a time whose hour may have one digit, and the mark of a
    // deletion.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\Q%1;%2;\\E .+  \\d\\d?:\\d\\d:\\d\\d.*; СОРТИРОВКА ;$").arg(source, target))
                 .match(journal[0]).hasMatch(), qPrintable(journal[0]));
    // Compared while the window is still open, so a journal written only on closing would fail
    // here.
    QCOMPARE(s.journalFile(), journal[0].toUtf8() + "\r\n");
    // The 0 is the delay that start() put into the spin box.
    QCOMPARE(s.root.read(QStringLiteral("home/Temp_wait.txt")),
             QByteArray("Delay for guaranteed closing the document= 0 mc\r\n"));

    // The document that took its place is shown; with none left the placeholder stays.
    if (currentAfter < 0) {
        QVERIFY(WBAll(s.w)->CurrentPath().endsWith(QLatin1String("Temp_wait.txt")));
    } else if (showing) {
        const QString next = entriesAfter[currentAfter];
        QCOMPARE(WBAll(s.w)->CurrentPath(), s.docs() + next);
        // The title counts from 1: row 1 of two entries gives "[2,2]".
        QVERIFY2(s.w->windowTitle().startsWith(QStringLiteral("Tomesifter [%1,%2]").arg(currentAfter + 1).arg(entriesAfter.size())) &&
                     s.w->windowTitle().endsWith(next),
                 qPrintable(s.w->windowTitle()));
    }
}

void TestDelete::sameNameFromTwoSubfolders() {
    Scene s;
    s.root.dir(QStringLiteral("hold"));
    s.start();
    // Both documents would be called hold/x.pdf, as the subfolder is left out of the target name.
    s.list({"/s1/x.pdf", "/s2/x.pdf"}, 0);
    s.w->SpeedButtonDelFileClick();
    QCOMPARE(s.root.read(QStringLiteral("hold/x.pdf")), QByteArray("/s1/x.pdf"));
    QCOMPARE(entriesOf(LBFiles(s.w)), QStringList{"/s2/x.pdf"});

    // No row is selected again: the entry left after the first delete is expected to be current
    // already.
    s.w->SpeedButtonDelFileClick();
    QCOMPARE(s.fx->ui.messages, QStringList{kMoveFailed + s.docs() + "/s2/x.pdf" + kTargetExists});
    QCOMPARE(entriesOf(LBFiles(s.w)), QStringList{"/s2/x.pdf"});
    // The contents show that the first document was not overwritten and the second did not move.
    QCOMPARE(s.root.read(QStringLiteral("hold/x.pdf")), QByteArray("/s1/x.pdf"));
    QCOMPARE(s.root.read(QStringLiteral("docs/s2/x.pdf")), QByteArray("/s2/x.pdf"));
    QCOMPARE(ListBoxRest(s.w)->count(), 1);
}

void TestDelete::holdingFolderOnAnotherFileSystem_data() {
    QTest::addColumn<bool>("raced");
    QTest::newRow("moved across") << false;
    QTest::newRow("another program renames its file onto the name before the source goes") << true;
}

// Across file systems the document is copied, and its source goes last, only while
// its name still holds it: a file renamed onto that name meanwhile stays, in the list
// too, with its side files; the delete says so and keeps its journal line.
void TestDelete::holdingFolderOnAnotherFileSystem() {
    QFETCH(bool, raced);
    // Declared before the scene, so the window is gone before this folder is removed.
    QTemporaryDir shm(QStringLiteral("/dev/shm/tst_delete-XXXXXX"));
    QVERIFY(shm.isValid());
    Scene s;
    s.start();
    EDirToDel(s.w)->setText(shm.path());
    s.list({"/a.pdf", "/b.pdf"}, 0);
    // In the raced row this side file has to stay, because a file still stands under the
    // document's name.
    s.root.file(QStringLiteral("docs/a.pdf.ISBN"));
    const QByteArray other = QFile::encodeName(s.root.file(QStringLiteral("docs/other.pdf"), "other"));
    const QByteArray source = QFile::encodeName(s.docs() + QStringLiteral("/a.pdf"));
    // At "published" the copy already has its final name while the source is still in place.
    // rename() replaces the source name in one step, as another program saving its file would.
    StepSeam::SetHook([&](const char *step, const QByteArray &) {
        if (raced && std::strcmp(step, "published") == 0)
            ::rename(other.constData(), source.constData());
    });
    s.w->SpeedButtonDelFileClick();
    // The hook refers to local variables, so it is taken out before they go out of scope.
    StepSeam::SetHook(nullptr);
    QFile moved(shm.path() + QStringLiteral("/a.pdf"));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), QByteArray("/a.pdf"));
    QVERIFY(ListBoxRest(s.w)->item(0)->text().startsWith(s.docs() + "/a.pdf;" + shm.path() + "/a.pdf;"));
    // One line in both rows: even when the source was replaced, the document did reach the holding
    // folder and can be restored from there.
    QCOMPARE(s.journalFile().count("\r\n"), 1);
    if (!raced) {
        QCOMPARE(s.fx->ui.messages, QStringList());
        QVERIFY(!s.root.exists(QStringLiteral("docs/a.pdf")));
        QVERIFY(!s.root.exists(QStringLiteral("docs/a.pdf.ISBN")));
        QCOMPARE(entriesOf(LBFiles(s.w)), QStringList{"/b.pdf"});
        return;
    }
    QCOMPARE(s.fx->ui.messages.size(), 1);
    QVERIFY2(s.fx->ui.messages[0].startsWith(kMoveFailed + s.docs() + QStringLiteral("/a.pdf\nПричина: исходный файл был подменён")),
             qPrintable(s.fx->ui.messages[0]));
    QCOMPARE(s.root.read(QStringLiteral("docs/a.pdf")), QByteArray("other"));
    QVERIFY(s.root.exists(QStringLiteral("docs/a.pdf.ISBN")));
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator of macro arguments.
    QCOMPARE(entriesOf(LBFiles(s.w)), (QStringList{"/a.pdf", "/b.pdf"}));
}

void TestDelete::secondCommandDuringTheWaitIsDropped() {
    Scene s;
    s.root.dir(QStringLiteral("hold"));
    s.start();
    s.list({"/a.pdf", "/b.pdf", "/c.pdf"}, 0);
    // Long enough for the timer below, due at 60 ms, to fire well inside the wait.
    SpinEditSleepDel(s.w)->setValue(300);
    s.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.w));
    bool tried = false;
    QTimer::singleShot(60, s.w, [&] {
        // Everything that could start another command while the first one waits.
        QTest::mouseClick(SpeedButtonDelFile(s.w), Qt::LeftButton);
        QTest::mouseClick(SpeedButtonNextFile(s.w), Qt::LeftButton);
        // Emitting the backend's signals stands in for the system-wide keys, so no real key press
        // has to reach the program.
        Q_EMIT s.w->HotKeysBackend->activated(HotKeys::ModShift, HotKeys::VkDelete);
        Q_EMIT s.w->HotKeysBackend->activated(HotKeys::ModShift, HotKeys::VkRight);
        s.w->SpeedButtonDelFileClick();
        s.w->ButtonRestoreClick();
        tried = true;
    });
    s.w->SpeedButtonDelFileClick();
    // No events are processed between the return of the click and this check, so true means that
    // the timer fired during the delete itself.
    QVERIFY(tried);
    // One entry less and row 0 still current: neither the second delete nor the step to the next
    // document took effect.
    QCOMPARE(entriesOf(LBFiles(s.w)), (QStringList{"/b.pdf", "/c.pdf"}));
    QCOMPARE(LBFiles(s.w)->currentRow(), 0);
    QCOMPARE(ListBoxRest(s.w)->count(), 1);
    QVERIFY(s.root.exists(QStringLiteral("docs/b.pdf")));
    // Restore with empty edits would normally show a failed move, as restoreJournal checks, so an
    // empty list proves that this command was dropped too.
    QCOMPARE(s.fx->ui.messages, QStringList());
    // Afterwards the commands work again.
    SpinEditSleepDel(s.w)->setValue(0);
    s.w->SpeedButtonDelFileClick();
    QCOMPARE(entriesOf(LBFiles(s.w)), QStringList{"/c.pdf"});
}

void TestDelete::restoreJournal() {
    Scene s;
    s.root.dir(QStringLiteral("hold"));
    s.start();
    s.list({"/a.pdf", "/b.pdf"}, 0);
    s.w->SpeedButtonDelFileClick();
    const QString from = s.docs() + "/a.pdf", to = s.hold() + "/a.pdf";

    // A fresh deletion line: From red (gone), To green (in the holding folder).
    s.clickJournalLine(0);
    QCOMPARE(EditFrom(s.w)->text(), from);
    QCOMPARE(EditTo(s.w)->text(), to);
    QCOMPARE(colouredAs(EditFrom(s.w), kRed), QString());
    QCOMPARE(colouredAs(EditTo(s.w), kGreen), QString());
    s.w->ButtonViewClick();
    QCOMPARE(s.fx->ui.opened, QStringList{to});

    // Restore moves it back and journals the restore, durably.
    s.w->ButtonRestoreClick();
    QCOMPARE(s.fx->ui.messages, QStringList());
    QCOMPARE(s.root.read(QStringLiteral("docs/a.pdf")), QByteArray("/a.pdf"));
    QVERIFY(!s.root.exists(QStringLiteral("hold/a.pdf")));
    QStringList journal = entriesOf(ListBoxRest(s.w));
    QCOMPARE(journal.size(), 2);
    // The restore line keeps the two paths in the order of the deletion line, although the file
    // went the other way. That is why clicking it shows From green and To red.
    QVERIFY2(journal[1].startsWith(from + ";" + to + "; ") && journal[1].endsWith("; ВОССТАНОВЛЕНИЕ ;"),
             qPrintable(journal[1]));
    QCOMPARE(s.journalFile(), (journal[0] + "\r\n" + journal[1] + "\r\n").toUtf8());
    s.clickJournalLine(1);
    QCOMPARE(colouredAs(EditFrom(s.w), kGreen), QString());
    QCOMPARE(colouredAs(EditTo(s.w), kRed), QString());
    s.w->ListBoxRestDblClick();  // no file at To: nothing opens
    QCOMPARE(s.fx->ui.opened.size(), 1);

    // Twice: the file is no longer at To.
    s.w->ButtonRestoreClick();
    // The move back starts at To, so that is the path named; a failed restore adds no journal
    // line.
    QCOMPARE(s.fx->ui.messages, QStringList{kMoveFailed + to + kNotFound});
    QCOMPARE(ListBoxRest(s.w)->count(), 2);

    // Clear empties list and file; Restore still acts on the paths shown.
    s.fx->ui.messages.clear();
    // Restoring did not put "/a.pdf" back into the list, so row 0 is "/b.pdf". Deleting it adds
    // journal row 2, after the first deletion and its restore.
    LBFiles(s.w)->setCurrentRow(0);
    s.w->SpeedButtonDelFileClick();  // a.pdf is gone again (it is not in the list, b.pdf is)
    s.clickJournalLine(2);
    s.w->ButtonClearListRestoreClick();
    QCOMPARE(ListBoxRest(s.w)->count(), 0);
    QCOMPARE(s.journalFile(), QByteArray());
    // The journal is empty by now, so the paths come from the two edits filled by the last click.
    // The restore then writes the first line of a new journal.
    s.w->ButtonRestoreClick();
    QCOMPARE(s.fx->ui.messages, QStringList());
    QVERIFY(s.root.exists(QStringLiteral("docs/b.pdf")));
    QCOMPARE(ListBoxRest(s.w)->count(), 1);
    QCOMPARE(s.journalFile(), ListBoxRest(s.w)->item(0)->text().toUtf8() + "\r\n");

    // Before any click both edits are empty: the message with nothing after it.
    s.stop();
    s.start();
    s.w->ButtonRestoreClick();
    QCOMPARE(s.fx->ui.messages, QStringList{kMoveFailed + kNotFound});
}

void TestDelete::lineWithSemicolonInAPath_data() {
    QTest::addColumn<QStringList>("held");  // files below the test's folder
    QTest::addColumn<QString>("paths");     // the line's two paths, "@" for the test's folder
    QTest::addColumn<QString>("restored");  // where the file then is; "" refused
    // Of the three semicolons only the middle one leaves a full path on both sides; the others
    // would make the second path begin with "b.pdf".
    QTest::newRow("one way to cut it: restored")
        << QStringList{"hold/a;b.pdf"} << "@docs/a;b.pdf;@hold/a;b.pdf" << "docs/a;b.pdf";
    // Cut at the first semicolon, To is "@hold/y;@hold/z"; cut at the second, it is "@hold/z".
    // Both files are made, so the disk cannot tell which one was meant.
    QTest::newRow("two ways: refused")
        << QStringList{"hold/z", "hold/y;@hold/z"} << "@docs/x;@hold/y;@hold/z" << "";
}

void TestDelete::lineWithSemicolonInAPath() {
    QFETCH(QStringList, held);
    QFETCH(QString, paths);
    QFETCH(QString, restored);
    Scene s;
    s.root.dir(QStringLiteral("docs"));
    const QString at = s.root.path();
    // replace() changes the string in place, hence the copy of the constant entry.
    for (const QString &h : held)
        s.root.file(QString(h).replace(QLatin1String("@"), at), "doc");
    s.start();
    // The line goes straight into the journal without a delete, which gives full control over its
    // paths.
    Journal(s.w).AddLine((QString(paths).replace(QLatin1String("@"), at) + "; 01.02.2024  10:11:12; СОРТИРОВКА ;").toUtf8());
    s.clickJournalLine(0);
    s.w->ButtonRestoreClick();
    if (restored.isEmpty()) {
        QCOMPARE(s.fx->ui.messages.size(), 1);
        // The message must show the separator in quotes as the cause, and neither candidate may
        // have moved.
        QVERIFY2(s.fx->ui.messages[0].contains(QLatin1String("\";\"")), qPrintable(s.fx->ui.messages[0]));
        for (const QString &h : held)
            QVERIFY(s.root.exists(QString(h).replace(QLatin1String("@"), at)));
        QCOMPARE(ListBoxRest(s.w)->count(), 1);
        return;
    }
    QCOMPARE(s.fx->ui.messages, QStringList());
    QCOMPARE(EditFrom(s.w)->text(), at + restored);  // the whole path, not a piece
    QCOMPARE(s.root.read(restored), QByteArray("doc"));
    QCOMPARE(ListBoxRest(s.w)->count(), 2);
    // Clicked again once restored: still the whole paths, the colours swapped.
    s.clickJournalLine(0);
    QCOMPARE(EditFrom(s.w)->text(), at + restored);
    QCOMPARE(colouredAs(EditFrom(s.w), kGreen), QString());
}

void TestDelete::journalSurvivesRestartAndOtherEncoding() {
    Scene s;
    s.root.dir(QStringLiteral("hold"));
    // A journal carried over from Windows: Windows-1251, CR LF.
    const QString old = QStringLiteral("C:\\Книги\\а.pdf;D:\\Корзина\\а.pdf; 01.02.2024  10:11:12; СОРТИРОВКА ;");
    s.root.file(QStringLiteral("home/RestoreList.txt"), Cp1251::EncodeText(old) + "\r\n");
    s.start();
    // The old line must be decoded on loading; read as UTF-8 its Cyrillic letters would be lost.
    QCOMPARE(entriesOf(ListBoxRest(s.w)), QStringList{old});
    s.list({"/книга.pdf", "/b.pdf"}, 0);
    // The first of the two names is Cyrillic, so the file would mix encodings if new lines were
    // simply added to the old bytes.
    s.w->SpeedButtonDelFileClick();
    s.w->SpeedButtonDelFileClick();
    const QStringList journal = entriesOf(ListBoxRest(s.w));
    QCOMPARE(journal.size(), 3);
    // The file is the list, in one encoding, before the program ends.
    QCOMPARE(s.journalFile(), (journal.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
    s.stop();
    s.start();
    QCOMPARE(entriesOf(ListBoxRest(s.w)), journal);
}

// The child half of journalLineSurvivesSigkill: deletes one document and dies at once.
static int deleteThenDie(const QString &root) {
    // Works without a Scene because the folders belong to the parent process, which still has to
    // look into them after this one is dead.
    MainWindowFixture fx(root + QStringLiteral("home/"));
    EditDir(fx.w())->setText(root + QStringLiteral("docs"));
    EDirToDel(fx.w())->setText(root + QStringLiteral("hold"));
    SpinEditSleepDel(fx.w())->setValue(0);
    ListDocuments(fx.w(), {QStringLiteral("/a.pdf")});
    LBFiles(fx.w())->setCurrentRow(0);
    // The journal line has to be in the file when this returns. SIGKILL cannot be caught, so no
    // destructor and no buffer flush could write it afterwards.
    fx.w()->SpeedButtonDelFileClick();
    ::kill(::getpid(), SIGKILL);
    // Reached only if the signal could not be sent; the parent then sees a normal exit and fails.
    return 1;
}

void TestDelete::journalLineSurvivesSigkill() {
    TestDir root;
    root.dir(QStringLiteral("home"));
    root.dir(QStringLiteral("hold"));
    root.file(QStringLiteral("docs/a.pdf"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TST_DELETE_THEN_DIE"), root.path());
    child.setProcessEnvironment(env);
    // Starts this same test program again; the variable makes its main() take the child's branch
    // instead of running the tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    // A process ended by a signal counts as crashed, which shows that the child got as far as
    // killing itself.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(root.exists(QStringLiteral("hold/a.pdf")));
    const QByteArray journal = root.read(QStringLiteral("home/RestoreList.txt"));
    QVERIFY2(journal.startsWith(QFile::encodeName(root.path() + "docs/a.pdf;")) &&
                 journal.endsWith("; СОРТИРОВКА ;\r\n") && journal.count('\n') == 1,
             journal.constData());
}

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Looked at after the application object exists, because the child builds widgets too, and
    // before any test runs, or the child would start children of its own.
    const QString root = qEnvironmentVariable("TST_DELETE_THEN_DIE");
    if (!root.isEmpty())
        return deleteThenDie(root);
    TestDelete t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_delete.moc"
