// Filing a document into a book folder, end to end in a temporary library: the
// New-book dialog and the correction dialog answered as a user would.
#include "fileops/UnitChangeNameFile.h"
#include "newbook/UnitNewBook.h"
#include "NewBookControls.h"
#include "../common/Child.h"
#include "../common/NamedKeys.h"
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "WhenShown.h"
#include "platform/HotKeys.h"
#include "viewer/DocumentViewer.h"

#include <QTabWidget>
#include <QToolButton>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

// Each row of each test gets its own temporary folder, library and main window from init(). The
// dialogs are modal, so a test first sets up a WhenShown that will answer, then starts the filing,
// and checks files, list, journal and messages once the call has returned.
class TestFiling : public QObject {
    Q_OBJECT
    TestDir *m_dir = nullptr;
    // Replaced in the middle of a test to stand for a program restart, so widgets are fetched
    // through w() each time instead of being kept.
    MainWindowFixture *m_f = nullptr;
    // The only root folder that init() registers, hence the one SelectRootFolder(0) picks.
    QString m_lib;
    TFormTomesifter *w() const { return m_f->w(); }

    // The documents folder holding these files (list entries "/name"), the first selected.
    void documents(const QStringList &names) {
        QStringList entries;
        for (const QString &n : names) {
            // A file's content is its own name, so a test can tell after moves which document it
            // has.
            m_dir->file("docs/" + n, n.toUtf8());
            entries << "/" + n;
        }
        ListDocuments(w(), entries);
        // Filing works on the current row, so the first name given is the document that will be
        // filed.
        LBFiles(w())->setCurrentRow(0);
    }
    // Answers the New-book dialog with the first root folder and this name.
    WhenShown *answerNewBook(const QString &name, bool askNameFile = false) {
        // The caller owns the result and has to create it before the filing starts, because the
        // filing does not return until the dialog is closed. Name and flag are captured by value,
        // as the lambda runs after this function has returned.
        return new WhenShown(FormNewBook, [name, askNameFile] {
            FormNewBook->SelectRootFolder(0);
            EditPoiskQ(FormNewBook)->setText(name);
            (askNameFile ? ButtonOkAndCNameFile(FormNewBook) : ButtonOk(FormNewBook))->click();
        });
    }

private Q_SLOTS:
    void init() {
        m_dir = new TestDir;
        m_dir->dir("prog");
        m_lib = m_dir->dir("lib");
        // The window works in "prog", where the restore journal is written too, so that folder has
        // to exist first.
        m_f = new MainWindowFixture((*m_dir)("prog"));
        EditDir(w())->setText((*m_dir)("docs"));
        SpinEditSleepDel(w())->setValue(0);
        Roots(w()).Append(m_lib);
    }
    void cleanup() {
        // The window works on paths inside the temporary folder, so it goes before the folder
        // does.
        delete m_f;
        delete m_dir;
    }

    void separatorRule_data();
    void separatorRule();
    void finalDotAndNestedName();
    void filingIsJournaledAndRestored_data();
    void filingIsJournaledAndRestored();
    void secondFileOfTheSameNameFails();
    void lineBreakRefused_data();
    void lineBreakRefused();
    void namesLeavingTheRootAreRefused_data();
    void namesLeavingTheRootAreRefused();
    void lengthLimit_data();
    void lengthLimit();
    void correctionDialogOnRequest();
    void stoppedFilingLeavesNothing_data();
    void stoppedFilingLeavesNothing();
    void correctionDialogKeys_data();
    void correctionDialogKeys();
    void bookFolderLetterCase_data();
    void bookFolderLetterCase();
    void nameByteLimit_data();
    void nameByteLimit();
    void readOnlyLibrary_data();
    void readOnlyLibrary();
    void typedNameOutsideTheFolderFails();
    void leftWithoutConfirming();
    void noDocumentNoDialog();
    void presetNameIsCleaned();
};

void TestFiling::separatorRule_data() {
    QTest::addColumn<bool>("useSeparator");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("landed");
    QTest::newRow("on") << true << "123_=Book.pdf" << "Title/Book.pdf";
    QTest::newRow("off") << false << "123_=Book.pdf" << "Title/123_=Book.pdf";
    QTest::newRow("only an extension after it") << true << "abc_=.pdf" << "Title/abc_=.pdf";
}

// The only test here that starts the filing with the toolbar button. It also follows the side
// files: .txt and .NameBook are named after the document's full old name and disappear with it,
// whether or not the separator rule shortens the name.
void TestFiling::separatorRule() {
    QFETCH(bool, useSeparator);
    QFETCH(QString, file);
    QFETCH(QString, landed);
    CheckBoxFindRazdInNameFile(w())->setChecked(useSeparator);
    documents({file, "next.pdf"});
    m_dir->file("docs/" + file + ".txt");
    m_dir->file("docs/" + file + ".NameBook");
    QScopedPointer<WhenShown> answer(answerNewBook(" Title "));
    SpeedButtonNewDoc(w())->click();
    QVERIFY(answer->appeared());
    QVERIFY(m_f->ui.messages.isEmpty());
    QVERIFY(m_dir->exists("lib/" + landed));
    QVERIFY(!m_dir->exists("docs/" + file));
    QVERIFY(!m_dir->exists("docs/" + file + ".txt"));
    QVERIFY(!m_dir->exists("docs/" + file + ".NameBook"));
    // The filed document leaves the list and the next one takes its row, so the user can go on
    // filing at once.
    QCOMPARE(LBFiles(w())->count(), 1);
    QCOMPARE(LBFiles(w())->currentRow(), 0);
    QCOMPARE(EditPoiskQ(FormNewBook)->text(), QString());
    QCOMPARE(ListBoxRest(w())->count(), 1);  // journaled like a delete
    QVERIFY(ListBoxRest(w())->item(0)->text().endsWith(QStringLiteral("; В КНИГУ ;")));
    // The name is remembered as typed, with its spaces, although the folder made from it is
    // "Title".
    QCOMPARE(FormNewBook->OldName, QStringLiteral(" Title "));
}

// One trailing dot is dropped from the book name, so "My Book." is filed under "My Book". A slash
// in the name makes nested folders.
void TestFiling::finalDotAndNestedName() {
    documents({"a.pdf", "b.pdf"});
    QScopedPointer<WhenShown> first(answerNewBook("My Book."));
    w()->FileIntoBookFolder();
    QVERIFY(first->appeared());
    QVERIFY(m_dir->exists("lib/My Book/a.pdf"));
    // The first answer stopped its timer once it had acted, so only this one reacts when the same
    // dialog opens again.
    QScopedPointer<WhenShown> second(answerNewBook(QStringLiteral("Серия/Том 2")));
    w()->FileIntoBookFolder();
    QVERIFY(second->appeared());
    QVERIFY(m_dir->exists(QStringLiteral("lib/Серия/Том 2/b.pdf")));
    QCOMPARE(LBFiles(w())->count(), 0);
    QCOMPARE(LBFiles(w())->currentRow(), -1);
}

// Restoring takes back what the filing itself did and no more: folders it made go, while folders
// that were there before stay, even empty ones. With "Series" present, "Series/Vol 2" loses only
// its inner part.
void TestFiling::filingIsJournaledAndRestored_data() {
    QTest::addColumn<QStringList>("existing");  // under the root: "d:" a folder, "f:" a file
    QTest::addColumn<QString>("name");          // the book name typed
    QTest::addColumn<bool>("restart");          // the program ends between filing and restore
    QTest::addColumn<QStringList>("stays");     // under the root after the restore
    QTest::addColumn<QStringList>("goes");
    QTest::newRow("new book folder: made, and taken away again")
        << QStringList() << "New Book" << false << QStringList() << QStringList{"New Book"};
    QTest::newRow("the same after a restart")
        << QStringList() << "New Book" << true << QStringList() << QStringList{"New Book"};
    QTest::newRow("a folder with another document stays")
        << QStringList{"f:Old/other.pdf"} << "Old" << false << QStringList{"Old/other.pdf"} << QStringList();
    QTest::newRow("an empty folder it did not make stays")
        << QStringList{"d:Empty"} << "Empty" << false << QStringList{"Empty"} << QStringList();
    QTest::newRow("nested: only the part it made goes")
        << QStringList{"d:Series"} << "Series/Vol 2" << false << QStringList{"Series"} << QStringList{"Series/Vol 2"};
    QTest::newRow("nested, both made: both go")
        << QStringList() << "A/B" << false << QStringList() << QStringList{"A"};
}

// Files one document, optionally restarts the window, and then restores from the journal line. The
// journal has to hold everything the restore needs, since after a restart only the files on disk
// are left.
void TestFiling::filingIsJournaledAndRestored() {
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(bool, restart);
    QFETCH(QStringList, stays);
    QFETCH(QStringList, goes);
    for (const QString &e : existing)
        e.startsWith("d:") ? (void)m_dir->dir("lib/" + e.mid(2)) : (void)m_dir->file("lib/" + e.mid(2));
    documents({"doc.pdf", "next.pdf"});
    m_dir->file("docs/doc.pdf.txt");
    QScopedPointer<WhenShown> answer(answerNewBook(name));
    w()->FileIntoBookFolder();
    QVERIFY(answer->appeared());
    const QString from = (*m_dir)("docs/doc.pdf"), to = m_lib + "/" + name + "/doc.pdf";
    QVERIFY(QFileInfo::exists(to));
    // One line, the same layout as a delete's, on disk already.
    QCOMPARE(ListBoxRest(w())->count(), 1);
    const QString line = ListBoxRest(w())->item(0)->text();
    // The line begins with the old and the new path, parted by semicolons, and ends with the kind
    // of operation.
    QVERIFY2(line.startsWith(from + ";" + to + "; ") && line.endsWith("; В КНИГУ ;"), qPrintable(line));
    // The journal must already be on disk when the filing returns, in UTF-8 with CR LF. Otherwise
    // a program that ends now could not restore.
    QCOMPARE(m_dir->read("prog/RestoreList.txt"), line.toUtf8() + "\r\n");

    if (restart) {
        // What a new process knows of the folder: the mark on it.
        const QByteArray made = QFile::encodeName(m_lib + "/" + name);
        // A null buffer of size 0 asks only for the attribute's length, so any result from 0 up
        // means that the mark exists. ENOTSUP is accepted because some file systems have no user
        // attributes.
        QVERIFY(::getxattr(made.constData(), "user.tomesifter.made-for-filing", nullptr, 0) >= 0 ||
                errno == ENOTSUP);
        delete m_f;
        // The new window starts in the same "prog" folder and so gets its journal from
        // RestoreList.txt.
        m_f = new MainWindowFixture((*m_dir)("prog"));
    }
    // The restore works on the selected journal line. Both handlers are called directly, in the
    // order in which a user would click.
    ListBoxRest(w())->setCurrentRow(0);
    w()->ListBoxRestClick();
    w()->ButtonRestoreClick();
    QCOMPARE(m_f->ui.messages, QStringList());
    QCOMPARE(m_dir->read("docs/doc.pdf"), QByteArray("doc.pdf"));
    QVERIFY(!m_dir->exists("docs/doc.pdf.txt"));  // side files were deleted by the filing
    // Restoring adds a line of its own and keeps the filing's line, so the journal remains a full
    // history.
    QCOMPARE(ListBoxRest(w())->count(), 2);
    QVERIFY(ListBoxRest(w())->item(1)->text().endsWith("; ВОССТАНОВЛЕНИЕ ;"));
    for (const QString &p : stays)
        QVERIFY2(m_dir->exists("lib/" + p), qPrintable(p));
    for (const QString &p : goes)
        QVERIFY2(!m_dir->exists("lib/" + p), qPrintable(p));
    QVERIFY(QFileInfo(m_lib).isDir());  // never the root
}

// The journal is a text file with one line per operation, so a path with a line break could not be
// written to it. Both rows must be refused before anything on disk changes.
void TestFiling::lineBreakRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");  // typed in the New-book dialog; "" it never opens
    QTest::newRow("in the document's name: before the dialog") << "x\ny.pdf" << "";
    QTest::newRow("in the book name: before any folder is made") << "doc.pdf" << "Bo\rok";
}

void TestFiling::lineBreakRefused() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    documents({file});
    QScopedPointer<WhenShown> answer(answerNewBook(name));
    w()->FileIntoBookFolder();
    // An empty name marks the row in which the refusal comes before the dialog. The answer then
    // stays unused and appeared() remains false.
    QCOMPARE(answer->appeared(), !name.isEmpty());
    // Both rows name the document in the message, also where the line break is in the book name.
    QCOMPARE(m_f->ui.messages,
             QStringList{QStringLiteral("Ошибка переноса файла!") + file +
                         QStringLiteral("\nПричина: в пути есть перевод строки (CR или LF), а такой путь нельзя "
                                        "записать в журнал восстановления; переименуйте файл.")});
    QVERIFY(m_dir->exists("docs/" + file));
    QCOMPARE(QDir(m_lib).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(ListBoxRest(w())->count(), 0);
}

// The separator rule turns "9_=Book.pdf" into "Book.pdf", which the folder already holds. The file
// there is never overwritten, and the message gives the target name, not the old one.
void TestFiling::secondFileOfTheSameNameFails() {
    m_dir->file("lib/Title/Book.pdf", "first");
    documents({"9_=Book.pdf"});
    QScopedPointer<WhenShown> answer(answerNewBook("Title"));
    w()->FileIntoBookFolder();
    QVERIFY(answer->appeared());
    QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Ошибка переноса файла!Book.pdf\n"
                                                           "Причина: в папке назначения уже есть файл с таким именем.")}));
    QCOMPARE(m_dir->read("lib/Title/Book.pdf"), QByteArray("first"));
    QVERIFY(m_dir->exists("docs/9_=Book.pdf"));
    QCOMPARE(LBFiles(w())->count(), 1);
    // The list and the file on disk must agree: an operation that did not happen may not be
    // offered for restoring.
    QCOMPARE(ListBoxRest(w())->count(), 0);  // its line taken out again
    QCOMPARE(m_dir->read("prog/RestoreList.txt"), QByteArray());
    QCOMPARE(EditPoiskQ(FormNewBook)->text(), QString());  // cleared after a move attempt
}

// The second column is the path as the message shows it, after backslashes became slashes and one
// final dot was dropped: "..." gives "/..", and "/" gives "//".
void TestFiling::namesLeavingTheRootAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::newRow("three dots") << "..." << "/..";
    QTest::newRow("parent in the middle") << "a/../../x" << "/a/../../x";
    QTest::newRow("folder button on a top-level document") << "/" << "//";
    QTest::newRow("backslash parent") << "a\\..\\..\\x" << "/a/../../x";
}

void TestFiling::namesLeavingTheRootAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, folder);
    documents({"doc.pdf"});
    QScopedPointer<WhenShown> answer(answerNewBook(name));
    w()->FileIntoBookFolder();
    QVERIFY(answer->appeared());
    QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Невозможно создать каталог - ") + m_lib + folder +
                                            QStringLiteral("\nПричина: в имени книги есть пустая часть, «.» или «..».")}));
    QVERIFY(m_dir->exists("docs/doc.pdf"));
    // From the library, "a/../../x" would lead to "x" directly in the temporary folder, so that is
    // where a stray folder would appear.
    QVERIFY(!m_dir->exists("x"));
    QCOMPARE(EditPoiskQ(FormNewBook)->text(), name);  // kept for the next try
}

// The limit is 240 characters for the whole target path. From 241 on the correction dialog opens
// unasked, and a name that still does not fit ends the filing.
void TestFiling::lengthLimit_data() {
    QTest::addColumn<int>("length");     // of the target path
    QTest::addColumn<QString>("answer"); // of the correction dialog: "", "cancel", "short"
    QTest::addColumn<bool>("filed");
    QTest::newRow("240: no dialog") << 240 << "" << true;
    QTest::newRow("241: dialog, cancelled") << 241 << "cancel" << false;
    QTest::newRow("241: dialog, shortened") << 241 << "short" << true;
}

void TestFiling::lengthLimit() {
    QFETCH(int, length);
    QFETCH(QString, answer);
    QFETCH(bool, filed);
    documents({"book.pdf"});
    // The path is library, slash, name, slash and "book.pdf". With a library path of 20
    // characters, 241 - 20 - 2 - 8 gives a name of 211.
    const int nameLength = length - int(m_lib.size()) - 2 - 8;
    // The name must also stay below the 255-byte limit for a single folder name, or the filing
    // would be refused for that and not for the path length.
    QVERIFY(nameLength > 0 && nameLength < 250);
    const QString name(nameLength, QLatin1Char('n'));
    QScopedPointer<WhenShown> newBook(answerNewBook(name));
    bool asked = false;
    WhenShown change(FormChangeNameFile, [&] {
        // Set before the checks, because a failed check leaves the lambda at once and the test
        // still has to know that the dialog opened.
        asked = true;
        QCOMPARE(Child<QLabel>(FormChangeNameFile, "LabelPath")->text(), m_lib + "/" + name);
        QCOMPARE(Child<QLineEdit>(FormChangeNameFile, "EditNameFile")->text(), QStringLiteral("book.pdf"));
        QCOMPARE(Child<QLabel>(FormChangeNameFile, "LabelCount")->text(), QString::number(length));
        // The counter turns red only from 255 on.
        QCOMPARE(Child<QLabel>(FormChangeNameFile, "LabelCount")->palette().color(QPalette::Window), QColor(0, 128, 0));
        if (answer == "short") {
            // Three characters fewer bring the path from 241 to 238, inside the limit.
            Child<QLineEdit>(FormChangeNameFile, "EditNameFile")->setText("b.pdf");
            Child<QPushButton>(FormChangeNameFile, "ButtonOk")->click();
        } else {
            // Cancel means going on with the old file name, so the path is still 241 characters
            // long and the filing is refused.
            Child<QPushButton>(FormChangeNameFile, "ButtonCancel")->click();
        }
    });
    w()->FileIntoBookFolder();
    QVERIFY(newBook->appeared());
    QCOMPARE(asked, !answer.isEmpty());
    QCOMPARE(m_dir->exists("docs/book.pdf"), !filed);
    if (answer == "cancel") {
        QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Ошибка! длина полного имени файла >255 ") + m_lib +
                                                "/" + name + "/book.pdf"}));
        QVERIFY(!QFileInfo::exists(m_lib + "/" + name));  // the folder it made goes again
        QCOMPARE(EditPoiskQ(FormNewBook)->text(), name);
    } else {
        QVERIFY(m_f->ui.messages.isEmpty());
        QVERIFY(QFileInfo::exists(m_lib + "/" + name + (answer == "short" ? "/b.pdf" : "/book.pdf")));
    }
}

// Every way a filing stops once its folder is there: the document stays listed and
// current, and is shown (again, when the viewer had let go of it); the book folder
// goes when this filing made it, and stays when it was there before.
void TestFiling::stoppedFilingLeavesNothing_data() {
    // The key for the way the filing is stopped; the test body turns it into files prepared
    // beforehand and actions in the dialog.
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("folderBefore");
    QTest::addColumn<QString>("message");  // the refusal's first words; "" none
    const QString tooLong = QStringLiteral("Ошибка! длина полного имени файла >255 ");
    const QString notMoved = QStringLiteral("Ошибка переноса файла!");
    QTest::newRow("path too long after the correction dialog: the folder made goes") << "long" << false << tooLong;
    QTest::newRow("path too long, the folder was there: it stays") << "long" << true << tooLong;
    QTest::newRow("a file of that name there: the folder stays") << "occupied" << true << notMoved;
    QTest::newRow("file name too long: the folder made goes") << "longName" << false << notMoved;
    QTest::newRow("correction dialog left by Esc: the folder made goes") << "Esc" << false << "";
    QTest::newRow("correction dialog left by Esc, the folder was there: it stays") << "Esc" << true << "";
}

void TestFiling::stoppedFilingLeavesNothing() {
    QFETCH(QString, stop);
    QFETCH(bool, folderBefore);
    QFETCH(QString, message);
    documents({"book.pdf", "other.pdf"});
    const QString doc = (*m_dir)("docs/book.pdf");
    w()->ShowCurrentDocument();
    // Remembers whether the viewer showed the document beforehand; only then can the test ask for
    // it to be shown again at the end.
    const bool showing = WBAll(w())->CurrentPath() == doc;
    // A name that makes the path 241 characters long opens the correction dialog.
    const QString name = stop == "long" ? QString(241 - int(m_lib.size()) - 2 - 8, QLatin1Char('n'))
                                        : QStringLiteral("Title");
    if (folderBefore)
        m_dir->dir("lib/" + name);
    // This row has folderBefore set, so it is the existing file, not a missing folder, that stops
    // the move.
    if (stop == "occupied")
        m_dir->file("lib/Title/book.pdf", "first");
    QScopedPointer<WhenShown> newBook(answerNewBook(name, stop == "longName" || stop == "Esc"));
    WhenShown change(FormChangeNameFile, [&] {
        QLineEdit *edit = Child<QLineEdit>(FormChangeNameFile, "EditNameFile");
        if (stop == "Esc") {
            // The key must reach the edit field the way a user's would, so the dialog has to be
            // the active window first.
            QVERIFY(QTest::qWaitForWindowActive(FormChangeNameFile));
            QVERIFY(PressNamedKey(edit, "Esc"));
        } else if (stop == "longName") {
            // With its extension the name is 304 bytes long, over the 255 bytes a file name may
            // have, so the move itself fails.
            edit->setText(QString(300, QLatin1Char('z')) + ".pdf");
            Child<QPushButton>(FormChangeNameFile, "ButtonOk")->click();
        } else {
            Child<QPushButton>(FormChangeNameFile, "ButtonCancel")->click();
        }
    });
    w()->FileIntoBookFolder();
    QVERIFY(newBook->appeared());
    // With "occupied" the path is short and no correction was asked for, so this dialog must stay
    // closed.
    QCOMPARE(change.appeared(), stop != "occupied");
    // Esc is the user's own choice and gives no message; the other ways give exactly one.
    QCOMPARE(m_f->ui.messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(m_f->ui.messages[0].startsWith(message), qPrintable(m_f->ui.messages[0]));
    QVERIFY(m_dir->exists("docs/book.pdf"));
    QCOMPARE(LBFiles(w())->count(), 2);
    QCOMPARE(LBFiles(w())->currentRow(), 0);
    if (showing)
        QCOMPARE(WBAll(w())->CurrentPath(), doc);
    else
        qWarning("ShowCurrentDocument shows nothing yet: the document shown again is not checked");
    // The folder exists afterwards exactly when it existed before, which covers both removing a
    // folder that was made and keeping an old one.
    QCOMPARE(QFileInfo(m_lib + "/" + name).isDir(), folderBefore);
    QCOMPARE(ListBoxRest(w())->count(), 0);
}

// Here the path is short and the dialog opens because the user asked for it. Both name buttons
// work from the book folder's name and keep the extension: the ISBN button gives "5-01", the
// first-letters button "ВимТ", even though the field already holds the other result.
void TestFiling::correctionDialogOnRequest() {
    documents({"x.djvu"});
    QScopedPointer<WhenShown> newBook(answerNewBook(QStringLiteral("Война и мир. Том 1 ISBN 5-01"), true));
    WhenShown change(FormChangeNameFile, [] {
        QLineEdit *edit = Child<QLineEdit>(FormChangeNameFile, "EditNameFile");
        Child<QPushButton>(FormChangeNameFile, "ButtonNameISBN")->click();
        QCOMPARE(edit->text(), QStringLiteral("5-01.djvu"));
        Child<QPushButton>(FormChangeNameFile, "ButtonNameFCW")->click();
        QCOMPARE(edit->text(), QStringLiteral("ВимТ.djvu"));
        edit->setText(QString(300, QLatin1Char('z')));
        QCOMPARE(Child<QLabel>(FormChangeNameFile, "LabelCount")->palette().color(QPalette::Window), QColor(255, 0, 0));
        // A usable name replaces the overlong one before OK, as 300 letters could not become a
        // file name.
        edit->setText(QStringLiteral("ВимТ.djvu"));
        Child<QPushButton>(FormChangeNameFile, "ButtonOk")->click();
    });
    w()->FileIntoBookFolder();
    QVERIFY(newBook->appeared());
    QVERIFY(change.appeared());
    QVERIFY(m_dir->exists(QStringLiteral("lib/Война и мир. Том 1 ISBN 5-01/ВимТ.djvu")));
}

// Each key of the correction dialog, pressed in its name edit after "typed.pdf" was
// typed there: function keys, Enter and Esc, the same in every keyboard layout. Esc and
// the close box give the whole filing up; "Отказаться (Cancel)" files under the old name.
void TestFiling::correctionDialogKeys_data() {
    // Keys are separated by spaces and pressed in turn. A word that is no known key is taken as
    // the object name of a button, and "close" means the window's close box.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("landed");  // the document's place under the root; "" not moved
    QTest::newRow("Enter: the typed name") << "Enter" << "Book ISBN 5-01/typed.pdf";
    QTest::newRow("keypad Enter") << "KeypadEnter" << "Book ISBN 5-01/typed.pdf";
    QTest::newRow("F4: its own name kept") << "F4" << "Book ISBN 5-01/x.pdf";
    QTest::newRow("Cancel button: its own name kept") << "ButtonCancel" << "Book ISBN 5-01/x.pdf";
    QTest::newRow("F2: the ISBN, Enter") << "F2 Enter" << "Book ISBN 5-01/5-01.pdf";
    // The part from ISBN on is dropped, which leaves "Book" and so the single letter B.
    QTest::newRow("F3: first letters, Enter") << "F3 Enter" << "Book ISBN 5-01/B.pdf";
    QTest::newRow("Esc: nothing moved") << "Esc" << "";
    QTest::newRow("close box: nothing moved") << "close" << "";
}

void TestFiling::correctionDialogKeys() {
    QFETCH(QString, keys);
    QFETCH(QString, landed);
    documents({"x.pdf"});
    const QString book = QStringLiteral("Book ISBN 5-01");
    QScopedPointer<WhenShown> newBook(answerNewBook(book, true));
    WhenShown change(FormChangeNameFile, [&] {
        // Enter in the edit field confirms only because this button is the dialog's default.
        QVERIFY(Child<QPushButton>(FormChangeNameFile, "ButtonOk")->isDefault());
        QLineEdit *edit = Child<QLineEdit>(FormChangeNameFile, "EditNameFile");
        QVERIFY(QTest::qWaitForWindowActive(FormChangeNameFile));
        QCOMPARE(QApplication::focusWidget(), edit);
        // Typing a third name first keeps the outcomes apart: "typed.pdf" lands only if the edit
        // is used, "x.pdf" only if it is thrown away.
        edit->setText("typed.pdf");
        for (const QString &k : keys.split(' ')) {
            if (k == "close")
                FormChangeNameFile->close();
            else if (!PressNamedKey(edit, k))
                Child<QPushButton>(FormChangeNameFile, k.toLatin1().constData())->click();
        }
    });
    w()->FileIntoBookFolder();
    QVERIFY(change.appeared());
    QVERIFY(m_f->ui.messages.isEmpty());
    // The document is still in its old place exactly when the row expects no move.
    QCOMPARE(m_dir->exists("docs/x.pdf"), landed.isEmpty());
    if (!landed.isEmpty()) {
        QVERIFY(m_dir->exists("lib/" + landed));
        QCOMPARE(EditPoiskQ(FormNewBook)->text(), QString());
    } else {
        // Given up before the viewer let go of the document: it stays shown and listed,
        // and the name waits for another try.
        QCOMPARE(LBFiles(w())->count(), 1);
        QCOMPARE(EditPoiskQ(FormNewBook)->text(), book);
    }
}

// An existing folder whose name differs only in letter case is used instead of making a second one
// beside it. The comparison goes part by part along a nested name, and the last column shows that
// no duplicate appeared in the root.
void TestFiling::bookFolderLetterCase_data() {
    QTest::addColumn<QStringList>("existing");  // under the root: "d:" a folder, "f:" a file
    QTest::addColumn<QString>("name");          // typed in the New-book dialog
    QTest::addColumn<QString>("landed");        // where the document is then; "" not moved
    QTest::addColumn<QString>("reason");        // the refusal's second line
    QTest::addColumn<QStringList>("top");       // the root's entries afterwards

    const QStringList radio = {"d:Radio 1985"};
    QTest::newRow("Latin") << radio << "radio 1985" << "Radio 1985/doc.pdf" << "" << QStringList{"Radio 1985"};
    QTest::newRow("Cyrillic") << QStringList{"d:Радио 1985"} << "РАДИО 1985" << "Радио 1985/doc.pdf" << ""
                              << QStringList{"Радио 1985"};
    QTest::newRow("Ё and ё") << QStringList{"d:Ёлка и ёж"} << "ёлка И ЁЖ" << "Ёлка и ёж/doc.pdf" << ""
                            << QStringList{"Ёлка и ёж"};
    // Full case folding turns ß into ss, so the two names match although they differ in length.
    // Comparing letter by letter would miss this.
    QTest::newRow("full folding") << QStringList{"d:STRASSE"} << "Straße" << "STRASSE/doc.pdf" << ""
                                  << QStringList{"STRASSE"};
    QTest::newRow("nested with /") << QStringList{"d:Серия/Том 1"} << "СЕРИЯ/том 1" << "Серия/Том 1/doc.pdf" << ""
                                   << QStringList{"Серия"};
    QTest::newRow("nested with \\, inner folder made")
        << QStringList{"d:Серия"} << "серия\\Том 2" << "Серия/Том 2/doc.pdf" << "" << QStringList{"Серия"};
    QTest::newRow("no such name: made beside") << QStringList{"d:Radio 1986"} << "Radio 1985" << "Radio 1985/doc.pdf"
                                               << "" << QStringList{"Radio 1985", "Radio 1986"};
    // An exact match beats one that ignores case. The row needs a file system that keeps ABC and
    // abc apart.
    QTest::newRow("the exact one first") << QStringList{"d:ABC", "d:abc"} << "abc" << "abc/doc.pdf" << ""
                                         << QStringList{"ABC", "abc"};
    // Neither folder matches exactly, so the order of bytes decides: A (0x41) comes before a
    // (0x61), and the choice does not depend on the order in which the folder is read.
    QTest::newRow("else the first in byte order") << QStringList{"d:abc", "d:ABC"} << "Abc" << "ABC/doc.pdf" << ""
                                                  << QStringList{"ABC", "abc"};
    QTest::newRow("a file of that name") << QStringList{"f:Radio"} << "radio" << ""
                                         << "Причина: «Radio» там уже есть, но это не папка." << QStringList{"Radio"};
    QTest::newRow("a file on the way") << QStringList{"f:Серия"} << "серия/Том 1" << ""
                                       << "Причина: «Серия» там уже есть, но это не папка." << QStringList{"Серия"};
    // A file cannot take the document, so the folder is chosen even though the file's name is the
    // exact one.
    QTest::newRow("a file of the exact name, a folder ignoring case")
        << QStringList{"f:radio", "d:Radio"} << "radio" << "Radio/doc.pdf" << "" << QStringList{"Radio", "radio"};
}

void TestFiling::bookFolderLetterCase() {
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, landed);
    QFETCH(QString, reason);
    QFETCH(QStringList, top);
    for (const QString &e : existing)
        e.startsWith("d:") ? m_dir->dir("lib/" + e.mid(2)) : m_dir->file("lib/" + e.mid(2));
    documents({"doc.pdf"});
    QScopedPointer<WhenShown> answer(answerNewBook(name));
    w()->FileIntoBookFolder();
    QVERIFY(answer->appeared());
    if (landed.isEmpty()) {
        // The message shows the path as typed, with backslashes turned into slashes, while the
        // reason names the existing entry in its own spelling.
        QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Невозможно создать каталог - ") + m_lib + "/" +
                                                QString(name).replace('\\', '/') + "\n" + reason}));
        QVERIFY(m_dir->exists("docs/doc.pdf"));
    } else {
        QVERIFY2(m_f->ui.messages.isEmpty(), qPrintable(m_f->ui.messages.join('|')));
        QVERIFY(m_dir->exists("lib/" + landed));
    }
    // Hidden entries are listed as well, so anything left behind under a dot name would fail the
    // comparison.
    QStringList after = QDir(m_lib).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Sorting the strings themselves puts capitals before small letters, the order in which the
    // expected lists are written.
    std::sort(after.begin(), after.end());
    QCOMPARE(after, top);
}

// The limit applies to each part of a path and counts UTF-8 bytes, not characters. 127 Cyrillic
// letters take 254 bytes and one Latin letter fills up the 255; a second one makes 256 and is
// refused.
void TestFiling::nameByteLimit_data() {
    QTest::addColumn<QString>("name");       // the book name
    QTest::addColumn<QString>("fileName");   // typed in the correction dialog; "" not asked for
    QTest::addColumn<bool>("counterRed");    // the counter of the dialog where the name is typed
    QTest::addColumn<QString>("message");    // the refusal's first words; "" filed
    QTest::addColumn<QString>("reasonHas");  // what its second line tells

    const QString zh127(127, QChar(0x0436));  // "ж", two bytes each
    const QString cannot = QStringLiteral("Невозможно создать каталог - ");
    const QString notMoved = QStringLiteral("Ошибка переноса файла!");
    QTest::newRow("255 bytes") << zh127 + "a" << "" << false << "" << "";
    QTest::newRow("256 bytes") << zh127 + "ab" << "" << true << cannot
                               << "256 байт в UTF-8 при пределе 255, на 1 байт больше";
    QTest::newRow("127 Cyrillic letters") << zh127 << "" << false << "" << "";
    QTest::newRow("128 Cyrillic letters") << zh127 + QChar(0x0436) << "" << true << cannot
                                          << "256 байт в UTF-8 при пределе 255, на 1 байт больше";
    QTest::newRow("300 Latin letters") << QString(300, 'n') << "" << true << cannot
                                       << "300 байт в UTF-8 при пределе 255, на 45 байт больше";
    QTest::newRow("an inner part too long") << "Серия\\" + zh127 + "ab" << "" << true << cannot
                                            << "имя папки «жжж";
    // 129 Cyrillic letters make 258 bytes and ".pdf" adds 4, so the name has 262. The book folder
    // is made before this name is typed, which is why the refusal has to remove it again.
    QTest::newRow("a file name too long") << "Книга" << zh127 + "жж.pdf" << true << notMoved
                                          << "имя файла «жжж";
}

void TestFiling::nameByteLimit() {
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(bool, counterRed);
    QFETCH(QString, message);
    QFETCH(QString, reasonHas);
    // Any strong red passes, so the exact shade may change. The label must also fill its
    // background itself, because otherwise the palette colour would not be seen.
    auto red = [](QLabel *label) {
        return label->autoFillBackground() && label->palette().color(QPalette::Window).red() > 150 &&
               label->palette().color(QPalette::Window).green() < 50;
    };
    documents({"doc.pdf"});
    bool bookCounterRed = false;
    // Written out here instead of using answerNewBook(), because the counter has to be read
    // between typing the name and pressing the button.
    WhenShown newBook(FormNewBook, [&] {
        FormNewBook->SelectRootFolder(0);
        EditPoiskQ(FormNewBook)->setText(name);
        bookCounterRed = red(LabelBytes(FormNewBook));
        (fileName.isEmpty() ? ButtonOk(FormNewBook) : ButtonOkAndCNameFile(FormNewBook))->click();
    });
    bool fileCounterRed = false;
    WhenShown change(FormChangeNameFile, [&] {
        Child<QLineEdit>(FormChangeNameFile, "EditNameFile")->setText(fileName);
        fileCounterRed = red(Child<QLabel>(FormChangeNameFile, "LabelCount"));
        Child<QPushButton>(FormChangeNameFile, "ButtonOk")->click();
    });
    w()->FileIntoBookFolder();
    QVERIFY(newBook.appeared());
    QCOMPARE(change.appeared(), !fileName.isEmpty());
    // Only the counter of the dialog in which the overlong name was typed is compared.
    QCOMPARE(fileName.isEmpty() ? bookCounterRed : fileCounterRed, counterRed);
    if (message.isEmpty()) {
        QVERIFY2(m_f->ui.messages.isEmpty(), qPrintable(m_f->ui.messages.join('|')));
        QVERIFY(m_dir->exists("lib/" + name + "/doc.pdf"));
        return;
    }
    QCOMPARE(m_f->ui.messages.size(), 1);
    const QStringList lines = m_f->ui.messages[0].split('\n');
    // A refusal has two lines: what failed, with the path or file name, and then the reason.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(message), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Причина: ")) && lines[1].contains(reasonHas), qPrintable(lines[1]));
    // Nothing moved, and no folder left: the book folder made before the file name was
    // typed goes again.
    QVERIFY(m_dir->exists("docs/doc.pdf"));
    // The library must be empty again, so "Серия" may not stay behind either when only its inner
    // part is too long.
    QCOMPARE(QDir(m_lib).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!m_dir->exists("lib/" + name + "/" + fileName));
    QCOMPARE(EditPoiskQ(FormNewBook)->text(), name);  // kept for the next try
}

// The same cause shows up at two steps: when a folder has to be made, and when the file is moved
// into a folder that exists. "old" matches the existing "Old" without regard to case, so nothing
// is made and the move is what fails.
void TestFiling::readOnlyLibrary_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString readOnly = QStringLiteral("\nПричина: файловая система доступна только для чтения.");
    QTest::newRow("a folder to make") << "New" << "Невозможно создать каталог - %1/New" + readOnly;
    QTest::newRow("into an existing folder") << "old" << "Ошибка переноса файла!doc.pdf" + readOnly;
}

void TestFiling::readOnlyLibrary() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    if (::geteuid() != 0)
        QSKIP("needs root to make a read-only bind mount");
    // Has to be made before the library turns read-only.
    m_dir->dir("lib/Old");
    const QByteArray lib = QFile::encodeName(m_lib);
    // The library is first bound onto itself, since a bind mount takes the read-only flag only in
    // a later remount. This limits the change to the library and leaves the documents folder
    // writable.
    if (::mount(lib.constData(), lib.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("cannot bind-mount here");
    // Undoes the mount on every way out, including a failed check or a skip, and before cleanup()
    // has to delete the folder.
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount(path.constData()); }
    } unmount{lib};
    if (::mount(nullptr, lib.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        QSKIP("cannot make the bind mount read-only");
    documents({"doc.pdf"});
    QScopedPointer<WhenShown> answer(answerNewBook(name));
    w()->FileIntoBookFolder();
    QVERIFY(answer->appeared());
    QCOMPARE(m_f->ui.messages, QStringList{QString(message).replace("%1", m_lib)});
    QVERIFY(m_dir->exists("docs/doc.pdf"));
}

// From "lib/Book" the typed "../../x.pdf" would land directly in the temporary folder. The name is
// refused as a whole because it contains a slash, and the last check looks in that place.
void TestFiling::typedNameOutsideTheFolderFails() {
    documents({"x.pdf"});
    QScopedPointer<WhenShown> newBook(answerNewBook("Book", true));
    WhenShown change(FormChangeNameFile, [] {
        Child<QLineEdit>(FormChangeNameFile, "EditNameFile")->setText("../../x.pdf");
        Child<QPushButton>(FormChangeNameFile, "ButtonOk")->click();
    });
    w()->FileIntoBookFolder();
    QVERIFY(change.appeared());
    QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Ошибка переноса файла!../../x.pdf\n"
                                                           "Причина: имя файла пустое, «.», «..» или содержит «/».")}));
    QVERIFY(m_dir->exists("docs/x.pdf"));
    QVERIFY(!m_dir->exists("x.pdf"));
}

void TestFiling::leftWithoutConfirming() {
    documents({"x.pdf"});
    // Leaving with the exit button files nothing and makes no folder, although a root and a valid
    // name were set.
    WhenShown leave(FormNewBook, [] {
        FormNewBook->SelectRootFolder(0);
        EditPoiskQ(FormNewBook)->setText("Kept");
        ButtonExit(FormNewBook)->click();
    });
    w()->FileIntoBookFolder();
    QVERIFY(leave.appeared());
    QVERIFY(m_dir->exists("docs/x.pdf"));
    QVERIFY(!m_dir->exists("lib/Kept"));
    // A blank name is not confirmed: a beep, and the dialog stays open until left.
    bool stayed = false;
    WhenShown blank(FormNewBook, [&stayed] {
        FormNewBook->SelectRootFolder(0);
        EditPoiskQ(FormNewBook)->setText("  ");
        ButtonOk(FormNewBook)->click();
        // Read right after the click and before leaving, as the dialog is closed in any case by
        // the time the test goes on.
        stayed = FormNewBook->isVisible();
        ButtonExit(FormNewBook)->click();
    });
    w()->FileIntoBookFolder();
    QVERIFY(blank.appeared());
    QVERIFY(stayed);
    QCOMPARE(m_f->ui.beeps, 1);
    QVERIFY(m_dir->exists("docs/x.pdf"));
    QVERIFY(m_f->ui.messages.isEmpty());
    QCOMPARE(EditPoiskQ(FormNewBook)->text(), QStringLiteral("  "));
}

void TestFiling::noDocumentNoDialog() {
    {
        // This one should find nothing to answer. If the dialog did open, it would close it again,
        // so the test would fail and not hang.
        WhenShown never(FormNewBook, [] { ButtonExit(FormNewBook)->click(); }, 200);
        w()->FileIntoBookFolder();
        // Lets the timer run a few times, since the filing returned without any event loop of a
        // dialog.
        QTest::qWait(50);
        QVERIFY(!never.appeared());
    }
    // Shift with the keypad "*" on the View tab runs the same command.
    documents({"x.pdf"});
    w()->show();
    PageControlAll(w())->setCurrentIndex(0);
    w()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w()));
    QScopedPointer<WhenShown> answer(answerNewBook("Hot"));
    // Passed straight to the handler, so the test does not depend on how the platform reports
    // keypad keys.
    w()->HandleHotKey(HotKeys::ModShift, HotKeys::VkMultiply);
    QVERIFY(answer->appeared());
    QVERIFY(m_dir->exists("lib/Hot/x.pdf"));
}

// A name handed over from outside goes through the same cleaning as a book name: the slash, the
// colon and the line break become spaces and the end is trimmed.
void TestFiling::presetNameIsCleaned() {
    documents({"x.pdf"});
    WhenShown check(FormNewBook, [] {
        QCOMPARE(EditPoiskQ(FormNewBook)->text(), QStringLiteral("a b c"));
        ButtonExit(FormNewBook)->click();
    });
    // Returns only when the dialog has closed, so the check above has already run.
    w()->OpenNewBookWith("a/b:c\r\n");
    QVERIFY(check.appeared());
}

// These tests show real windows and need a full QApplication, unlike the tests of the plain name
// rules.
QTEST_MAIN(TestFiling)
#include "tst_filing.moc"
