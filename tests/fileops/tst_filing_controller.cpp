// Filing seen from the window's side: what the filing controller asks of the window, in
// which order, and what it leaves when the window says no at each step or the user
// cancels the move.
#include "../common/Child.h"
#include "../common/MainWindowFixture.h"
#include "../common/ProgressUser.h"
#include "../common/TestDir.h"
#include "../newbook/WhenShown.h"

#include "fileops/FilingController.h"
#include "fileops/FilingView.h"
#include "fileops/RestoreList.h"
#include "fileops/UnitChangeNameFile.h"
#include "newbook/UnitNewBook.h"
#include "platform/RootFolders.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {
// A window of two documents, the second one current, that answers as it is told and
// writes down what it was asked, and what was listed in its journal.
struct FakeWindow : FilingView {
    QString docs;
    FilingSettings settings;
    RestoreList journal;
    RootFolders roots;
    bool confirm = true, release = true;
    QStringList calls;
    FakeWindow() {
        QObject::connect(&journal, &LineList::appended, &journal, [this] { calls << "listed"; });
    }

    ShownDocument CurrentDocument() const override {
        return ShownDocument::Of(1, docs, QStringLiteral("/sub/b.pdf"), {});
    }
    FilingSettings Settings() const override { return settings; }
    bool ConfirmFiling(const QString &path) override {
        calls << "confirm " + path.mid(docs.size());
        return confirm;
    }
    bool ReleaseDocument() override {
        calls << "release";
        return release;
    }
};

QString NameField() { return Child<QLineEdit>(FormNewBook, "EditPoiskQ")->text(); }
}  // namespace

class TestFilingController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowAnswers_data();
    void windowAnswers();
};

void TestFilingController::windowAnswers_data() {
    QTest::addColumn<QString>("refuse");  // the window's step that says no, or a file already in the way
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("folderMade");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("nameKept");
    QTest::addColumn<int>("messages");
    const QStringList all{"confirm /sub/b.pdf", "release", "listed"};
    QTest::newRow("filed") << "" << all << true << true << false << 0;
    QTest::newRow("a copy in the library, not wanted")
        << "confirm" << all.mid(0, 1) << false << false << true << 0;
    QTest::newRow("the viewer keeps the document") << "release" << all.mid(0, 2) << true << false << true << 0;
    QTest::newRow("the journal cannot be written") << "ahead" << all.mid(0, 2) << true << false << true << 1;
    QTest::newRow("a file of that name in the book") << "occupied" << all.mid(0, 2) << true << false << false << 1;
    QTest::newRow("the move cancelled by the user") << "cancel" << all.mid(0, 2) << true << false << true << 0;
}

void TestFilingController::windowAnswers() {
    QFETCH(QString, refuse);
    QFETCH(QStringList, calls);
    QFETCH(bool, folderMade);
    QFETCH(bool, moved);
    QFETCH(bool, nameKept);
    QFETCH(int, messages);
    TestDir dir;
    MainWindowFixture f(dir.dir("prog"));
    FakeWindow view;
    view.docs = dir.dir("docs");
    dir.file("docs/sub/b.pdf", "B");
    dir.file("docs/sub/b.pdf.NameBook");
    // A move the user cancels crosses file systems, so that it copies and can be held.
    QTemporaryDir shm(QStringLiteral("/dev/shm/tst_filing_controller-XXXXXX"));
    QVERIFY(shm.isValid());
    const QString lib = refuse == "cancel" ? shm.path() + QStringLiteral("/lib") : dir.dir("lib");
    QDir().mkpath(lib);
    auto readLib = [&](const QString &rel) {
        QFile file(lib + QLatin1Char('/') + rel);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    view.roots.Append(lib);
    view.confirm = refuse != "confirm";
    view.release = refuse != "release";
    if (refuse == "ahead")
        dir.dir("prog/RestoreList.txt");  // a folder where the journal would be
    if (refuse == "occupied")
        dir.file("lib/Book/b.pdf", "other");

    FilingController filing(view, view.journal, view.roots, nullptr);
    filing.SetDialogs(FormNewBook, FormChangeNameFile);
    QSignalSpy filed(&filing, &FilingController::filed);
    FormNewBook->SetName("Book");
    WhenShown answer(FormNewBook, [] {
        FormNewBook->SelectRootFolder(0);
        Child<QPushButton>(FormNewBook, "ButtonOk")->click();
    });
    std::optional<ProgressUser> user;
    if (refuse == "cancel")
        user.emplace("copied", true);
    filing.FileIntoBookFolder();
    QVERIFY(answer.appeared());
    QCOMPARE(user && user->shown(), refuse == "cancel");
    user.reset();

    QCOMPARE(view.calls, calls);
    // Written ahead, the line stays in the journal file only when the document moved.
    QCOMPARE(dir.read("prog/RestoreList.txt").count('\n'), moved ? 1 : 0);
    QCOMPARE(QFileInfo::exists(lib + QStringLiteral("/Book")), folderMade);
    QCOMPARE(readLib("Book/b.pdf") == "B", moved);
    if (refuse == "cancel")
        QCOMPARE(QDir(lib + QStringLiteral("/Book")).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(dir.exists("docs/sub/b.pdf"), !moved);
    QCOMPARE(dir.exists("docs/sub/b.pdf.NameBook"), !moved);  // side files go with a move only
    QCOMPARE(filed.size(), moved ? 1 : 0);
    if (moved)
        QCOMPARE(filed[0], (QVariantList{1, dir("docs/sub/b.pdf"), lib + QStringLiteral("/Book/b.pdf")}));
    QCOMPARE(NameField(), nameKept ? QStringLiteral("Book") : QString());
    QCOMPARE(f.ui.messages.size(), messages);
}

QTEST_MAIN(TestFilingController)
#include "tst_filing_controller.moc"
