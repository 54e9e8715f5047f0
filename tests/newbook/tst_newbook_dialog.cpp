// The New-book dialog: keys, root folders, name buttons, type-ahead, caption, confirm,
// searches, bookmarks and its two helper windows.
#include "newbook/BookList.h"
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

#include <functional>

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
    // The lines of the book list as its view shows them.
    QStringList books() const {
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
    QCOMPARE(lines.size(), 35);
    QCOMPARE(lines[5], QStringLiteral(" Shift+Enter- создать книгу  и вызать диалог смены имени файла"));
    QCOMPARE(lines[10], QStringLiteral(" Shift-F9 -добавить текст  из буфера к значению поля "));
    QCOMPARE(lines[23], QStringLiteral("  \"+\" -исходная строка str должна  обязательно содержать этот фрагмент"));
    QCOMPARE(lines[30], QStringLiteral("заданного на наименьшую \"величину\"."));
    QCOMPARE(lines[31], QString());
    QCOMPARE(lines[32], QStringLiteral(" F11 - вставить в поле ввода названия книги запись базы ISBN"));
    QCOMPARE(lines[34], QString());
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
    clip->setText("a\r\nb");
    ButtonFromClip(nb())->click();
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("a b"));
    clip->setText("a\nb");
    ButtonFromClip(nb())->click();
    QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("a\nb"));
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
