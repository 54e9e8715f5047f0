// Filing seen from the window's side: what the filing controller asks of the window, in
// which order, and what it leaves when the window says no at each step or the user
// cancels the move (the folders it made gone, the document shown again); and the
// question about a book that the library holds under another folder.
#include "../common/Child.h"
#include "../common/MainWindowFixture.h"
#include "../common/ProgressUser.h"
#include "../common/TestDir.h"
#include "../newbook/WhenShown.h"

#include "fileops/FilingController.h"
#include "fileops/FilingView.h"
#include "fileops/RestoreList.h"
#include "fileops/UnitChangeNameFile.h"
#include "newbook/LibraryFolders.h"
#include "newbook/UnitNewBook.h"
#include "platform/Desktop.h"
#include "platform/RootFolders.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>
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

// The folders below a folder, relative to it, sorted.
QStringList FoldersUnder(const QString &top) {
    QStringList out;
    QDirIterator it(top, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(top.size() + 1);
    out.sort();
    return out;
}

// Answers the New-book dialog with this root and name.
void Confirm(int root, const QString &name) {
    FormNewBook->SelectRootFolder(root);
    Child<QLineEdit>(FormNewBook, "EditPoiskQ")->setText(name);
    Child<QPushButton>(FormNewBook, "ButtonOk")->click();
}
}  // namespace

class TestFilingController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowAnswers_data();
    void windowAnswers();
    void sameBookAsked_data();
    void sameBookAsked();
    void questionKeys_data();
    void questionKeys();
};

void TestFilingController::windowAnswers_data() {
    QTest::addColumn<QString>("refuse");  // the window's step that says no, or a file already in the way
    QTest::addColumn<QString>("name");    // the book name typed
    QTest::addColumn<QString>("before");  // a folder under the root before the filing
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("after");  // the folders under the root afterwards
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("nameKept");
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("shownAgain");  // the document the viewer let go of is to be shown again
    const QStringList all{"confirm /sub/b.pdf", "release", "listed"};
    const QStringList book{"Book"}, none;
    QTest::newRow("filed") << "" << "Book" << "" << all << book << true << false << 0 << false;
    QTest::newRow("a copy in the library, not wanted")
        << "confirm" << "Book" << "" << all.mid(0, 1) << none << false << true << 0 << false;
    QTest::newRow("the viewer keeps the document: the folder made goes")
        << "release" << "Book" << "" << all.mid(0, 2) << none << false << true << 0 << false;
    QTest::newRow("the journal cannot be written: the folder made goes")
        << "ahead" << "Book" << "" << all.mid(0, 2) << none << false << true << 1 << true;
    QTest::newRow("a file of that name in the book: the folder stays")
        << "occupied" << "Book" << "Book" << all.mid(0, 2) << book << false << false << 1 << true;
    QTest::newRow("the move cancelled by the user: the folder made goes")
        << "cancel" << "Book" << "" << all.mid(0, 2) << none << false << true << 0 << true;
    QTest::newRow("an empty folder that was there stays")
        << "ahead" << "Book" << "Book" << all.mid(0, 2) << book << false << true << 1 << true;
    QTest::newRow("nested, both made: both go")
        << "ahead" << "Series/Vol 1" << "" << all.mid(0, 2) << none << false << true << 1 << true;
    QTest::newRow("nested, the outer there: only the inner goes")
        << "ahead" << "Series/Vol 1" << "Series" << all.mid(0, 2) << QStringList{"Series"} << false << true << 1
        << true;
    QTest::newRow("nested, filed: both stay")
        << "" << "Series/Vol 1" << "" << all << QStringList{"Series", "Series/Vol 1"} << true << false << 0 << false;
}

void TestFilingController::windowAnswers() {
    QFETCH(QString, refuse);
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, after);
    QFETCH(bool, moved);
    QFETCH(bool, nameKept);
    QFETCH(int, messages);
    QFETCH(bool, shownAgain);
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
    if (!before.isEmpty())
        QDir().mkpath(lib + QLatin1Char('/') + before);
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
    QSignalSpy kept(&filing, &FilingController::documentKept);
    FormNewBook->SetName(name);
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
    QCOMPARE(FoldersUnder(lib), after);
    QCOMPARE(readLib(name + "/b.pdf") == "B", moved);
    QCOMPARE(dir.exists("docs/sub/b.pdf"), !moved);
    QCOMPARE(dir.exists("docs/sub/b.pdf.NameBook"), !moved);  // side files go with a move only
    QCOMPARE(filed.size(), moved ? 1 : 0);
    if (moved)
        QCOMPARE(filed[0], (QVariantList{1, dir("docs/sub/b.pdf"), lib + "/" + name + "/b.pdf"}));
    QCOMPARE(kept.size(), shownAgain ? 1 : 0);
    QCOMPARE(NameField(), nameKept ? name : QString());
    QCOMPARE(f.ui.messages.size(), messages);
}

// A new book folder whose book the library holds under another folder (of either root)
// is asked about: Enter files into that folder, F2 makes the new one, Esc goes back to
// the New-book dialog with the name kept. A name that is only another book, or a folder
// of the chosen root in other letters, is not asked about; nor anything without an index.
void TestFilingController::sameBookAsked_data() {
    QTest::addColumn<QString>("existing");   // "<root index>:<folder>", the folder already in the library
    QTest::addColumn<QString>("typed");      // the book name, filed under the first root
    QTest::addColumn<bool>("index");         // the controller has the library's index
    QTest::addColumn<int>("answer");         // of the question: 0 Enter, 1 F2, 2 Esc
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("landed");     // "<root index>:<folder>"; "" not moved

    const QString stroustrup = QStringLiteral("Страуструп Б. - Язык программирования C++");
    const QString isbnName = QStringLiteral("Страуструп Б. Язык программирования C++ 2000г. 991с. ISBN 5-7989-0127-0");
    QTest::newRow("same book, Enter: into the existing folder")
        << "1:" + stroustrup << isbnName << true << 0 << true << "1:" + stroustrup;
    QTest::newRow("same book, F2: the new folder")
        << "1:" + stroustrup << isbnName << true << 1 << true << "0:" + isbnName;
    QTest::newRow("same book, Esc: back to the dialog")
        << "1:" + stroustrup << isbnName << true << 2 << true << "";
    QTest::newRow("same book nested, Enter: the inner part under the existing folder")
        << "0:" + stroustrup << isbnName + "/Том 1" << true << 0 << true << "0:" + stroustrup + "/Том 1";
    QTest::newRow("another year: not asked")
        << "0:Радио 1985" << "Радио 1986" << true << 0 << false << "0:Радио 1986";
    QTest::newRow("another issue: not asked")
        << "0:Наука и жизнь 1972-02" << "Наука и жизнь 1972-01" << true << 0 << false << "0:Наука и жизнь 1972-01";
    QTest::newRow("the folder of the chosen root in other letters: not asked")
        << "0:Толстой Л.Н. - Война и мир" << "толстой л.н. - война и мир" << true << 0 << false
        << "0:Толстой Л.Н. - Война и мир";
    QTest::newRow("equal but for punctuation, another root: asked")
        << "1:Толстой Л.Н. - Война и мир" << "толстой л н война и мир" << true << 0 << true
        << "1:Толстой Л.Н. - Война и мир";
    QTest::newRow("no index: not asked") << "1:" + stroustrup << isbnName << false << 0 << false << "0:" + isbnName;
}

void TestFilingController::sameBookAsked() {
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(bool, index);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, landed);
    TestDir dir;
    MainWindowFixture f(dir.dir("prog"));
    FakeWindow view;
    view.docs = dir.dir("docs");
    dir.file("docs/sub/b.pdf", "B");
    const QStringList roots{dir.dir("lib0"), dir.dir("lib1")};
    auto place = [&](const QString &at) { return roots[at.left(1).toInt()] + "/" + at.mid(2); };
    QDir().mkpath(place(existing));
    for (const QString &r : roots)
        view.roots.Append(r);
    BookFolderIndex library;
    library.SetRoots(roots);
    const QStringList foldersBefore = library.Snapshot()->Folders(roots[0]);

    FilingController filing(view, view.journal, view.roots, nullptr);
    filing.SetDialogs(FormNewBook, FormChangeNameFile);
    if (index)
        filing.SetFolderIndex(&library);
    QSignalSpy kept(&filing, &FilingController::documentKept);
    f.ui.choiceAnswers << answer;
    FormNewBook->ClearName();
    // Esc shows the dialog again, with the name as it was; it is then left.
    std::unique_ptr<WhenShown> again;
    QString nameAgain;
    WhenShown first(FormNewBook, [&] {
        Confirm(0, typed);
        if (answer == 2)
            again = std::make_unique<WhenShown>(FormNewBook, [&] {
                nameAgain = NameField();
                Child<QPushButton>(FormNewBook, "ButtonExit")->click();
            });
    });
    filing.FileIntoBookFolder();
    QVERIFY(first.appeared());
    QCOMPARE(again && again->appeared(), answer == 2 && asked);
    if (again)
        QCOMPARE(nameAgain, typed);

    QCOMPARE(f.ui.messages.size(), asked ? 1 : 0);
    if (asked) {
        // The question names the folder: its root and its name.
        const QString there = place(existing);
        QVERIFY2(f.ui.messages[0].contains(there), qPrintable(f.ui.messages[0]));
    }
    QCOMPARE(dir.exists("docs/sub/b.pdf"), landed.isEmpty());
    if (!landed.isEmpty())
        QVERIFY2(QFileInfo::exists(place(landed) + "/b.pdf"), qPrintable(place(landed)));
    // Only a new folder filed into is made, and the index learns of it; going back
    // leaves nothing made.
    const QString landedBook = landed.section('/', 0, 0);
    const QString made = landed.startsWith("0:") && landedBook != existing ? landedBook.mid(2) : QString();
    QStringList wanted = foldersBefore;
    if (!made.isEmpty())
        wanted << made;
    wanted.sort();
    QStringList top = QDir(roots[0]).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    top.sort();
    QCOMPARE(top, wanted);
    QStringList known = library.Snapshot()->Folders(roots[0]);
    known.sort();
    QCOMPARE(known, index ? wanted : foldersBefore);
    QCOMPARE(kept.size(), 0);  // nothing was released for a filing given up in the dialog
}

// The question's own keys, the same in every keyboard layout: Enter the first answer,
// F2 the second, Escape and the close box the last.
void TestFilingController::questionKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter") << "Enter" << 0;
    QTest::newRow("F2") << "F2" << 1;
    QTest::newRow("Escape") << "Escape" << 2;
    QTest::newRow("close box") << "close" << 2;
}

void TestFilingController::questionKeys() {
    QFETCH(QString, key);
    QFETCH(int, answer);
    bool shown = false;
    QTimer answering;
    answering.setInterval(5);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !QTest::qWaitForWindowActive(box))
            return;
        answering.stop();
        shown = true;
        if (key == "close")
            box->close();
        else
            QTest::keyClick(box, key == "Enter" ? Qt::Key_Return : key == "F2" ? Qt::Key_F2 : Qt::Key_Escape);
    });
    answering.start();
    QTimer giveUp;  // never hang on a key that did nothing
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    giveUp.start(5000);
    const int got = Desktop::AskChoice(QStringLiteral("?"), {"first", "second", "back"}, {QString(), "F2", QString()});
    QVERIFY(shown);
    QCOMPARE(got, answer);
}

QTEST_MAIN(TestFilingController)
#include "tst_filing_controller.moc"
