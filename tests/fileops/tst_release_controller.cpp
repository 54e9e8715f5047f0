// The release controller on a view of its own: the steps of a delete in their order
// (input held while the viewer lets go, the journal line listed before the others
// hear of the move), a release that fails stopping the delete, and a long move that
// the user cancels.
#include "fileops/JournalAhead.h"
#include "fileops/ReleaseController.h"
#include "fileops/ReleaseView.h"
#include "platform/ProgramFolder.h"
#include "platform/Desktop.h"
#include "tests/common/ProgressUser.h"
#include "tests/common/TestDir.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// A document list and a journal kept in memory; every step the controller takes is logged.
struct FakeReleaseView : ReleaseView {
    QString folder, holding;
    QStringList entries;
    int row = -1;
    const RestoreList *journal = nullptr;  // the controller's, as the Restore tab shows it
    void Watch(const RestoreList &lines) {
        journal = &lines;
        QObject::connect(journal, &LineList::appended, journal, [this] { log << QStringLiteral("listed"); });
    }
    QStringList log;

    ShownDocument CurrentDocument() const override {
        return row < 0 || row >= entries.size() ? ShownDocument() : ShownDocument::Of(row, folder, entries[row], {});
    }
    QString HoldingFolder() const override { return holding; }
    int ReleaseDelay() const override { return 0; }
    void StopViewer() override { log << QStringLiteral("stop"); }
    void NavigateViewer(const QString &address) override { log << QStringLiteral("navigate ") + address; }
    int ViewerReadyState() const override { return 4; }
    std::shared_ptr<void> HoldInput() override {
        log << QStringLiteral("hold");
        return std::shared_ptr<void>(nullptr, [this](void *) { log << QStringLiteral("let go"); });
    }
    QWidget *DialogParent() override { return nullptr; }
    int journalRow = -1;
    int CurrentJournalRow() const override { return journalRow; }
    void ShowRestorePaths(const QString &, bool, const QString &, bool) override {}
};

}  // namespace

class TestReleaseController : public QObject {
    Q_OBJECT
    Desktop::Recorder m_ui;

private Q_SLOTS:
    void init() { Desktop::InstallRecorder(&m_ui); }
    void cleanup() {
        Desktop::InstallRecorder(nullptr);
        m_ui = Desktop::Recorder();
    }

    void deleteStepsInOrder() {
        TestDir dir;
        ProgramFolder::Set(dir.dir("home"));
        dir.file("docs/a.pdf");
        dir.file("docs/b.pdf");
        FakeReleaseView view;
        view.folder = dir("docs");
        view.holding = dir.dir("hold");
        view.entries = QStringList{"/a.pdf", "/b.pdf"};
        view.row = 1;
        ReleaseController release(view);
        view.Watch(release.Journal());
        connect(&release, &ReleaseController::documentMoved, this,
                [&](const QString &from, const QString &to) { view.log << "moved " + from + " " + to; });
        connect(&release, &ReleaseController::documentRemoved, this,
                [&](int row) { view.log << "removed " + QString::number(row); });

        QVERIFY(release.ReleaseDocument());
        release.DeleteCurrentDocument();
        const QString placeholder = dir("home/Temp_wait.txt");
        QCOMPARE(view.log, (QStringList{"stop", "navigate " + placeholder, "hold", "let go", "listed",
                                        "moved " + dir("docs/b.pdf") + " " + dir("hold/b.pdf"), "removed 1"}));
        QCOMPARE(view.journal->Count(), 1);
        QCOMPARE(dir.read("home/RestoreList.txt"), view.journal->Bytes(0) + "\r\n");
        QVERIFY(dir.exists("hold/b.pdf"));
        QCOMPARE(m_ui.messages, QStringList());
    }

    void failedReleaseStopsTheDelete() {
        TestDir dir;
        ProgramFolder::Set(dir.dir("home"));
        dir.dir("home/Temp_wait.txt");  // a folder where the placeholder goes
        dir.file("docs/a.pdf");
        FakeReleaseView view;
        view.folder = dir("docs");
        view.holding = dir.dir("hold");
        view.entries = QStringList{"/a.pdf"};
        view.row = 0;
        ReleaseController release(view);
        view.Watch(release.Journal());

        QVERIFY(!release.ReleaseDocument());
        QVERIFY(ReleaseDocumentFailed());
        QCOMPARE(m_ui.messages.size(), 1);
        release.DeleteCurrentDocument();
        QVERIFY(dir.exists("docs/a.pdf"));
        QCOMPARE(view.log, QStringList());  // the viewer keeps the document
        QCOMPARE(view.journal->Count(), 0);
    }

    // A move that runs long (held here) shows its window; cancelled there, nothing has
    // moved, the journal line written ahead is gone again, and no error is shown; a
    // delete's document, let go of by the viewer, is to be shown again.
    void cancelledMove_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("delete") << false;
        QTest::newRow("restore") << true;
    }
    void cancelledMove() {
        QFETCH(bool, restore);
        TestDir dir;
        QTemporaryDir shm(QStringLiteral("/dev/shm/tst_release_controller-XXXXXX"));
        QVERIFY(shm.isValid());
        ProgramFolder::Set(dir.dir("home"));
        dir.file("docs/a.pdf", "A");
        FakeReleaseView view;
        view.folder = dir("docs");
        view.holding = shm.path();  // across file systems: the move copies
        view.entries = QStringList{"/a.pdf"};
        view.row = 0;
        ReleaseController release(view);
        view.Watch(release.Journal());
        QString here = dir("docs/a.pdf"), there = shm.path() + "/a.pdf";
        if (restore) {
            release.DeleteCurrentDocument();
            QVERIFY(QFile::exists(there));
            view.journalRow = 0;
            release.ShowJournalLine();
            std::swap(here, there);
        }
        const QList<QByteArray> journal = view.journal->AllBytes();
        const QByteArray journalFile = dir.read("home/RestoreList.txt");
        QSignalSpy moved(&release, &ReleaseController::documentMoved);
        QSignalSpy removed(&release, &ReleaseController::documentRemoved);
        QSignalSpy kept(&release, &ReleaseController::documentKept);
        {
            ProgressUser user("copied", true);
            if (!restore)
                QVERIFY(release.ReleaseDocument());
            restore ? release.Restore() : release.DeleteCurrentDocument();
            QVERIFY(user.shown());
            QVERIFY(user.busyCursor());
            QCOMPARE(user.caption(), QStringLiteral("Перенос файла a.pdf"));
        }
        QFile left(here);
        QVERIFY(left.open(QIODevice::ReadOnly));
        QCOMPARE(left.readAll(), QByteArray("A"));
        QCOMPARE(QDir(QFileInfo(there).path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(view.journal->AllBytes(), journal);
        QCOMPARE(dir.read("home/RestoreList.txt"), journalFile);
        QCOMPARE(moved.size() + removed.size(), 0);
        QCOMPARE(kept.size(), restore ? 0 : 1);
        QCOMPARE(m_ui.messages, QStringList());
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestReleaseController)
#include "tst_release_controller.moc"
