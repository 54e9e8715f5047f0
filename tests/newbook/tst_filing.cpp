// Filing a document into a book folder, end to end in a temporary library: the
// New-book dialog and the correction dialog answered as a user would.
#include "fileops/UnitChangeNameFile.h"
#include "newbook/UnitNewBook.h"
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "WhenShown.h"
#include "platform/HotKeys.h"

#include <QTabWidget>
#include <QToolButton>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

class TestFiling : public QObject {
    Q_OBJECT
    TestDir *m_dir = nullptr;
    MainWindowFixture *m_f = nullptr;
    QString m_lib;
    TFormTomesifter *w() const { return m_f->w(); }

    // The documents folder holding these files (list entries "/name"), the first selected.
    void documents(const QStringList &names) {
        w()->LBFiles->clear();
        for (const QString &n : names) {
            m_dir->file("docs/" + n, n.toUtf8());
            w()->LBFiles->addItem("/" + n);
        }
        w()->LBFiles->setCurrentRow(0);
    }
    // Answers the New-book dialog with the first root folder and this name.
    WhenShown *answerNewBook(const QString &name, bool askNameFile = false) {
        return new WhenShown(FormNewBook, [name, askNameFile] {
            FormNewBook->SelectRootFolder(0);
            FormNewBook->EditPoiskQ->setText(name);
            (askNameFile ? FormNewBook->ButtonOkAndCNameFile : FormNewBook->ButtonOk)->click();
        });
    }

private Q_SLOTS:
    void init() {
        m_dir = new TestDir;
        m_dir->dir("prog");
        m_lib = m_dir->dir("lib");
        m_f = new MainWindowFixture((*m_dir)("prog"));
        w()->EditDir->setText((*m_dir)("docs"));
        w()->SpinEditSleepDel->setValue(0);
        w()->ListBoxBazDir->addItem(m_lib);
    }
    void cleanup() {
        delete m_f;
        delete m_dir;
    }

    void separatorRule_data();
    void separatorRule();
    void finalDotAndNestedName();
    void secondFileOfTheSameNameFails();
    void namesLeavingTheRootAreRefused_data();
    void namesLeavingTheRootAreRefused();
    void lengthLimit_data();
    void lengthLimit();
    void correctionDialogOnRequest();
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

void TestFiling::separatorRule() {
    QFETCH(bool, useSeparator);
    QFETCH(QString, file);
    QFETCH(QString, landed);
    w()->CheckBoxFindRazdInNameFile->setChecked(useSeparator);
    documents({file, "next.pdf"});
    m_dir->file("docs/" + file + ".txt");
    m_dir->file("docs/" + file + ".NameBook");
    QScopedPointer<WhenShown> answer(answerNewBook(" Title "));
    w()->SpeedButtonNewDoc->click();
    QVERIFY(answer->appeared());
    QVERIFY(m_f->ui.messages.isEmpty());
    QVERIFY(m_dir->exists("lib/" + landed));
    QVERIFY(!m_dir->exists("docs/" + file));
    QVERIFY(!m_dir->exists("docs/" + file + ".txt"));
    QVERIFY(!m_dir->exists("docs/" + file + ".NameBook"));
    QCOMPARE(w()->LBFiles->count(), 1);
    QCOMPARE(w()->LBFiles->currentRow(), 0);
    QCOMPARE(FormNewBook->EditPoiskQ->text(), QString());
    QCOMPARE(w()->ListBoxRest->count(), 0);  // filing writes no journal line
    QCOMPARE(FormNewBook->OldName, QStringLiteral(" Title "));
}

void TestFiling::finalDotAndNestedName() {
    documents({"a.pdf", "b.pdf"});
    QScopedPointer<WhenShown> first(answerNewBook("My Book."));
    w()->FileIntoBookFolder();
    QVERIFY(first->appeared());
    QVERIFY(m_dir->exists("lib/My Book/a.pdf"));
    QScopedPointer<WhenShown> second(answerNewBook(QStringLiteral("Серия/Том 2")));
    w()->FileIntoBookFolder();
    QVERIFY(second->appeared());
    QVERIFY(m_dir->exists(QStringLiteral("lib/Серия/Том 2/b.pdf")));
    QCOMPARE(w()->LBFiles->count(), 0);
    QCOMPARE(w()->LBFiles->currentRow(), -1);
}

void TestFiling::secondFileOfTheSameNameFails() {
    m_dir->file("lib/Title/Book.pdf", "first");
    documents({"9_=Book.pdf"});
    QScopedPointer<WhenShown> answer(answerNewBook("Title"));
    w()->FileIntoBookFolder();
    QVERIFY(answer->appeared());
    QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Ошибка переноса файла!Book.pdf")}));
    QCOMPARE(m_dir->read("lib/Title/Book.pdf"), QByteArray("first"));
    QVERIFY(m_dir->exists("docs/9_=Book.pdf"));
    QCOMPARE(w()->LBFiles->count(), 1);
    QCOMPARE(FormNewBook->EditPoiskQ->text(), QString());  // cleared after a move attempt
}

void TestFiling::namesLeavingTheRootAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::newRow("three dots") << "..." << "/..";
    QTest::newRow("parent in the middle") << "a/../../x" << "/a/../../x";
    QTest::newRow("folder button on a top-level document") << "/" << "//";
}

void TestFiling::namesLeavingTheRootAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, folder);
    documents({"doc.pdf"});
    QScopedPointer<WhenShown> answer(answerNewBook(name));
    w()->FileIntoBookFolder();
    QVERIFY(answer->appeared());
    QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Невозможно создать каталог - ") + m_lib + folder}));
    QVERIFY(m_dir->exists("docs/doc.pdf"));
    QVERIFY(!m_dir->exists("x"));
    QCOMPARE(FormNewBook->EditPoiskQ->text(), name);  // kept for the next try
}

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
    const int nameLength = length - int(m_lib.size()) - 2 - 8;
    QVERIFY(nameLength > 0 && nameLength < 250);
    const QString name(nameLength, QLatin1Char('n'));
    QScopedPointer<WhenShown> newBook(answerNewBook(name));
    bool asked = false;
    WhenShown change(FormChangeNameFile, [&] {
        asked = true;
        QCOMPARE(FormChangeNameFile->LabelPath->text(), m_lib + "/" + name);
        QCOMPARE(FormChangeNameFile->EditNameFile->text(), QStringLiteral("book.pdf"));
        QCOMPARE(FormChangeNameFile->LabelCount->text(), QString::number(length));
        // The counter turns red only from 255 on.
        QCOMPARE(FormChangeNameFile->LabelCount->palette().color(QPalette::Window), QColor(0, 128, 0));
        if (answer == "short") {
            FormChangeNameFile->EditNameFile->setText("b.pdf");
            FormChangeNameFile->ButtonOk->click();
        } else {
            FormChangeNameFile->ButtonCancel->click();
        }
    });
    w()->FileIntoBookFolder();
    QVERIFY(newBook->appeared());
    QCOMPARE(asked, !answer.isEmpty());
    QCOMPARE(m_dir->exists("docs/book.pdf"), !filed);
    if (answer == "cancel") {
        QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Ошибка! длина полного имени файла >255 ") + m_lib +
                                                "/" + name + "/book.pdf"}));
        QVERIFY(QFileInfo(m_lib + "/" + name).isDir());  // the folder stays
        QCOMPARE(FormNewBook->EditPoiskQ->text(), name);
    } else {
        QVERIFY(m_f->ui.messages.isEmpty());
        QVERIFY(QFileInfo::exists(m_lib + "/" + name + (answer == "short" ? "/b.pdf" : "/book.pdf")));
    }
}

void TestFiling::correctionDialogOnRequest() {
    documents({"x.djvu"});
    QScopedPointer<WhenShown> newBook(answerNewBook(QStringLiteral("Война и мир. Том 1 ISBN 5-01"), true));
    WhenShown change(FormChangeNameFile, [] {
        QLineEdit *edit = FormChangeNameFile->EditNameFile;
        FormChangeNameFile->ButtonNameISBN->click();
        QCOMPARE(edit->text(), QStringLiteral("5-01.djvu"));
        FormChangeNameFile->ButtonNameFCW->click();
        QCOMPARE(edit->text(), QStringLiteral("ВимТ.djvu"));
        edit->setText(QString(300, QLatin1Char('z')));
        QCOMPARE(FormChangeNameFile->LabelCount->palette().color(QPalette::Window), QColor(255, 0, 0));
        edit->setText(QStringLiteral("ВимТ.djvu"));
        FormChangeNameFile->ButtonOk->click();
    });
    w()->FileIntoBookFolder();
    QVERIFY(newBook->appeared());
    QVERIFY(change.appeared());
    QVERIFY(m_dir->exists(QStringLiteral("lib/Война и мир. Том 1 ISBN 5-01/ВимТ.djvu")));
}

void TestFiling::typedNameOutsideTheFolderFails() {
    documents({"x.pdf"});
    QScopedPointer<WhenShown> newBook(answerNewBook("Book", true));
    WhenShown change(FormChangeNameFile, [] {
        FormChangeNameFile->EditNameFile->setText("../../x.pdf");
        FormChangeNameFile->ButtonOk->click();
    });
    w()->FileIntoBookFolder();
    QVERIFY(change.appeared());
    QCOMPARE(m_f->ui.messages, QStringList({QStringLiteral("Ошибка переноса файла!../../x.pdf")}));
    QVERIFY(m_dir->exists("docs/x.pdf"));
    QVERIFY(!m_dir->exists("x.pdf"));
}

void TestFiling::leftWithoutConfirming() {
    documents({"x.pdf"});
    WhenShown leave(FormNewBook, [] {
        FormNewBook->SelectRootFolder(0);
        FormNewBook->EditPoiskQ->setText("Kept");
        FormNewBook->ButtonExit->click();
    });
    w()->FileIntoBookFolder();
    QVERIFY(leave.appeared());
    QVERIFY(m_dir->exists("docs/x.pdf"));
    QVERIFY(!m_dir->exists("lib/Kept"));
    // A blank name confirms the dialog but moves nothing.
    QScopedPointer<WhenShown> blank(answerNewBook("  "));
    w()->FileIntoBookFolder();
    QVERIFY(blank->appeared());
    QVERIFY(m_dir->exists("docs/x.pdf"));
    QVERIFY(m_f->ui.messages.isEmpty());
    QCOMPARE(FormNewBook->EditPoiskQ->text(), QStringLiteral("  "));
}

void TestFiling::noDocumentNoDialog() {
    {
        WhenShown never(FormNewBook, [] { FormNewBook->ButtonExit->click(); }, 200);
        w()->FileIntoBookFolder();
        QTest::qWait(50);
        QVERIFY(!never.appeared());
    }
    // Shift with the keypad "*" on the View tab runs the same command.
    documents({"x.pdf"});
    w()->show();
    w()->PageControlAll->setCurrentIndex(0);
    w()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w()));
    QScopedPointer<WhenShown> answer(answerNewBook("Hot"));
    w()->HandleHotKey(HotKeys::ModShift, HotKeys::VkMultiply);
    QVERIFY(answer->appeared());
    QVERIFY(m_dir->exists("lib/Hot/x.pdf"));
}

void TestFiling::presetNameIsCleaned() {
    documents({"x.pdf"});
    WhenShown check(FormNewBook, [] {
        QCOMPARE(FormNewBook->EditPoiskQ->text(), QStringLiteral("a b c"));
        FormNewBook->ButtonExit->click();
    });
    w()->OpenNewBookWith("a/b:c\r\n");
    QVERIFY(check.appeared());
}

QTEST_MAIN(TestFiling)
#include "tst_filing.moc"
