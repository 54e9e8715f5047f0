// The New-book dialog: keys, root folders, name buttons, type-ahead, caption, confirm,
// searches, bookmarks and its two helper windows.
#include "newbook/BookList.h"
#include "newbook/DialogKeys.h"
#include "newbook/ListKeys.h"
#include "newbook/UnitHelpNewBook.h"
#include "newbook/UnitNewBook.h"
#include "NewBookControls.h"
#include "newbook/UnitSpeedDir.h"
#include "platform/Cp1251.h"
#include "../common/Child.h"
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "WhenShown.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QProgressBar>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QTest>
#include <QScrollBar>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {
// The quick root-folder window's list.
QListWidget *speedList() { return Child<QListWidget>(FormSpeedDir, "LBDir"); }
}  // namespace

class TestNewBookDialog : public QObject {
    Q_OBJECT
    TestDir *m_dir = nullptr;
    MainWindowFixture *m_f = nullptr;
    TFormNewBook *nb() const { return FormNewBook; }
    // Shows the dialog without a modal loop, active, so keys reach it as a user's would.
    void showActive() {
        nb()->show();
        nb()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(nb()));
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : nb();
        QTest::keyClick(target, Qt::Key(k), m);
    }
    void setRoots(const QStringList &roots) {
        LBDirBibl(nb())->clear();
        LBDirBibl(nb())->addItems(roots);
    }
    // The lines of the book list as the dialog keeps them (an entry of "ALL" is root +
    // "/" + book).
    QStringList books() const {
        QStringList out;
        for (int i = 0; i < nb()->BookList()->Count(); ++i)
            out << nb()->BookList()->Line(i);
        return out;
    }
    // The lines as its view shows them.
    QStringList shownBooks() const {
        QStringList out;
        const QAbstractItemModel *m = LBDirBook(nb())->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data().toString();
        return out;
    }
    // Waits until the running title search has put its results in the book list.
    bool searched() const {
        return QTest::qWaitFor([this] { return !nb()->Searching(); }, 20000);
    }
    // Sets the name without the type-ahead running.
    void setNameQuietly(const QString &name) {
        EditPoiskQ(nb())->blockSignals(true);
        EditPoiskQ(nb())->setText(name);
        EditPoiskQ(nb())->blockSignals(false);
    }
    // A title buffer long enough for a search to be still running when the test acts.
    static QStringList manyTitles() {
        QStringList many;
        for (int i = 0; i < 60000; ++i)
            many << QStringLiteral("Title %1 of many").arg(i);
        return many << "Alpha" << "Beta" << "Linux Kernel";
    }
    // What a running search shows besides the caption.
    bool searchShown() const {
        return ProgressBarPoisk(nb())->isVisible() && ButtonStopPoisk(nb())->isVisible() &&
               QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
    }
    bool searchHidden() const {
        return !ProgressBarPoisk(nb())->isVisible() && !ButtonStopPoisk(nb())->isVisible() &&
               !QApplication::overrideCursor();
    }
    QRect bookRect(int row) const {
        return LBDirBook(nb())->visualRect(LBDirBook(nb())->model()->index(row, 0));
    }

private Q_SLOTS:
    void init() {
        m_dir = new TestDir;
        m_dir->dir("prog");
        m_f = new MainWindowFixture((*m_dir)("prog"));
        nb()->SearchProgressDelayMs = 0;  // the bar at once, so a quick search shows it too
    }
    void cleanup() {
        delete m_f;
        delete m_dir;
    }

    void captionsAndHelpLines();
    void functionKeysWithShortRootLists_data();
    void functionKeysWithShortRootLists();
    void quickRootWindow();
    void booksOfRootAndAll();
    void allEntryListsFilesOfTheNamedFolder();
    void nameButtons();
    void clipboardKeys();
    void typeAhead_data();
    void typeAhead();
    void typeAheadOffInNarrowedList();
    void captionLengths();
    void confirmChecksRootThenAll();
    void enterAndEscape();
    void keyTable_data();
    void keyTable();
    void everyKeyInTheHelp();
    void helpWideEnoughForItsLines();
    void blankNameBeeps_data();
    void blankNameBeeps();
    void blankNameOnActivation();
    void transparency();
    void searchCaptionAndResults();
    void fuzzyLineDoubleClickTakesTitle();
    void workerSearchEqualsDirectSearch_data();
    void workerSearchEqualsDirectSearch();
    void newerSearchCancelsOlder();
    void quickSearchShowsNoBar();
    void cancelKeepsListsAndDialogUsable_data();
    void cancelKeepsListsAndDialogUsable();
    void closingDuringSearch();
    void bookmarkButton();
};

void TestNewBookDialog::captionsAndHelpLines() {
    QCOMPARE(nb()->windowTitle(), QStringLiteral("Создание новой книги"));
    QCOMPARE(ButtonOk(nb())->text(), QStringLiteral("Со&здать книгу-папку и перенести файлы"));
    QCOMPARE(ButtonFuzzyCStr(nb())->text(), QStringLiteral("Не &чет.поиск"));
    QCOMPARE(ButtonAddNewBookmarks(nb())->toolTip(), QStringLiteral("Добавить закладку"));
    QVERIFY(CBFiltrOnPoisk(nb())->isChecked());
    QCOMPARE(TrackBarProzrach(nb())->minimum(), 130);
    QCOMPARE(TrackBarProzrach(nb())->value(), 255);
    QCOMPARE(FormHelpNewBook->windowTitle(), QStringLiteral("Помощь -Help-"));
    const QStringList lines =
        Child<QPlainTextEdit>(FormHelpNewBook, "MemoHelp")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 71);
    QCOMPARE(lines[5], QStringLiteral(" Shift+Enter- создать книгу  и вызать диалог смены имени файла"));
    QCOMPARE(lines[10], QStringLiteral(" Shift-F9 -добавить текст  из буфера к значению поля "));
    QCOMPARE(lines[23], QStringLiteral("  \"+\" -исходная строка str должна  обязательно содержать этот фрагмент"));
    QCOMPARE(lines[30], QStringLiteral("заданного на наименьшую \"величину\"."));
    QCOMPARE(lines[31], QString());
    QCOMPARE(lines[32], QStringLiteral(" F11 - вставить в поле ввода названия книги запись базы ISBN"));
    QCOMPARE(lines[34], QString());
    QCOMPARE(lines[35], QStringLiteral(" Клавиши, которые действуют в любой раскладке клавиатуры:"));
    // The help button opens it modally; its exit button closes it.
    WhenShown help(FormHelpNewBook, [] { Child<QPushButton>(FormHelpNewBook, "ButtonExit")->click(); });
    ButtonHelp(nb())->click();
    QVERIFY(help.appeared());
    QVERIFY(!FormHelpNewBook->isVisible());
}

void TestNewBookDialog::functionKeysWithShortRootLists_data() {
    QTest::addColumn<int>("roots");
    QTest::addColumn<int>("fkey");
    QTest::addColumn<int>("selected");
    QTest::newRow("empty list, F1") << 0 << 1 << -1;
    QTest::newRow("three roots, F3") << 3 << 3 << 2;
    QTest::newRow("three roots, F4") << 3 << 4 << -1;
    QTest::newRow("eight roots, F7") << 8 << 7 << 6;
}

void TestNewBookDialog::functionKeysWithShortRootLists() {
    QFETCH(int, roots);
    QFETCH(int, fkey);
    QFETCH(int, selected);
    QStringList list;
    for (int i = 0; i < roots; ++i)
        list << m_dir->dir(QStringLiteral("r%1").arg(i));
    m_dir->dir("r2/Book");
    setRoots(list);
    showActive();
    LBDirBook(nb())->setFocus();
    key(Qt::Key_F1 + fkey - 1);
    QCOMPARE(nb()->SelectedRootIndex(), selected);
    if (selected >= 0)
        QCOMPARE(QApplication::focusWidget(), EditPoiskQ(nb()));
    if (selected == 2)
        QCOMPARE(books(), QStringList({"Book"}));
    // F8 brings the focus back to the name.
    LBDirBibl(nb())->setFocus();
    key(Qt::Key_F8);
    QCOMPARE(QApplication::focusWidget(), EditPoiskQ(nb()));
}

void TestNewBookDialog::quickRootWindow() {
    setRoots({m_dir->dir("a"), m_dir->dir("b")});
    m_dir->dir("b/Book");
    nb()->SpeedHeight = 400;
    // A click on the second entry chooses it.
    WhenShown pick(FormSpeedDir, [] {
        QListWidget *l = speedList();
        QCOMPARE(l->count(), 2);
        QCOMPARE(FormSpeedDir->height(), 400);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    });
    SpeedButtonDir(nb())->click();
    QVERIFY(pick.appeared());
    QCOMPARE(FormSpeedDir->result(), int(QDialog::Accepted));
    QCOMPARE(nb()->SelectedRootIndex(), 1);
    QCOMPARE(books(), QStringList({"Book"}));
    // Esc leaves the chosen root as it was; so does a keyboard move that is a choice.
    WhenShown esc(FormSpeedDir, [] { QTest::keyClick(speedList(), Qt::Key_Escape); });
    SpeedButtonDir(nb())->click();
    QVERIFY(esc.appeared());
    QCOMPARE(FormSpeedDir->result(), int(QDialog::Rejected));
    QCOMPARE(nb()->SelectedRootIndex(), 1);
    WhenShown down(FormSpeedDir, [] { QTest::keyClick(speedList(), Qt::Key_Down); });
    SpeedButtonDir(nb())->click();
    QVERIFY(down.appeared());
    QCOMPARE(nb()->SelectedRootIndex(), 0);
    // An empty root list: the window opens empty and closes with nothing chosen.
    setRoots({});
    WhenShown empty(FormSpeedDir, [] { QTest::keyClick(speedList(), Qt::Key_Escape); });
    SpeedButtonDir(nb())->click();
    QVERIFY(empty.appeared());
    QCOMPARE(nb()->SelectedRootIndex(), -1);
}

void TestNewBookDialog::booksOfRootAndAll() {
    const QString books1 = m_dir->dir(QStringLiteral("Книги"));
    m_dir->dir(QStringLiteral("Книги/физика"));
    m_dir->dir(QStringLiteral("Книги/.hidden"));
    m_dir->file(QStringLiteral("Книги/loose.pdf"));
    const QString old = m_dir->dir("old");
    m_dir->dir(QStringLiteral("old/Алгебра"));
    m_dir->dir("old/Zeta");
    setRoots({books1, "ALL", old});
    showActive();
    key(Qt::Key_F1);
    QCOMPARE(books(), QStringList({QStringLiteral("физика")}));
    QCOMPARE(nb()->BookTitles.Entries(), books());
    key(Qt::Key_F2);
    QCOMPARE(books(), QStringList({old + "/Zeta", old + QStringLiteral("/Алгебра"),
                                   books1 + QStringLiteral("/физика")}));
    // Shown with the book's name first, readable in the narrow list; still in the order
    // of the whole entries.
    QCOMPARE(shownBooks(), QStringList({"Zeta  [" + old + "]", QStringLiteral("Алгебра  [") + old + "]",
                                        QStringLiteral("физика  [") + books1 + "]"}));
    // Taking a line chooses its root and takes the bare name; the folder is that one.
    SetCurrentRow(LBDirBook(nb()), 1);
    nb()->LBDirBookDblClick();
    QCOMPARE(nb()->SelectedRoot(), old);
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Алгебра"));
    nb()->SelectRootFolder(1);
    // A keyboard move in the root list chooses that root too.
    LBDirBibl(nb())->setFocus();
    key(Qt::Key_Down);
    QCOMPARE(nb()->SelectedRootIndex(), 2);
    QCOMPARE(books(), QStringList({"Zeta", QStringLiteral("Алгебра")}));
}

void TestNewBookDialog::allEntryListsFilesOfTheNamedFolder() {
    const QString r = m_dir->dir("r");
    m_dir->file("r/Book/b.pdf");
    m_dir->file("r/Book/A.djvu");
    m_dir->file("r/Book/.hidden");
    setRoots({"ALL", r});
    nb()->SelectRootFolder(0);
    SetCurrentRow(LBDirBook(nb()), 0);
    nb()->LBDirBookClick();
    QCOMPARE(LBDirBook(nb())->toolTip(), r + "/Book");
    QCOMPARE(LBFileInDirBook(nb())->count(), 2);
    QCOMPARE(LBFileInDirBook(nb())->item(0)->text(), QStringLiteral("A.djvu"));
    LBFileInDirBook(nb())->setCurrentRow(1);
    nb()->LBFileInDirBookDblClick();
    QCOMPARE(m_f->ui.opened, QStringList({r + "/Book/b.pdf"}));
    // A change of the name clears the file list and the hint.
    EditPoiskQ(nb())->setText("x");
    QCOMPARE(LBFileInDirBook(nb())->count(), 0);
    QCOMPARE(LBDirBook(nb())->toolTip(), QString());
}

void TestNewBookDialog::nameButtons() {
    nb()->FullNameFile = m_dir->path() + QStringLiteral("docs/Иванов_=Физика.pdf");
    nb()->FindRazd = true;
    nb()->Razdel = "_=";
    nb()->SubDirFile = "/A/B/";
    ButtonFromName(nb())->click();
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Физика"));
    nb()->FindRazd = false;
    ButtonFromName(nb())->click();
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Иванов_=Физика"));
    ButtonPreobr(nb())->click();
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Иванов =Физика"));
    ButtonFromDir(nb())->click();  // a name without "/" stays
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Иванов =Физика"));
    EditPoiskQ(nb())->setText(" ");
    ButtonFromDir(nb())->click();
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("/A/B/"));
    ButtonFromDir(nb())->click();
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("A/B"));
    nb()->OldName = "previous";
    ButtonOldName(nb())->click();
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("previous"));
    EditPoiskQ(nb())->clear();
    QTest::mouseDClick(EditPoiskQ(nb()), Qt::LeftButton);
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("previous"));
}

void TestNewBookDialog::clipboardKeys() {
    QClipboard *clip = QGuiApplication::clipboard();
    // The button cleans the text as every other source does: no line break, tab or
    // escape reaches the folder name.
    for (const auto &[text, name] : {std::pair<const char *, const char *>{"a\r\nb", "a b"},
                                     {"a\nb", "a b"},
                                     {" \x1b[1ma\tb\x1b[0m\r", "1ma b 0m"},
                                     {"\t\x1b\r\n", "blank_name"}}) {
        clip->setText(QString::fromLatin1(text));
        ButtonFromClip(nb())->click();
        QCOMPARE(EditPoiskQ(nb())->text(), QString::fromLatin1(name));
    }
    showActive();
    clip->setText(QStringLiteral("«Война  и мир»"));
    LBDirBook(nb())->setFocus();
    key(Qt::Key_F9);
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Война и мир"));
    QCOMPARE(QApplication::focusWidget(), EditPoiskQ(nb()));
    clip->setText("том 1!");
    key(Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Война и мир том 1"));
    EditPoiskQ(nb())->clear();
    key(Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral(" том 1"));
}

void TestNewBookDialog::typeAhead_data() {
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("shown");  // the book names listed (filter on)
    QTest::addColumn<QString>("selected");   // the selected book name (filter off)
    QTest::newRow("on: any letter case") << true << QStringLiteral("вой")
                                         << QStringList({QStringLiteral("Война"), QStringLiteral("ВОЙНА и мир")}) << "";
    QTest::newRow("on: leading space") << true << " " << QStringList({" spaced"}) << "";
    QTest::newRow("on: empty lists all") << true << "" << QStringList({" spaced", QStringLiteral("Война"), QStringLiteral("ВОЙНА и мир"), QStringLiteral("Физика")}) << "";
    QTest::newRow("off: first match selected") << false << QStringLiteral("войн") << QStringList() << QStringLiteral("Война");
    QTest::newRow("off: no match, no selection") << false << "zz" << QStringList() << "";
}

void TestNewBookDialog::typeAhead() {
    QFETCH(bool, filter);
    QFETCH(QString, name);
    QFETCH(QStringList, shown);
    QFETCH(QString, selected);
    const QString r = m_dir->dir("r");
    for (const QString &b : {QStringLiteral("Война"), QStringLiteral("ВОЙНА и мир"), QStringLiteral("Физика"), QStringLiteral(" spaced")})
        m_dir->dir("r/" + b);
    setRoots({r});
    CBFiltrOnPoisk(nb())->setChecked(filter);
    nb()->SelectRootFolder(0);
    EditPoiskQ(nb())->setText("q");  // a change to come from
    EditPoiskQ(nb())->setText(name);
    if (filter) {
        QCOMPARE(books(), shown);
    } else {
        QCOMPARE(RowCount(LBDirBook(nb())), 4);
        const int row = SelectedRow(LBDirBook(nb()));
        QCOMPARE(row < 0 ? QString() : books()[row], selected);
    }
}

void TestNewBookDialog::typeAheadOffInNarrowedList() {
    const QString r = m_dir->dir("r");
    for (const QString &b : {QStringLiteral("Война"), QStringLiteral("ВОЙНА и мир"), QStringLiteral("Физика")})
        m_dir->dir("r/" + b);
    setRoots({r});
    nb()->SelectRootFolder(0);
    EditPoiskQ(nb())->setText(QStringLiteral("ф"));
    CBFiltrOnPoisk(nb())->setChecked(false);
    // The narrowed list stays; the entry is selected where it is now, not at its
    // position in the buffer.
    EditPoiskQ(nb())->setText(QStringLiteral("физ"));
    QCOMPARE(books(), QStringList({QStringLiteral("Физика")}));
    QCOMPARE(SelectedRow(LBDirBook(nb())), 0);
    // Fuzzy result lines carry a score, so none of them is the entry.
    EditPoiskQ(nb())->setText(QStringLiteral("физика"));
    nb()->ButtonFuzzyCStrClick();
    QVERIFY(searched());
    QCOMPARE(books(), QStringList({QStringLiteral("0000 Физика")}));
    SetCurrentRow(LBDirBook(nb()), 0);
    EditPoiskQ(nb())->setText(QStringLiteral("физи"));
    QCOMPARE(SelectedRow(LBDirBook(nb())), -1);
    // The whole buffer listed again: its position is the row.
    nb()->SelectRootFolder(0);
    EditPoiskQ(nb())->setText(QStringLiteral("фи"));
    QCOMPARE(SelectedRow(LBDirBook(nb())), 2);
}

void TestNewBookDialog::captionLengths() {
    const QString root = m_dir->dir(QStringLiteral("Книги"));
    setRoots({root});
    nb()->NameFileInBook = "tolstoy.pdf";
    EditPoiskQ(nb())->setText(QStringLiteral("Война и мир"));
    QCOMPARE(nb()->windowTitle(), QStringLiteral("Создание новой книги"));
    showActive();
    key(Qt::Key_F1);  // released in the name edit: the caption follows the root
    QCOMPARE(nb()->windowTitle(),
             QStringLiteral("Создание новой книги Дл.им.книги-11 сим. Полная длина-%1 сим.")
                 .arg(root.size() + 1 + 11 + 1 + 11));
}

void TestNewBookDialog::confirmChecksRootThenAll() {
    setRoots({"ALL", m_dir->dir("r")});
    nb()->ResultOk = 0;
    nb()->AskNameFile = false;
    showActive();
    key(Qt::Key_Return, Qt::ShiftModifier);
    nb()->SelectRootFolder(0);
    key(Qt::Key_Return);
    QCOMPARE(m_f->ui.messages,
             QStringList({QStringLiteral("Ошибка! Выбери каталог, куда переносить файл!not Dir  !"),
                          QStringLiteral("Ошибка! Выбери каталок куда переносить файл! Dir not = ALL !")}));
    QVERIFY(nb()->isVisible());
    QCOMPARE(nb()->ResultOk, 0);
    // The refused Shift+Enter still asks for the correction dialog at the accepted Enter.
    nb()->SelectRootFolder(1);
    EditPoiskQ(nb())->setText(" Name ");
    key(Qt::Key_Return);
    QVERIFY(!nb()->isVisible());
    QCOMPARE(nb()->ResultOk, 1);
    QVERIFY(nb()->AskNameFile);
    QCOMPARE(nb()->OldName, QStringLiteral(" Name "));
}

void TestNewBookDialog::enterAndEscape() {
    setRoots({m_dir->dir("r")});
    nb()->SelectRootFolder(0);
    EditPoiskQ(nb())->setText("Name");
    nb()->ResultOk = 1;
    showActive();
    ButtonHelp(nb())->setFocus();  // Esc is the form's, whatever has the focus
    key(Qt::Key_Escape);
    QVERIFY(!nb()->isVisible());
    QCOMPARE(nb()->ResultOk, 0);
    QVERIFY(!FormHelpNewBook->isVisible());
    // Enter in the modal dialog confirms it; the button with the focus does not act.
    WhenShown enter(nb(), [this] {
        ButtonExit(nb())->setFocus();
        key(Qt::Key_Enter);
    });
    nb()->exec();
    QVERIFY(enter.appeared());
    QCOMPARE(nb()->ResultOk, 1);
    QVERIFY(!nb()->AskNameFile);
}

// Each key of the dialog and what it does; the keys are function keys, Enter and Insert,
// which give the same key code in every keyboard layout. The captions' Cyrillic
// accelerators (rows "cyrillic") still act in a Cyrillic layout: the key code is the
// Cyrillic letter, as the X server gives it there.
void TestNewBookDialog::keyTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");   // what the layout gives with the key
    QTest::addColumn<QString>("focus");  // the control with the focus when it is pressed
    QTest::addColumn<QString>("name");   // the name before the key
    QTest::addColumn<QString>("expect"); // what:value
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Shift+F1 help") << int(Qt::Key_F1) << shift << "" << "EditPoiskQ" << "x" << "window:help";
    QTest::newRow("Shift+F2 quick roots") << int(Qt::Key_F2) << shift << "" << "EditPoiskQ" << "x" << "window:roots";
    QTest::newRow("Shift+F3 root list") << int(Qt::Key_F3) << shift << "" << "EditPoiskQ" << "x" << "focus:LBDirBibl";
    QTest::newRow("Shift+F4 book list, first line chosen")
        << int(Qt::Key_F4) << shift << "" << "EditPoiskQ" << "" << "chosen:LBDirBook";
    QTest::newRow("Shift+F5 file list") << int(Qt::Key_F5) << shift << "" << "EditPoiskQ" << "x" << "focus:LBFileInDirBook";
    QTest::newRow("Shift+F6 filter check box") << int(Qt::Key_F6) << shift << "" << "LBDirBook" << "x" << "unchecked:CBFiltrOnPoisk";
    QTest::newRow("Shift+F7 transparency") << int(Qt::Key_F7) << shift << "" << "EditPoiskQ" << "x" << "checked:CheckBoxProzrach";
    QTest::newRow("Shift+F8 rework") << int(Qt::Key_F8) << shift << "" << "EditPoiskQ" << "a.b_c" << "name:a b c";
    QTest::newRow("F9 clipboard, cleaned") << int(Qt::Key_F9) << 0 << "" << "LBDirBook" << "x" << "name:a b";
    QTest::newRow("F10 file name") << int(Qt::Key_F10) << 0 << "" << "LBDirBook" << "x" << QStringLiteral("name:Физика");
    QTest::newRow("Shift+F10 folder") << int(Qt::Key_F10) << shift << "" << "EditPoiskQ" << "" << "name:/A/";
    QTest::newRow("Shift+F11 previous name") << int(Qt::Key_F11) << shift << "" << "EditPoiskQ" << "x" << "name:prev";
    QTest::newRow("F12 fuzzy search") << int(Qt::Key_F12) << 0 << "" << "EditPoiskQ" << QStringLiteral("физика")
                                      << QStringLiteral("books:0000 Физика");
    QTest::newRow("Shift+F12 exact search") << int(Qt::Key_F12) << shift << "" << "EditPoiskQ" << QStringLiteral("+алг")
                                            << QStringLiteral("books:Алгебра");
    QTest::newRow("Insert bookmark") << int(Qt::Key_Insert) << 0 << "" << "EditPoiskQ" << "Mark" << "bookmark:Mark";
    QTest::newRow("Enter in the book list takes the line")
        << int(Qt::Key_Return) << 0 << "" << "LBDirBook" << "x" << QStringLiteral("taken:Физика");
    QTest::newRow("keypad Enter in the book list") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << ""
                                                   << "LBDirBook" << "x" << QStringLiteral("taken:Физика");
    QTest::newRow("Enter in the file list opens the file")
        << int(Qt::Key_Return) << 0 << "" << "LBFileInDirBook" << "x" << QStringLiteral("opened:Физика/f.pdf");
    QTest::newRow("Enter in the name edit files") << int(Qt::Key_Return) << 0 << "" << "EditPoiskQ" << "x" << "confirmed:x";
    QTest::newRow("cyrillic: Alt+Ф Имя &файла") << 0x0424 /* Ф */ << int(Qt::AltModifier)
                                             << QStringLiteral("ф") << "EditPoiskQ" << "x" << QStringLiteral("name:Физика");
    QTest::newRow("cyrillic: Alt+С Пои&ск") << 0x0421 /* С */ << int(Qt::AltModifier) << QStringLiteral("с")
                                          << "EditPoiskQ" << QStringLiteral("+алг") << QStringLiteral("books:Алгебра");
}

void TestNewBookDialog::keyTable() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QFETCH(QString, name);
    QFETCH(QString, expect);
    const QString what = expect.section(QLatin1Char(':'), 0, 0);
    const QString value = expect.section(QLatin1Char(':'), 1);
    const QString r = m_dir->dir("r");
    m_dir->file(QStringLiteral("r/Физика/f.pdf"));
    m_dir->dir(QStringLiteral("r/Алгебра"));
    setRoots({r, m_dir->dir("r2")});
    nb()->FullNameFile = m_dir->path() + QStringLiteral("docs/Иванов_=Физика.pdf");
    nb()->FindRazd = true;
    nb()->Razdel = "_=";
    nb()->SubDirFile = "/A/";
    nb()->OldName = "prev";
    nb()->Porog = 0.1;
    nb()->FileBookmarks = (*m_dir)("marks.txt");
    nb()->FullNameFile = m_dir->file(QStringLiteral("docs/Иванов_=Физика.pdf"), "123");
    QGuiApplication::clipboard()->setText("a\tb\x1b");
    nb()->SelectRootFolder(0);
    EditPoiskQ(nb())->setText(name);
    CBFiltrOnPoisk(nb())->setChecked(true);
    CheckBoxProzrach(nb())->setChecked(false);
    showActive();
    // Books listed in full and the book "Физика" with its file chosen, where a row needs it.
    nb()->SelectRootFolder(0);
    if (focus == QLatin1String("LBDirBook") || focus == QLatin1String("LBFileInDirBook")) {
        SetCurrentRow(LBDirBook(nb()), nb()->BookList()->RowOfLine(QStringLiteral("Физика")));
        nb()->LBDirBookClick();
        if (focus == QLatin1String("LBFileInDirBook"))
            LBFileInDirBook(nb())->setCurrentRow(0);
    }
    Child<QWidget>(nb(), focus.toLatin1().constData())->setFocus();
    QVERIFY(Child<QWidget>(nb(), focus.toLatin1().constData())->hasFocus());
    QWidget *window = nullptr;
    if (what == QLatin1String("window"))
        window = value == QLatin1String("help") ? static_cast<QWidget *>(FormHelpNewBook) : FormSpeedDir;
    std::optional<WhenShown> shown;
    if (window)
        shown.emplace(window, [window] { static_cast<QDialog *>(window)->reject(); });
    QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget() ? QApplication::focusWidget() : nb(),
                        Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    if (modifiers & Qt::AltModifier)
        QTest::qWait(250);  // an accelerator clicks its button once the button was seen pressed
    if (what == QLatin1String("window")) {
        QVERIFY(QTest::qWaitFor([&] { return shown->appeared(); }));
    } else if (what == QLatin1String("focus")) {
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(nb(), value.toLatin1().constData()));
    } else if (what == QLatin1String("chosen")) {
        QCOMPARE(QApplication::focusWidget(), LBDirBook(nb()));
        QCOMPARE(SelectedRow(LBDirBook(nb())), 0);
        QCOMPARE(LBDirBook(nb())->toolTip(), books()[0]);  // its files listed as a click does
    } else if (what == QLatin1String("checked") || what == QLatin1String("unchecked")) {
        QCOMPARE(Child<QCheckBox>(nb(), value.toLatin1().constData())->isChecked(), what == QLatin1String("checked"));
        if (value == QLatin1String("CheckBoxProzrach"))
            QVERIFY(nb()->windowOpacity() < 1.0 || TrackBarProzrach(nb())->value() == 255);
    } else if (what == QLatin1String("name")) {
        QCOMPARE(EditPoiskQ(nb())->text(), value);
    } else if (what == QLatin1String("books")) {
        QVERIFY(searched());
        QCOMPARE(books(), QStringList({value}));
    } else if (what == QLatin1String("bookmark")) {
        QCOMPARE(m_f->ui.beeps, 1);
        QVERIFY(m_dir->read("marks.txt").endsWith(value.toLatin1() + "\r\n"));
    } else if (what == QLatin1String("taken")) {
        QCOMPARE(EditPoiskQ(nb())->text(), value);
        QCOMPARE(QApplication::focusWidget(), EditPoiskQ(nb()));
        QVERIFY(nb()->isVisible());  // taken, not filed yet
    } else if (what == QLatin1String("opened")) {
        QCOMPARE(m_f->ui.opened, QStringList({r + "/" + value}));
        QVERIFY(nb()->isVisible());
    } else if (what == QLatin1String("confirmed")) {
        QVERIFY(!nb()->isVisible());
        QCOMPARE(nb()->ResultOk, 1);
    } else {
        QFAIL("unknown expectation");
    }
    if (what != QLatin1String("confirmed"))
        QVERIFY(nb()->isVisible());
}

// Every key of the three tables is named in the help window, with its action.
void TestNewBookDialog::everyKeyInTheHelp() {
    const QStringList help = TFormHelpNewBook::HelpLines();
    for (const DialogKeyTable *table : {&NewBookKeys::Table(), &BestNameKeys::Table(), &ChangeNameKeys::Table()})
        for (const DialogKey &k : *table)
            QVERIFY2(help.contains(QStringLiteral(" %1 - %2").arg(DialogKeyName(k), QString::fromUtf8(k.text))),
                     k.text);
    QVERIFY(help.contains(QStringLiteral(" Shift+F4 - в список книг (результаты поиска), выделить первую строку")));
    QVERIFY(help.contains(QStringLiteral(" Ctrl+1 … Ctrl+9 - принять строку 1 … 9")));
    QVERIFY(help.contains(QStringLiteral(" Esc - прекратить перенос, ничего не переносить")));
    // No key twice in one dialog, and none of the New-book dialog's on Ctrl with a digit
    // but the name proposals' or on the keys it always had.
    for (const DialogKeyTable *table : {&NewBookKeys::Table(), &BestNameKeys::Table(), &ChangeNameKeys::Table()}) {
        QStringList names;
        for (const DialogKey &k : *table)
            names << DialogKeyName(k);
        for (const QString &n : names)
            QVERIFY2(names.count(n) == 1 || n == QLatin1String("Enter"), qPrintable(n));
    }
    for (const DialogKey &k : NewBookKeys::Table()) {
        const QString n = DialogKeyName(k);
        const bool proposals = k.action == NewBookKeys::TakeProposal || k.action == NewBookKeys::FocusProposals;
        QVERIFY2(n.startsWith(QLatin1String("Ctrl+")) == proposals, qPrintable(n));
        static const QRegularExpression kept(QStringLiteral("^(F[1-9]|F11|Shift\\+F9|Esc|Shift\\+Enter)$"));
        QVERIFY2(!kept.match(n).hasMatch(), qPrintable(n));
    }
}

// The help window shows its lines whole: no line runs under its right edge.
void TestNewBookDialog::helpWideEnoughForItsLines() {
    int scroll = -1;
    int width = 0;
    WhenShown help(FormHelpNewBook, [&] {
        QTest::qWait(20);
        scroll = Child<QPlainTextEdit>(FormHelpNewBook, "MemoHelp")->horizontalScrollBar()->maximum();
        width = FormHelpNewBook->width();
        FormHelpNewBook->reject();
    });
    ButtonHelp(nb())->click();
    QVERIFY(help.appeared());
    QCOMPARE(scroll, 0);
    QVERIFY(width > 426);
}

void TestNewBookDialog::blankNameBeeps_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  ";
    QTest::newRow("the blank-name marker") << "blank_name";
}

// Enter on a blank name would file nothing: it beeps and the dialog stays open.
void TestNewBookDialog::blankNameBeeps() {
    QFETCH(QString, name);
    setRoots({m_dir->dir("r")});
    nb()->SelectRootFolder(0);
    nb()->ResultOk = 0;
    EditPoiskQ(nb())->setText(name);
    bool open = false;
    WhenShown enter(nb(), [&] {
        QVERIFY(QTest::qWaitForWindowActive(nb()));
        key(Qt::Key_Return);
        open = nb()->isVisible();
        ButtonOk(nb())->click();
        open = open && nb()->isVisible();
        EditPoiskQ(nb())->setText("Name");
        key(Qt::Key_Return);
    });
    nb()->exec();
    QVERIFY(enter.appeared());
    QVERIFY(open);
    QCOMPARE(m_f->ui.beeps, 2);
    QVERIFY(m_f->ui.messages.isEmpty());
    QCOMPARE(nb()->ResultOk, 1);
    QCOMPARE(nb()->OldName, QStringLiteral("Name"));
}

void TestNewBookDialog::blankNameOnActivation() {
    EditPoiskQ(nb())->setText("blank_name");
    QString seen;
    WhenShown shown(nb(), [this, &seen] {
        if (QTest::qWaitForWindowActive(nb()))
            seen = EditPoiskQ(nb())->text();
        ButtonExit(nb())->click();
    });
    nb()->exec();
    QVERIFY(shown.appeared());
    QCOMPARE(seen, QStringLiteral(" "));
}

void TestNewBookDialog::transparency() {
    TrackBarProzrach(nb())->setValue(130);
    QCOMPARE(nb()->windowOpacity(), 1.0);
    CheckBoxProzrach(nb())->click();
    QVERIFY(qAbs(nb()->windowOpacity() - 130 / 255.0) < 0.01);
    TrackBarProzrach(nb())->setValue(200);
    QVERIFY(qAbs(nb()->windowOpacity() - 200 / 255.0) < 0.01);
    CheckBoxProzrach(nb())->click();
    QCOMPARE(nb()->windowOpacity(), 1.0);
}

void TestNewBookDialog::searchCaptionAndResults() {
    const QString r = m_dir->dir("r");
    for (int i = 0; i < 250; ++i)
        m_dir->dir(QStringLiteral("r/Book %1").arg(i, 3, 10, QLatin1Char('0')));
    setRoots({r});
    nb()->SelectRootFolder(0);
    nb()->setWindowTitle("C");
    EditPoiskQ(nb())->blockSignals(true);
    EditPoiskQ(nb())->setText("+book -24");
    EditPoiskQ(nb())->blockSignals(false);
    QSignalSpy captions(nb(), &QWidget::windowTitleChanged);
    nb()->ButtonSearchingClick();
    QVERIFY(searched());
    QCOMPARE(captions.size(), 251);
    QCOMPARE(captions[0][0].toString(), QStringLiteral("C 1 250"));
    QCOMPARE(captions[249][0].toString(), QStringLiteral("C 250 250"));
    QCOMPARE(nb()->windowTitle(), QStringLiteral("C"));
    QCOMPARE(RowCount(LBDirBook(nb())), 237);  // 024, 124, 224 and 240 to 249 left out
    QCOMPARE(books()[0], QStringLiteral("Book 000"));
    // A large buffer: the caption counts in 250 steps (4001 titles: every 17th), from the
    // first title to the last.
    QStringList many;
    for (int i = 0; i < 4001; ++i)
        many << QStringLiteral("t%1").arg(i);
    nb()->BookTitles.Assign(many);
    // Until the next fill the list still shows the lines it was filled with.
    QCOMPARE(RowCount(LBDirBook(nb())), 237);
    QCOMPARE(books()[236], QStringLiteral("Book 239"));
    captions.clear();
    nb()->ButtonSearchingClick();
    QVERIFY(searched());
    QCOMPARE(captions.size(), 1 + 4001 / 17 + 1 + 1);
    QCOMPARE(captions[0][0].toString(), QStringLiteral("C 1 4001"));
    QCOMPARE(captions[1][0].toString(), QStringLiteral("C 17 4001"));
    QCOMPARE(captions[captions.size() - 3][0].toString(), QStringLiteral("C 3995 4001"));
    QCOMPARE(captions[captions.size() - 2][0].toString(), QStringLiteral("C 4001 4001"));
    QCOMPARE(nb()->windowTitle(), QStringLiteral("C"));
}

void TestNewBookDialog::fuzzyLineDoubleClickTakesTitle() {
    const QString r = m_dir->dir("r");
    m_dir->dir("r/Linux Kernel Development");
    m_dir->dir("r/Linux Kernel Development/");
    m_dir->file("r/Linux Kernel Development/lkd.pdf");
    m_dir->dir("r/Cooking");
    setRoots({r});
    nb()->SelectRootFolder(0);
    nb()->Porog = 0.1;
    EditPoiskQ(nb())->setText("linux abcd efgh ijkl mnop");
    showActive();
    nb()->ButtonFuzzyCStrClick();
    QVERIFY(searched());
    QCOMPARE(books(), QStringList({"0799 Linux Kernel Development"}));
    // A click on the line lists the book's files and puts the line in the hint; a
    // double-click takes the title without its score.
    QWidget *rows = LBDirBook(nb())->viewport();
    QTest::mouseClick(rows, Qt::LeftButton, {}, bookRect(0).center());
    QCOMPARE(LBFileInDirBook(nb())->count(), 1);
    QCOMPARE(LBDirBook(nb())->toolTip(), QStringLiteral("0799 Linux Kernel Development"));
    QTest::mouseDClick(rows, Qt::LeftButton, {}, bookRect(0).center());
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Linux Kernel Development"));
    QCOMPARE(books(), QStringList({"Linux Kernel Development"}));
    // Another root chosen right after the first: the search is over its titles only.
    const QString r2 = m_dir->dir("r2");
    m_dir->dir("r2/Linux Device Drivers");
    setRoots({r, r2});
    nb()->SelectRootFolder(0);
    nb()->SelectRootFolder(1);
    EditPoiskQ(nb())->setText("linux abcd efgh ijkl mnop");
    nb()->ButtonFuzzyCStrClick();
    QVERIFY(searched());
    QCOMPARE(books(), QStringList({"0799 Linux Device Drivers"}));
}

void TestNewBookDialog::workerSearchEqualsDirectSearch_data() {
    QTest::addColumn<int>("root");  // 0: the first root folder, 2: ALL
    QTest::addColumn<bool>("fuzzy");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("porog");
    QTest::newRow("exact, fragments") << 0 << false << QStringLiteral("+процессор -кухонны ~интел ~амд") << 0.0;
    QTest::newRow("exact, empty name") << 0 << false << "" << 0.0;
    QTest::newRow("exact, ALL") << 2 << false << "~linux ~intel" << 0.0;
    QTest::newRow("exact, nothing") << 2 << false << "+zzz" << 0.0;
    QTest::newRow("fuzzy") << 0 << true << "linux kernel developer" << 0.1;
    QTest::newRow("fuzzy, ALL") << 2 << true << QStringLiteral("война и миръ") << 0.1;
    QTest::newRow("fuzzy, threshold 0") << 2 << true << "intel" << 0.0;
}

// The search on the worker lists exactly what the search run directly gives, and puts
// the caption back.
void TestNewBookDialog::workerSearchEqualsDirectSearch() {
    QFETCH(int, root);
    QFETCH(bool, fuzzy);
    QFETCH(QString, name);
    QFETCH(double, porog);
    const QString r1 = m_dir->dir("r1");
    const QString r2 = m_dir->dir("r2");
    for (const char *b : {"Linux Kernel Development", "Linux Device Drivers", "Intel Architecture",
                          "AMD64 Manual", "Кухонный процессор", "Процессоры Интел", "Cooking",
                          "война и мир", "Война и мир том 2"})
        m_dir->dir(QStringLiteral("r1/") + QString::fromUtf8(b));
    for (const char *b : {"linux kernel development", "Физика", "Алгебра 7", "интел inside"})
        m_dir->dir(QStringLiteral("r2/") + QString::fromUtf8(b));
    m_dir->file("r1/Cooking/c.pdf");
    setRoots({r1, r2, "ALL"});
    nb()->SelectRootFolder(root);
    SetCurrentRow(LBDirBook(nb()), nb()->BookList()->RowOfLine(root == 0 ? "Cooking" : r1 + "/Cooking"));
    nb()->LBDirBookClick();
    QCOMPARE(LBFileInDirBook(nb())->count(), 1);
    nb()->Porog = porog;
    nb()->setWindowTitle("C");
    setNameQuietly(name);
    fuzzy ? nb()->ButtonFuzzyCStrClick() : nb()->ButtonSearchingClick();
    QVERIFY(searched());
    const QStringList direct = fuzzy ? FuzzyTitleSearch(nb()->BookTitles, name, porog)
                                     : ExactTitleSearch(nb()->BookTitles, name);
    QCOMPARE(books(), direct);
    QCOMPARE(direct.isEmpty(), QTest::currentDataTag() == QLatin1String("exact, nothing"));
    QCOMPARE(nb()->windowTitle(), QStringLiteral("C"));
    QCOMPARE(LBFileInDirBook(nb())->count(), 0);
    QVERIFY(searchHidden());
}

// A search started while another runs stops it: the older one's results never land,
// even when it was in the middle of reporting its progress.
void TestNewBookDialog::newerSearchCancelsOlder() {
    nb()->BookTitles.Assign(manyTitles());
    nb()->Porog = 0.1;
    nb()->setWindowTitle("C");
    setNameQuietly("");  // the older: every title
    bool olderRunning = false;
    int restarts = 0;
    QMetaObject::Connection c = connect(nb(), &QWidget::windowTitleChanged, this, [&](const QString &t) {
        if (restarts > 0 || t == QLatin1String("C"))
            return;
        ++restarts;
        olderRunning = nb()->Searching();
        setNameQuietly("linux kernel");
        nb()->ButtonFuzzyCStrClick();
    });
    nb()->ButtonSearchingClick();
    QVERIFY(searched());
    disconnect(c);
    QCOMPARE(restarts, 1);
    QVERIFY(olderRunning);
    QCOMPARE(books(), QStringList({"0000 Linux Kernel"}));
    QTest::qWait(100);  // nothing of the older one comes late
    QCOMPARE(books(), QStringList({"0000 Linux Kernel"}));
    QCOMPARE(nb()->windowTitle(), QStringLiteral("C"));
    // Two clicks in a row: the second search's results only.
    setNameQuietly("+alpha");
    nb()->ButtonSearchingClick();
    setNameQuietly("+beta");
    nb()->ButtonSearchingClick();
    QVERIFY(searched());
    QTest::qWait(100);
    QCOMPARE(books(), QStringList({"Beta"}));
}

void TestNewBookDialog::cancelKeepsListsAndDialogUsable_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("cancel button") << false;
}

// Cancelling leaves the book and file lists as they were before the search, the caption
// as it began, and the dialog open and ready for the next search; only then does Esc
// leave the dialog.
void TestNewBookDialog::cancelKeepsListsAndDialogUsable() {
    QFETCH(bool, escape);
    const QString r = m_dir->dir("r");
    m_dir->file("r/Alpha/a.pdf");
    m_dir->dir("r/Beta");
    setRoots({r});
    nb()->SelectRootFolder(0);
    SetCurrentRow(LBDirBook(nb()), 0);
    nb()->LBDirBookClick();
    nb()->BookTitles.Assign(manyTitles());
    showActive();
    setNameQuietly("+alpha");
    // The caption as the name gives it (a key released in the name edit shows it again).
    nb()->ShowNameLengths();
    const QString caption = nb()->windowTitle();
    QCOMPARE(books(), QStringList({"Alpha", "Beta"}));
    nb()->ButtonSearchingClick();
    QVERIFY(nb()->Searching());
    QVERIFY(searchShown());
    if (escape)
        key(Qt::Key_Escape);
    else
        ButtonStopPoisk(nb())->click();
    QVERIFY(!nb()->Searching());
    QVERIFY(nb()->isVisible());
    QVERIFY(searchHidden());
    QCOMPARE(nb()->windowTitle(), caption);
    QTest::qWait(100);  // the cancelled results never land
    QCOMPARE(books(), QStringList({"Alpha", "Beta"}));
    QCOMPARE(LBFileInDirBook(nb())->count(), 1);
    // The next search runs to its end; with none running, Esc leaves the dialog.
    nb()->ButtonSearchingClick();
    QVERIFY(searched());
    QCOMPARE(books(), QStringList({"Alpha"}));
    QCOMPARE(nb()->windowTitle(), caption);
    key(Qt::Key_Escape);
    QVERIFY(!nb()->isVisible());
}

// Closing the dialog, by its exit button or its close box, cancels a running search;
// destroying a dialog while its search runs is safe.
// A search that ends within the delay shows only its captions: no bar, no cancel button
// and no busy cursor flash up and go (and the list is not laid out again for them).
void TestNewBookDialog::quickSearchShowsNoBar() {
    nb()->SearchProgressDelayMs = 500;
    nb()->BookTitles.Assign({"Alpha", "Beta", "Linux Kernel"});
    showActive();
    setNameQuietly("+alpha");
    for (const bool fuzzy : {false, true}) {
        fuzzy ? nb()->ButtonFuzzyCStrClick() : nb()->ButtonSearchingClick();
        QVERIFY(searchHidden());
        QVERIFY(searched());
        QTest::qWait(600);  // past the delay: the finished search's timer is gone
        QVERIFY(searchHidden());
    }
}

void TestNewBookDialog::closingDuringSearch() {
    nb()->BookTitles.Assign(manyTitles());
    for (const auto &closeIt : {std::function<void()>([this] { ButtonExit(nb())->click(); }),
                                std::function<void()>([this] { nb()->close(); })}) {
        showActive();
        nb()->setWindowTitle("C");
        setNameQuietly("+alpha");
        nb()->ButtonFuzzyCStrClick();
        QVERIFY(nb()->Searching());
        closeIt();
        QVERIFY(!nb()->isVisible());
        QVERIFY(!nb()->Searching());
        QVERIFY(searchHidden());
        QCOMPARE(nb()->windowTitle(), QStringLiteral("C"));
    }
    auto *gone = new TFormNewBook;
    gone->BookTitles.Assign(manyTitles());
    gone->ButtonFuzzyCStrClick();
    QVERIFY(gone->Searching());
    delete gone;
    QVERIFY(!QApplication::overrideCursor());
    QTest::qWait(100);  // no late report reaches the dialog that is gone
}

void TestNewBookDialog::bookmarkButton() {
    const QString doc = m_dir->file("docs/doc.pdf", "123456789");
    nb()->FullNameFile = doc;
    nb()->FileBookmarks = (*m_dir)("marks.txt");
    EditPoiskQ(nb())->setText(QStringLiteral("  Физика "));
    ButtonAddNewBookmarks(nb())->click();
    QCOMPARE(m_f->ui.beeps, 1);
    QCOMPARE(m_dir->read("marks.txt"),
             QByteArray("03421780262;000000000009;") + Cp1251::EncodeText(QStringLiteral("Физика")) + "\r\n");
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("  Физика "));
    // A missing document: nothing written, no beep.
    nb()->FullNameFile = (*m_dir)("docs/none.pdf");
    ButtonAddNewBookmarks(nb())->click();
    QCOMPARE(m_f->ui.beeps, 1);
    QVERIFY(m_f->ui.messages.isEmpty());
    // A bookmarks file that cannot be written: the error is shown.
    nb()->FullNameFile = doc;
    nb()->FileBookmarks = (*m_dir)("no/such/marks.txt");
    ButtonAddNewBookmarks(nb())->click();
    QCOMPARE(m_f->ui.messages.size(), 1);
    QCOMPARE(m_f->ui.beeps, 1);
}

QTEST_MAIN(TestNewBookDialog)
#include "tst_newbook_dialog.moc"
