// Text selected on the shown document's page as the book's name, in the program's
// windows: the New-book dialog opened with it cleaned, or with it added to the name
// the dialog holds; the four keys still act with the focus on the pages.
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "../newbook/NewBookControls.h"
#include "../newbook/WhenShown.h"
#include "newbook/UnitNewBook.h"
#include "platform/HotKeys.h"
#include "tests/viewer/TextFixtures.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageView.h"
#include "viewer/TextSelection.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

class TestSelectionName : public QObject {
    Q_OBJECT
    TestDir *m_dir = nullptr;
    MainWindowFixture *m_f = nullptr;
    PageView *m_pages = nullptr;
    TextSelection *m_text = nullptr;
    TFormTomesifter *w() const { return m_f->w(); }

    QPoint at(const QString &word) const {
        const QRect r = m_pages->PageRect(0);
        for (const PageWord &pw : m_text->Words(0))
            if (pw.text == word)
                return QPoint(r.x() + int(pw.box.center().x() * r.width()), r.y() + int(pw.box.center().y() * r.height()));
        return QPoint(-1, -1);
    }
    void select(const QString &from, const QString &to) {
        QTest::mousePress(m_pages->viewport(), Qt::LeftButton, {}, at(from));
        QTest::mouseMove(m_pages->viewport(), at(to));
        QTest::mouseRelease(m_pages->viewport(), Qt::LeftButton, {}, at(to));
    }

private Q_SLOTS:
    // The text PDF shown on the View tab, its words come, the focus on its pages.
    void init() {
        m_dir = new TestDir;
        m_dir->dir("prog");
        m_f = new MainWindowFixture((*m_dir)("prog"));
        QVERIFY(TextFixtures::MakeTextPdf(m_dir->dir("docs") + "/book.pdf"));
        m_dir->file("docs/next.pdf", "%PDF-1.4\n");
        EditDir(w())->setText((*m_dir)("docs"));
        Roots(w()).Append(m_dir->dir("lib"));
        ListDocuments(w(), {"/book.pdf", "/next.pdf"});
        LBFiles(w())->setCurrentRow(0);
        w()->resize(900, 700);
        w()->show();
        w()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w()));
        PageControlAll(w())->setCurrentIndex(0);
        w()->ShowCurrentDocument();
        m_pages = dynamic_cast<PageView *>(WBAll(w())->findChild<QWidget *>("Pages"));
        m_text = WBAll(w())->findChild<TextSelection *>();
        QVERIFY(m_pages && m_text);
        QVERIFY(QTest::qWaitFor([&] { return m_text->Knows(0); }));
        m_pages->setFocus();
    }
    void cleanup() {
        delete m_f;
        delete m_dir;
    }

    void selectionBecomesTheName_data() {
        QTest::addColumn<QString>("held");  // the name in the dialog before
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("name");
        QTest::newRow("Ctrl+Enter, lines joined") << "Tolstoy" << int(Qt::ControlModifier) << "Gamma Delta";
        QTest::newRow("Ctrl+Shift+Enter adds to the name")
            << "Tolstoy" << int(Qt::ControlModifier | Qt::ShiftModifier) << "Tolstoy Gamma Delta";
        QTest::newRow("Ctrl+Shift+Enter to an empty name") << "" << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                           << "Gamma Delta";
    }
    void selectionBecomesTheName() {
        QFETCH(QString, held);
        QFETCH(int, modifiers);
        QFETCH(QString, name);
        FormNewBook->SetName(held);
        select("Gamma", "Delta");
        QCOMPARE(WBAll(w())->SelectedText(), QStringLiteral("Gamma\nDelta"));
        QString seen;
        WhenShown answer(FormNewBook, [&] {
            seen = EditPoiskQ(FormNewBook)->text();
            ButtonExit(FormNewBook)->click();
        });
        QTest::keyClick(m_pages, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QVERIFY(answer.appeared());
        QCOMPARE(seen, name);
    }

    // The page's menu holds the same command.
    void pageMenuOpensTheDialog() {
        select("Alpha", "Beta");
        auto *take = WBAll(w())->findChild<QAction *>("ActionTakeName");
        QVERIFY(take);
        QString seen;
        WhenShown answer(FormNewBook, [&] {
            seen = EditPoiskQ(FormNewBook)->text();
            ButtonExit(FormNewBook)->click();
        });
        take->trigger();
        QVERIFY(answer.appeared());
        QCOMPARE(seen, QStringLiteral("Alpha Beta"));
    }

    // Escape in the find bar closes the bar, not the program; the next one closes it.
    void findBarTakesEscape() {
        QTest::keyClick(m_pages, Qt::Key_F, Qt::ControlModifier);
        auto *edit = WBAll(w())->findChild<QLineEdit *>("EditFind");
        QVERIFY(edit && edit->isVisible() && edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!edit->isVisible());
        QVERIFY(w()->isVisible());
        LBFiles(w())->setFocus();
        QTest::keyClick(LBFiles(w()), Qt::Key_Escape);
        QVERIFY(!w()->isVisible());
    }

    // Without X11 the four keys are application-wide shortcuts: the pages with a
    // selection on them do not keep them.
    void fourKeysWithTheFocusOnThePages() {
        if (w()->HotKeysBackend->IsX11())
            QSKIP("the X11 grab is tested under Xvfb");
        select("Alpha", "Beta");
        QTest::keyClick(m_pages, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_pages, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(m_f->dispatched, (QStringList{"next", "prev"}));
    }
};

QTEST_MAIN(TestSelectionName)
#include "tst_selection_name.moc"
