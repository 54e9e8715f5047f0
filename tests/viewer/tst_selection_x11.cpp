// On a real X server: text selected on a page is offered to other programs as the
// primary selection, and Ctrl+C puts it on the clipboard (read back with xclip).
#include "tests/common/TestDir.h"
#include "tests/common/XvfbMain.h"
#include "tests/viewer/TextFixtures.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageView.h"
#include "viewer/TextSelection.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Checks the selection from outside the process, by running xclip against both X11 selections. For
// each document format the test selects across a line end with the mouse, reads the primary
// selection, then presses Ctrl+C and reads the clipboard. The X11 owner of a selection delivers
// its contents on request, so this process must keep handling events while xclip runs.
class TestSelectionX11 : public QObject {
    Q_OBJECT
    TestDir m_dir;

    // What another program reads of the selection (xclip waits while we answer).
    static QString otherProgramReads(const char *selection) {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QLatin1String(selection)});
        // A blocking wait would leave xclip's request unanswered and both sides stuck. If xclip
        // cannot start, the state is already NotRunning and the result is empty, which fails the
        // comparison in the caller.
        if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
            return QStringLiteral("(xclip did not end)");
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

private Q_SLOTS:
    void otherProgramsGetTheSelection_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << QStringLiteral("text.pdf");
        QTest::newRow("djvu") << QStringLiteral("text.djvu");
    }
    void otherProgramsGetTheSelection() {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("xclip missing: install it (scripts/install-deps.sh test)");
        QFETCH(QString, file);
        // The first row makes both files and the second finds them in the shared directory.
        if (!QFile::exists(m_dir("text.pdf"))) {
            QVERIFY(TextFixtures::MakeTextPdf(m_dir("text.pdf")));
            const QString djvu = TextFixtures::MakeTextDjvu(m_dir("text.djvu"), m_dir.dir("scratch"));
            QVERIFY2(djvu.isEmpty(), qPrintable(djvu));
        }
        DocumentViewer v;
        v.resize(400, 600);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.Navigate(m_dir(file));
        auto *pages = dynamic_cast<PageView *>(v.findChild<QWidget *>("Pages"));
        auto *text = v.findChild<TextSelection *>();
        // Knows() is asked only once the document is complete, and both must hold within 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(v.ReadyState() == 4 && text->Knows(0), 20000);
        auto at = [&](const QString &word) {
            const QRect r = pages->PageRect(0);
            for (const PageWord &w : text->Words(0))
                if (w.text == word)
                    return QPoint(r.x() + int(w.box.center().x() * r.width()), r.y() + int(w.box.center().y() * r.height()));
            return QPoint(-1, -1);
        };
        // Gamma ends the first line and Delta begins the second, so the expected text contains a
        // line break that must survive the transfer.
        QTest::mousePress(pages->viewport(), Qt::LeftButton, {}, at(QStringLiteral("Gamma")));
        QTest::mouseMove(pages->viewport(), at(QStringLiteral("Delta")));
        QTest::mouseRelease(pages->viewport(), Qt::LeftButton, {}, at(QStringLiteral("Delta")));
        const QString selected = QStringLiteral("Gamma\nDelta");
        QCOMPARE(v.SelectedText(), selected);
        // Read before any copy command, so the mouse selection alone must have supplied it.
        QCOMPARE(otherProgramReads("primary"), selected);
        // Key presses need a focused widget, and focus takes effect in an active window, so
        // activation comes first.
        v.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&v));
        pages->setFocus();
        QTest::keyClick(pages, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(otherProgramReads("clipboard"), selected);
    }
};

TOME_XVFB_MAIN(TestSelectionX11)
#include "tst_selection_x11.moc"
