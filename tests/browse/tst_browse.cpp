// The View tab's list and navigation on the real main window: refresh, the title,
// a missing document, next and previous at the ends, keyboard moves, the go-to
// dialog, opening in the user's application, hiding the list.
#include "browse/BrowseController.h"
#include "browse/UnitGoToDoc.h"
#include "tests/common/Child.h"
#include "tests/common/MainWindowFixture.h"
#include "tests/common/TestDir.h"
#include "viewer/DocumentViewer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Drives the real main window over a temporary folder and compares what the user would see: the
// selected row, the title, the viewer's path and the recorded messages. init gives each test, and
// each row of a table, a new folder and window; listOf then fills the list, and the test calls the
// window's handlers or sends keys. Scanning and selecting from code leave the title alone while
// showing a document sets it, so the title tells whether one was shown. Rows and LastViewFile
// count from 0, the numbers in the title and in the go-to dialog from 1.
class TestBrowse : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDir> m_dir;
    // Declared after the folder so that it is destroyed before it: the window works inside that
    // folder. cleanup keeps the same order.
    std::unique_ptr<MainWindowFixture> m_fx;
    TFormTomesifter *w() { return m_fx->w(); }

    // A documents folder with the given files (each of the given size) listed.
    void listOf(const QStringList &files, int bytes = 3) {
        // The content is filler and its length is what shows: the default of 3 bytes is the [3] in
        // the expected titles.
        for (const QString &f : files)
            m_dir->file("docs/" + f, QByteArray(bytes, 'x'));
        EditDir(w())->setText(m_dir->path() + "docs");
        EditExt(w())->setText("*.pdf;*.djvu;");
        CheckBoxSubDir(w())->setChecked(true);
        w()->RescanDocuments();
    }
    QString title() { return w()->windowTitle(); }
    static QString digits() { return "Номер документа должен состоять из цифр!"; }
    int row() { return LBFiles(w())->currentRow(); }

    // The go-to dialog's controls.
    template <class T> static T *in(const char *name) { return Child<T>(FormGoToDoc, name); }
    static QLabel *count() { return in<QLabel>("LabelAllDoc"); }
    static QLineEdit *number() { return in<QLineEdit>("EditNom"); }
    static QSlider *track() { return in<QSlider>("TrackBarNom"); }
    static void press(const char *button) { in<QPushButton>(button)->click(); }
    // Read after the dialog has closed, so it relies on FormGoToDoc outliving its run.
    static bool accepted() { return FormGoToDoc->result() == QDialog::Accepted; }

    // Runs the go-to button with the dialog answered by act; fails if it never showed.
    void goTo(const std::function<void()> &act) {
        bool shown = false;
        // Queued before the click because the handler does not return while the dialog is open;
        // the dialog's own event loop runs the timer.
        QTimer::singleShot(0, this, [&] {
            shown = FormGoToDoc->isVisible();
            act();
            // A dialog that act left open, as after a refused number, has to be closed here, or
            // the click handler below would not return.
            if (FormGoToDoc->isVisible())
                press("ButtonExit");
        });
        w()->SpeedButtonGoToClick();
        QVERIFY2(shown, "the go-to dialog did not show");
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TestDir>();
        m_fx = std::make_unique<MainWindowFixture>(m_dir->dir("program"));
    }
    void cleanup() {
        m_fx.reset();
        m_dir.reset();
    }

    void refreshReturnsToTheLastIndex() {
        listOf({"a.pdf", "b.pdf", "sub/c.djvu"});
        QCOMPARE(LBFiles(w())->count(), 3);
        QCOMPARE(LBFiles(w())->item(2)->text(), QString("/sub/c.djvu"));
        QCOMPARE(row(), -1);
        QCOMPARE(title(), QString("Tomesifter "));  // the scan alone shows nothing

        // Stands in for an earlier view of the second document. Refresh selects that row and shows
        // it: position 2 of 3, size 3, then the path below the documents folder.
        w()->Browse->LastViewFile = 1;
        w()->SpeedButtonRefreshDirClick();
        QCOMPARE(row(), 1);
        QCOMPARE(title(), QString("Tomesifter [2,3] [3] /b.pdf"));
        QCOMPARE(WBAll(w())->CurrentPath(), m_dir->path() + "docs/b.pdf");

        // The list shrank under the index: nothing selected, nothing shown.
        QFile::remove(m_dir->path() + "docs/b.pdf");
        // Two documents remain, at rows 0 and 1, so index 2 is out of range. The title keeps its
        // old text, count of 3 included, because nothing new is shown.
        w()->Browse->LastViewFile = 2;
        w()->SpeedButtonRefreshDirClick();
        QCOMPARE(row(), -1);
        QCOMPARE(title(), QString("Tomesifter [2,3] [3] /b.pdf"));
    }

    void titleShowsTheSize_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("size");
        QTest::newRow("empty") << qint64(0) << "0";
        QTest::newRow("123") << qint64(123) << "123";
        QTest::newRow("1234") << qint64(1234) << "1 234";
        QTest::newRow("1234567") << qint64(1234567) << "1 234 567";
        // The size does not fit in 32 bits. Growing a file with resize leaves a hole on file
        // systems that support it, so the disk need not hold 5 GB.
        QTest::newRow("over 4 GB, sparse") << qint64(5000000123LL) << "5 000 000 123";
    }
    void titleShowsTheSize() {
        QFETCH(qint64, bytes);
        QFETCH(QString, size);
        listOf({"a.pdf", "b.pdf"});
        QFile f(m_dir->path() + "docs/b.pdf");
        // Resized after the scan listed the file with 3 bytes, so the title has to take the size
        // at the time of showing.
        QVERIFY(f.resize(bytes));
        LBFiles(w())->setCurrentRow(1);
        w()->ShowCurrentDocument();
        QCOMPARE(title(), "Tomesifter [2,2] [" + size + "] /b.pdf");
        QCOMPARE(w()->Browse->LastViewFile, 1);
    }

    void missingDocumentChangesOnlyTheTitle() {
        listOf({"a.pdf", "b.pdf"});
        LBFiles(w())->setCurrentRow(0);
        w()->ShowCurrentDocument();
        // Set after a.pdf is shown, since showing a document empties this box. The text surviving
        // below proves that the missing document did not get that far.
        EditDropText(w())->setText("dropped");
        QFile::remove(m_dir->path() + "docs/b.pdf");
        w()->NextDocument();
        QCOMPARE(row(), 1);
        QCOMPARE(title(), QString("Tomesifter "));
        // The selection has moved to row 1, but the index stays on the last document really shown,
        // so a later refresh returns to a.pdf.
        QCOMPARE(w()->Browse->LastViewFile, 0);
        QCOMPARE(EditDropText(w())->text(), QString("dropped"));
        QCOMPARE(WBAll(w())->CurrentPath(), m_dir->path() + "docs/a.pdf");
        // The viewer may need some turns of the event loop to let go of the file, hence the
        // repeated check.
        QTRY_VERIFY(!WBAll(w())->HoldsFile());  // stopped all the same
    }

    void showEmptiesTheDropBox() {
        listOf({"a.pdf"});
        EditDropText(w())->setText("text");
        EditDropText(w())->setToolTip("text");
        LBFiles(w())->setCurrentRow(0);
        w()->ShowCurrentDocument();
        QVERIFY(EditDropText(w())->text().isEmpty());
        QVERIFY(EditDropText(w())->toolTip().isEmpty());
    }

    void nextAndPreviousStopAtTheEnds() {
        listOf({"a.pdf", "b.pdf", "c.pdf"});
        w()->NextDocument();  // nothing selected: nothing moves, nothing shown
        QCOMPARE(row(), -1);
        QCOMPARE(title(), QString("Tomesifter "));

        LBFiles(w())->setCurrentRow(1);
        w()->NextDocument();
        QCOMPARE(title(), QString("Tomesifter [3,3] [3] /c.pdf"));
        w()->NextDocument();
        QCOMPARE(row(), 2);
        QCOMPARE(title(), QString("Tomesifter [3,3] [3] /c.pdf"));
        w()->PrevDocument();
        w()->PrevDocument();
        // Three steps back from row 2 go to 1, to 0, and then nowhere.
        w()->PrevDocument();
        QCOMPARE(row(), 0);
        QCOMPARE(title(), QString("Tomesifter [1,3] [3] /a.pdf"));
        QCOMPARE(w()->Browse->LastViewFile, 0);
    }

    void keyboardMovesShowButProgramSelectionsDoNot() {
        listOf({"a.pdf", "b.pdf", "c.pdf"});
        LBFiles(w())->setCurrentRow(0);
        // Lets anything queued by the selection run first, so that a show arriving late would be
        // caught by the next check.
        QCoreApplication::processEvents();
        QCOMPARE(title(), QString("Tomesifter "));
        QTest::keyClick(LBFiles(w()), Qt::Key_Down);
        QTRY_COMPARE(title(), QString("Tomesifter [2,3] [3] /b.pdf"));
        QCOMPARE(w()->Browse->LastViewFile, 1);
    }

    void hiddenListStillNavigates() {
        listOf({"a.pdf", "b.pdf"});
        w()->SpeedButtonCFilesClick();
        // isHidden tells whether the panel itself was hidden, whether or not the window is on
        // screen. The same button hides the list and brings it back.
        QVERIFY(PanelFiles(w())->isHidden());
        LBFiles(w())->setCurrentRow(0);
        w()->NextDocument();
        QCOMPARE(title(), QString("Tomesifter [2,2] [3] /b.pdf"));
        w()->SpeedButtonCFilesClick();
        QVERIFY(!PanelFiles(w())->isHidden());
    }

    void openInTheUsersApplication() {
        listOf({"a.pdf", "b.pdf"});
        w()->SpeedButtonOpenFileNewWinClick();  // nothing selected
        QVERIFY(m_fx->ui.opened.isEmpty());
        LBFiles(w())->setCurrentRow(1);
        w()->SpeedButtonOpenFileNewWinClick();
        // The row was selected without being shown: opening goes by the selection and passes the
        // full path.
        QCOMPARE(m_fx->ui.opened, QStringList{m_dir->path() + "docs/b.pdf"});
    }

    void goToDialogStartsFromTheList() {
        QStringList files;
        // Numbers padded to three digits make the name order the number order, so document 40 is
        // d040.pdf at row 39.
        for (int i = 1; i <= 120; ++i)
            files << QString("d%1.pdf").arg(i, 3, 10, QChar('0'));
        listOf(files);
        LBFiles(w())->setCurrentRow(2);
        // A check that fails in here leaves just this function; goTo then closes the dialog, and
        // the test is still recorded as failed.
        goTo([] {
            QCOMPARE(count()->text(), QString("120"));
            QCOMPARE(number()->text(), QString("3"));
            QCOMPARE(track()->minimum(), 1);
            QCOMPARE(track()->maximum(), 120);
            QCOMPARE(track()->value(), 3);
            // The number is selected, with the focus: a typed one replaces it.
            QCOMPARE(FormGoToDoc->windowTitle(), QStringLiteral("Переход к документу"));
            QCOMPARE(FormGoToDoc->focusWidget(), number());
            QCOMPARE(number()->selectedText(), QString("3"));
            QTest::keyClicks(number(), "41");
            QCOMPARE(number()->text(), QString("41"));
            // The slider overwrites the typed 41, and the button goes by what the field holds
            // last: 40, which is row 39.
            track()->setValue(40);
            QCOMPARE(number()->text(), QString("40"));
            press("ButtonGoTo");
        });
        QCOMPARE(row(), 39);
        QCOMPARE(title(), QString("Tomesifter [40,120] [3] /d040.pdf"));
    }

    void goTo_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");          // selected afterwards
        QTest::addColumn<QString>("message");  // recorded, if any
        QTest::addColumn<QString>("title");    // "": as before the dialog
        const QString digits = "Номер документа должен состоять из цифр!";
        QTest::newRow("blanks around") << " 3 " << 2 << "" << "Tomesifter [3,6] [3] /c.pdf";
        // f.pdf is deleted after the scan: number 6 still selects row 5, but with no file to show
        // the title falls back to the bare program name.
        QTest::newRow("listed but gone") << "6" << 5 << "" << "Tomesifter ";
        // Digits outside 1 to 6 are accepted without a message: the dialog closes and the
        // selection is cleared, while the title keeps the document shown before.
        QTest::newRow("zero") << "0" << -1 << "" << "";
        QTest::newRow("past the end") << "7" << -1 << "" << "";
        QTest::newRow("not digits") << "12a" << 1 << digits << "";
        QTest::newRow("minus sign") << "-1" << 1 << digits << "";
        // An empty field passes the digits check and fails later, at the conversion. The dialog
        // has closed as accepted by then, and row 1 stays selected.
        QTest::newRow("empty") << "" << 1 << "'' is not a valid integer value" << "";
        // All digits, but beyond 2147483647, the largest 32-bit signed integer, so this too fails
        // at the conversion with the dialog closed.
        QTest::newRow("too large") << "99999999999" << 1
                                   << "'99999999999' is not a valid integer value" << "";
    }
    // Shares its name with the helper that takes a function. Qt Test runs this one, as the helper
    // is not a slot and takes an argument.
    void goTo() {
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(QString, message);
        QFETCH(QString, title);
        listOf({"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf", "f.pdf"});
        QFile::remove(m_dir->path() + "docs/f.pdf");
        LBFiles(w())->setCurrentRow(1);
        w()->ShowCurrentDocument();
        const QString before = this->title();
        goTo([&] {
            number()->setText(typed);
            press("ButtonGoTo");
            // A refused number keeps the dialog open.
            QCOMPARE(FormGoToDoc->isVisible(), message == digits());
        });
        // The fetched column row hides the method of that name, hence this->; title below is the
        // same.
        QCOMPARE(this->row(), row);
        QCOMPARE(m_fx->ui.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(this->title(), title.isEmpty() ? before : title);
        QCOMPARE(accepted(), message != digits());
    }

    void goToCancelled() {
        listOf({"a.pdf", "b.pdf"});
        LBFiles(w())->setCurrentRow(0);
        goTo([] {
            number()->setText("2");
            press("ButtonExit");
        });
        QVERIFY(!accepted());
        QCOMPARE(row(), 0);
        // Row 0 was selected from code and not shown, so the title is still bare; the 2 typed
        // before leaving has no effect.
        QCOMPARE(title(), QString("Tomesifter "));
    }
};

QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
