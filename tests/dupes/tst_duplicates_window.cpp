// The duplicate line on the real main window: what it names, where a click leads, and
// the filing question whose Enter keeps the document where it is.
#include "dupes/DuplicateLine.h"
#include "newbook/UnitNewBook.h"
#include "tests/newbook/NewBookControls.h"
#include "tests/common/MainWindowFixture.h"
#include "tests/common/TestDir.h"
#include "tests/newbook/WhenShown.h"
#include "tests/viewer/ArchiveFixtures.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

class TestDuplicatesWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDir> m_dir;
    std::unique_ptr<MainWindowFixture> m_fx;
    TFormTomesifter *w() { return m_fx->w(); }

    int rowOf(const QString &entry) {
        const auto found = LBFiles(w())->findItems(entry, Qt::MatchExactly);
        return found.isEmpty() ? -1 : LBFiles(w())->row(found.first());
    }
    // Shows the list entry and waits for the line's report on it.
    QString lineFor(int row) {
        QSignalSpy spy(w()->Dupes, &DuplicateLine::reported);
        LBFiles(w())->setCurrentRow(row);
        w()->ShowCurrentDocument();
        if (!spy.wait(15000))
            return QStringLiteral("(no report)");
        return w()->Dupes->Text();
    }
    WhenShown *answerNewBook(const QString &name) {
        return new WhenShown(FormNewBook, [name] {
            FormNewBook->SelectRootFolder(0);
            EditPoiskQ(FormNewBook)->setText(name);
            ButtonOk(FormNewBook)->click();
        });
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TestDir>();
        m_dir->file("docs/a.pdf", "first book");
        m_dir->file("docs/b.pdf", "second book");
        m_dir->file("docs/sub/b again.pdf", "second book");
        m_dir->file("docs/c.pdf", "third book");
        m_dir->file("lib/Война и мир/a copy.pdf", "first book");
        m_dir->file("lib/Other/a.pdf", "first book");
        // Archives in the library: one holding a document of the documents folder, one
        // holding another of the same size, a damaged one.
        m_dir->file("docs/d.pdf", "fourth book");
        QVERIFY(ArchiveFixtures::WriteArchive(m_dir->dir("lib/Packed") + "/d.zip", "zip", {{"d.pdf", "fourth book"}}));
        QVERIFY(ArchiveFixtures::WriteArchive((*m_dir)("lib/Packed/e.rar"), "rar", {{"e.pdf", "fourth bool"}}));
        m_dir->file("lib/Packed/broken.zip", "PK\x03\x04 fourth book");
        QVERIFY(::mkfifo(QFile::encodeName((*m_dir)("lib/Other/pipe.pdf")).constData(), 0644) == 0);
        qputenv("TOMESIFTER_CACHE", QFile::encodeName((*m_dir)("cache")));
        m_fx = std::make_unique<MainWindowFixture>(m_dir->dir("program"));
        Roots(w()).Append((*m_dir)("lib"));
        EditDir(w())->setText((*m_dir)("docs"));
        EditExt(w())->setText("*.pdf");
        CheckBoxSubDir(w())->setChecked(true);
        SpinEditSleepDel(w())->setValue(0);
        w()->RescanDocuments();
        PageControlAll(w())->setCurrentIndex(0);
        w()->show();
    }
    void cleanup() {
        m_fx.reset();
        m_dir.reset();
    }

    void lineNamesTheCopies();
    void enterInTheFilingQuestionMeansNo();
    void filedDocumentIsInTheLibraryAtOnce();
    void archivesHoldingTheDocument();
};

void TestDuplicatesWindow::lineNamesTheCopies() {
    QCOMPARE(lineFor(rowOf("/a.pdf")), QStringLiteral("Уже в библиотеке: Other/a.pdf (всего 2)"));
    // On the viewer's counter line, its whole text in the tooltip.
    QVERIFY(WBAll(w())->isAncestorOf(w()->Dupes));
    QVERIFY(w()->Dupes->isVisible());
    QVERIFY(w()->Dupes->toolTip().contains((*m_dir)("lib/Война и мир/a copy.pdf")));
    QTest::mouseClick(w()->Dupes, Qt::LeftButton);
    QCOMPARE(m_fx->ui.opened, QStringList{(*m_dir)("lib/Other")});

    QCOMPARE(lineFor(rowOf("/b.pdf")), QStringLiteral("Уже в папке документов: sub/b again.pdf"));
    QCOMPARE(lineFor(rowOf("/c.pdf")), QString());
    QCOMPARE(lineFor(rowOf("/sub/b again.pdf")), QStringLiteral("Уже в папке документов: b.pdf"));
    QVERIFY(m_fx->ui.messages.isEmpty());  // the pipe in the library: no word about it
}

void TestDuplicatesWindow::enterInTheFilingQuestionMeansNo() {
    QCOMPARE(lineFor(rowOf("/a.pdf")), QStringLiteral("Уже в библиотеке: Other/a.pdf (всего 2)"));
    // The real question box, answered with Enter.
    Desktop::InstallRecorder(nullptr);
    QString asked;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->isHidden())
            return;
        poll.stop();
        asked = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start();
    QScopedPointer<WhenShown> answer(answerNewBook("Title"));
    SpeedButtonNewDoc(w())->click();
    Desktop::InstallRecorder(&m_fx->ui);
    QVERIFY(answer->appeared());
    QCOMPARE(asked, QStringLiteral("Этот документ уже есть в библиотеке: Other/a.pdf (всего 2).\n"
                                   "Всё равно поместить его в папку книги?"));
    QVERIFY(m_dir->exists("docs/a.pdf"));
    QVERIFY(!m_dir->exists("lib/Title"));
    QCOMPARE(LBFiles(w())->count(), 5);
    QCOMPARE(EditPoiskQ(FormNewBook)->text(), QStringLiteral("Title"));  // kept, as when the dialog is left

    // Yes files it, asked once.
    m_fx->ui.yesNoAnswers = {true};
    QScopedPointer<WhenShown> again(answerNewBook("Title"));
    SpeedButtonNewDoc(w())->click();
    QVERIFY(again->appeared());
    QCOMPARE(m_fx->ui.messages.size(), 1);
    QVERIFY(m_dir->exists("lib/Title/a.pdf"));
}

void TestDuplicatesWindow::filedDocumentIsInTheLibraryAtOnce() {
    QCOMPARE(lineFor(rowOf("/c.pdf")), QString());
    QScopedPointer<WhenShown> answer(answerNewBook("Новая"));
    SpeedButtonNewDoc(w())->click();
    QVERIFY(answer->appeared());
    QVERIFY(m_dir->exists(QStringLiteral("lib/Новая/c.pdf")));
    // A copy of the filed document shown right after: found without waiting for a refresh.
    m_dir->file("docs/c2.pdf", "third book");
    w()->RescanDocuments();
    QCOMPARE(lineFor(rowOf("/c2.pdf")), QStringLiteral("Уже в библиотеке: Новая/c.pdf"));
}

// An archive of the library holding the document shown is its copy; an archive shown is
// checked by the document it holds; an archive of another document of the same size, or
// a damaged one, is none.
void TestDuplicatesWindow::archivesHoldingTheDocument() {
    QCOMPARE(lineFor(rowOf("/d.pdf")), QStringLiteral("Уже в библиотеке: Packed/d.zip"));
    QVERIFY(ArchiveFixtures::WriteArchive((*m_dir)("docs/e.7z"), "7zip", {{"Книга/e.pdf", "first book"}}));
    QVERIFY(ArchiveFixtures::WriteArchive((*m_dir)("docs/f.zip"), "zip", {{"f.pdf", "third bool"}}));
    EditExt(w())->setText("*.pdf;*.7z;*.zip");
    w()->RescanDocuments();
    QCOMPARE(lineFor(rowOf("/e.7z")), QStringLiteral("Уже в библиотеке: Other/a.pdf (всего 2); в папке документов: a.pdf"));
    QCOMPARE(lineFor(rowOf("/f.zip")), QString());
    QVERIFY(m_fx->ui.messages.isEmpty());
}

QTEST_MAIN(TestDuplicatesWindow)
#include "tst_duplicates_window.moc"
