// The browse controller on a view of its own: what a dropped document leaves selected
// and shown, the order in which a shown document reaches the viewer and those that
// look at it, and a long scan with its progress.
#include "browse/BrowseController.h"
#include "browse/BrowseView.h"
#include "tests/common/ProgressUser.h"
#include "tests/common/TestDir.h"

#include <QTest>

namespace {

// The window's side kept in memory; every step the controller takes is logged. The
// list is the controller's, as in the window.
struct FakeBrowseView : BrowseView {
    QString folder;
    const DocumentList *list = nullptr;
    int row = -1;
    QString title;
    QStringList log;

    ScanRequest ScanSettings() const override { return ScanRequest{folder, QStringLiteral("*.pdf"), false, false, {}}; }
    int CurrentRow() const override { return row; }
    void SelectDocument(int r) override { row = r >= 0 && r < list->Count() ? r : -1; }
    QString DocumentsFolder() const override { return folder; }
    void SetTitle(const QString &t) override { title = t; }
    void StopViewer() override { log << QStringLiteral("stop"); }
    void NavigateViewer(const QString &address) override { log << QStringLiteral("navigate ") + address; }
    void ClearDropText() override { log << QStringLiteral("clear drop"); }
    bool ListHidden() const override { return false; }
    void SetListHidden(bool) override {}
    void FocusList() override { log << QStringLiteral("focus"); }
    QWidget *DialogParent() override { return nullptr; }
};

}  // namespace

class TestBrowseController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void droppedDocument_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("title");
        const QStringList abc = {"/a.pdf", "/b.pdf", "/c.pdf"};
        QTest::newRow("first: the next one takes its place")
            << abc << 0 << QStringList{"/b.pdf", "/c.pdf"} << 0 << "Tomesifter [1,2] [1] /b.pdf";
        QTest::newRow("middle") << abc << 1 << QStringList{"/a.pdf", "/c.pdf"} << 1 << "Tomesifter [2,2] [1] /c.pdf";
        QTest::newRow("last: the new last one") << abc << 2 << QStringList{"/a.pdf", "/b.pdf"} << 1
                                                << "Tomesifter [2,2] [1] /b.pdf";
        QTest::newRow("the only one: nothing left to show") << QStringList{"/a.pdf"} << 0 << QStringList() << -1 << "";
    }
    void droppedDocument() {
        QFETCH(QStringList, files);
        QFETCH(int, dropped);
        QFETCH(QStringList, left);
        QFETCH(int, selected);
        QFETCH(QString, title);
        TestDir dir;
        FakeBrowseView view;
        view.folder = dir.path().chopped(1);
        for (const QString &f : files)
            dir.file(f.mid(1));
        BrowseController browse(view);
        view.list = &browse.Documents();
        browse.Rescan();
        QCOMPARE(browse.Documents().Texts(), files);
        view.SelectDocument(dropped);
        QFile::remove(view.folder + files[dropped]);  // the document has left the folder

        browse.DropDocument(dropped);
        QCOMPARE(browse.Documents().Texts(), left);
        QCOMPARE(view.row, selected);
        QCOMPARE(view.title, title);
        QCOMPARE(view.log.last(), QStringLiteral("focus"));  // the list gets the keyboard in any case
        QCOMPARE(browse.LastViewFile, selected < 0 ? 0 : selected);
    }

    void shownDocumentReachesOthersInOrder() {
        TestDir dir;
        dir.file("a.pdf");
        FakeBrowseView view;
        view.folder = dir.path().chopped(1);
        BrowseController browse(view);
        view.list = &browse.Documents();
        browse.Documents().Append("/a.pdf");
        browse.Documents().Append("/gone.pdf");
        connect(&browse, &BrowseController::documentChosen, this, [&](const ShownDocument &d) { view.log << "chosen " + d.openPath; });
        connect(&browse, &BrowseController::documentShown, this, [&](const ShownDocument &d) { view.log << "shown " + d.openPath; });
        const QString a = dir.path() + "a.pdf", gone = dir.path() + "gone.pdf";

        // Whoever looks at the document hears of it before the viewer opens it, and
        // that it is shown only once the viewer has it.
        view.row = 0;
        browse.ShowCurrent();
        QCOMPARE(view.log, (QStringList{"stop", "chosen " + a, "navigate file://" + a, "clear drop", "shown " + a}));
        QCOMPARE(browse.LastViewFile, 0);

        // A listed file that is gone: the viewer stops and the document is only chosen.
        view.log.clear();
        browse.Next();
        QCOMPARE(view.log, (QStringList{"stop", "chosen " + gone}));
        QCOMPARE(view.title, QStringLiteral("Tomesifter "));
        QCOMPARE(browse.LastViewFile, 0);
    }

    // A scan that runs long (held after its first folder) shows what it has found;
    // cancelled, the list stays as it was, its selection too; left alone, it is new.
    void longScan_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("left to its end") << false;
    }
    void longScan() {
        QFETCH(bool, cancel);
        TestDir dir;
        dir.file("a.pdf");
        dir.file("b.pdf");
        FakeBrowseView view;
        view.folder = dir.path().chopped(1);
        BrowseController browse(view);
        view.list = &browse.Documents();
        QVERIFY(browse.Rescan());
        view.SelectDocument(1);
        dir.file("c.pdf");
        bool rescanned = false;
        {
            ProgressUser user("folder read", cancel);
            rescanned = browse.Rescan();
            QVERIFY(user.shown());
            QVERIFY(user.busyCursor());
            QCOMPARE(user.caption(), QStringLiteral("Поиск документов: папок 1, файлов 3"));
        }
        QCOMPARE(rescanned, !cancel);
        QCOMPARE(browse.Documents().Texts(), cancel ? QStringList({"/a.pdf", "/b.pdf"}) : QStringList({"/a.pdf", "/b.pdf", "/c.pdf"}));
        QCOMPARE(view.row, cancel ? 1 : -1);
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestBrowseController)
#include "tst_browse_controller.moc"
