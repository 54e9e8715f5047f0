// The name proposals of the shown document in the main window (offscreen): the first
// proposal of each everyday document, as ProposalsFor, the ✔ button and the best-name
// window give it; the Options switch; a newer document's pass replacing the older's;
// the library's book folders following the root list.
#include "NamesFixture.h"
#include "tests/common/Child.h"
#include "tests/common/NamedKeys.h"

#include "browse/BrowseController.h"
#include "names/DocumentFinder.h"
#include "names/IsbnDatabase.h"
#include "names/NamesController.h"
#include "names/ProposalsController.h"
#include "names/UnitBestName.h"
#include "newbook/UnitNewBook.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
// The documents of the demo's filing, with the side files that name some of them.
const char *const kIsbnDb = "5798901270;Язык программирования C++;Страуструп Б.;2000;991;5-7989-0127-0\n";

using Files = QList<std::pair<QString, QByteArray>>;

// A main window on a library of two roots and a documents folder of the given files
// (path below docs/, contents).
struct Library {
    TestDir home;
    MainWindowFixture f{home.path()};
    TFormTomesifter *w = f.w();
    QString books, magazines;

    explicit Library(const Files &files) {
        books = home.dir("library/Книги");
        magazines = home.dir("library/Журналы");
        for (const char *b : {"Пушкин А.С. - Стихотворения", "Толстой Л.Н. - Война и мир", "Чехов А.П. - Повести",
                              "Страуструп Б. - Язык программирования C++",
                              "Кнут Д. - Искусство программирования. Том 2"})
            home.dir(QStringLiteral("library/Книги/") + QString::fromUtf8(b));
        for (const char *m : {"Радио 1984", "Радио 1985", "Радио 1986", "Техника молодежи 1959", "Наука и жизнь 1971"})
            home.dir(QStringLiteral("library/Журналы/") + QString::fromUtf8(m));
        QStringList entries;
        for (const auto &[name, bytes] : files) {
            home.file("docs/" + name, bytes);
            if (!name.endsWith(QLatin1String(".NameBook")) && !name.endsWith(QLatin1String(".ISBN")))
                entries << "/" + name;
        }
        EditDir(w)->setText(home("docs"));
        EditRazdel(w)->setText(QStringLiteral("_="));
        Roots(w).Append(books);
        Roots(w).Append(magazines);
        ListDocuments(w, entries);
        w->Names->IsbnTables()->LoadBytes(kIsbnDb);
        (void)QTest::qWaitFor([&] { return !w->Proposals->ReadingRoots(); }, 10000);
    }

    // Shows the document of that row and waits until its proposals are ready with what
    // the document finder read of it.
    bool show(int row) {
        LBFiles(w)->setCurrentRow(row);
        w->ShowCurrentDocument();
        const QString path = w->Browse->Current().openPath;
        return QTest::qWaitFor(
            [&] {
                const DocumentFinder *finder = w->Names->Finder();
                return finder && finder->Done() && finder->Path() == path &&
                       w->Proposals->ReadyDocument().openPath == path &&
                       w->Proposals->Ready().library == w->Proposals->FolderIndex().Snapshot();
            },
            15000);
    }
};

QString RootOf(const Library &lib, const QString &name) {
    return name == "Книги" ? lib.books : name == "Журналы" ? lib.magazines : QString();
}
}  // namespace

class TestProposalsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstProposal_data();
    void firstProposal();
    void offSwitch();
    void newerDocumentStopsOlderPass();
    void libraryFollowsRoots();
};

void TestProposalsWindow::firstProposal_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("side");   // a side file's suffix and contents: ".NameBook=..."
    QTest::addColumn<QString>("root");   // "Книги", "Журналы"; empty: no proposal at all
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("source");
    QTest::newRow("ISBN of a book filed already") << "scan0093.pdf" << ".ISBN=5-7989-0127-0" << "Книги"
                                                  << "Страуструп Б. - Язык программирования C++" << true
                                                  << "ISBN";
    QTest::newRow(".NameBook: volume 1 beside volume 2")
        << "scan0107.pdf"
        << ".NameBook=Кнут Д. - Искусство программирования. Том 1\r\n"
           "Искусство программирования. Том 1. Основные алгоритмы\r\n"
        << "Книги" << "Кнут Д. - Искусство программирования. Том 1" << false << ".NameBook";
    QTest::newRow("file name is the title") << "Кормен Т. - Алгоритмы. Построение и анализ.pdf" << "" << "Книги"
                                            << "Кормен Т. - Алгоритмы. Построение и анализ" << false << "имя файла";
    QTest::newRow("misspelt existing folder") << "Язык программированя С++ Страуструп.pdf" << "" << "Книги"
                                              << "Страуструп Б. - Язык программирования C++" << true << "имя файла";
    QTest::newRow("magazine issue") << "Radio_1985_10.djvu" << "" << "Журналы" << "Радио 1985" << true
                                    << "имя файла";
    QTest::newRow(".NameBook in another letter case") << "scan0200.pdf" << ".NameBook=толстой л.н. - война и мир\n"
                                                      << "Книги" << "Толстой Л.Н. - Война и мир" << true
                                                      << ".NameBook";
    QTest::newRow("file name with the separator") << "Pushkin_=Пушкин А.С. - Стихотворения.pdf" << "" << "Книги"
                                                  << "Пушкин А.С. - Стихотворения" << true << "имя файла";
    QTest::newRow("no usable name") << "0001.pdf" << "" << "" << "" << false << "";
}

void TestProposalsWindow::firstProposal() {
    QFETCH(QString, file);
    QFETCH(QString, side);
    QFETCH(QString, root);
    QFETCH(QString, folder);
    QFETCH(bool, exists);
    QFETCH(QString, source);
    Files files{{file, "%PDF-1.4 not much\n"}};
    if (!side.isEmpty())
        files.append({file + side.section('=', 0, 0), side.section('=', 1).toUtf8()});
    Library lib(files);
    QVERIFY(lib.show(0));
    // The New-book dialog lists the roots from its first showing on.
    QVERIFY(NewBookOpenedWith([&] { lib.w->FileIntoBookFolder(); }) != kNotOpened);

    const ShownDocument doc = lib.w->Browse->Current();
    const NewBookProposals proposals = lib.w->Proposals->ProposalsFor(doc);
    QCOMPARE(proposals.list.size(), lib.w->Proposals->Ready().list.size());
    QCOMPARE(proposals.library, lib.w->Proposals->FolderIndex().Snapshot());
    QCOMPARE(SpeedButtonYesNB(lib.w)->isEnabled(), !root.isEmpty());
    if (root.isEmpty()) {
        QVERIFY(proposals.list.isEmpty());
        return;
    }
    QVERIFY(!proposals.list.isEmpty());
    const NameProposal &first = proposals.list.first();
    QCOMPARE(first.root, RootOf(lib, root));
    QCOMPARE(first.folder, folder);
    QCOMPARE(first.exists, exists);
    const QString line = ProposalsController::ProposalLine(first);
    QCOMPARE(line, QStringLiteral("%1 — %2 (%3, %4)").arg(folder, root, exists ? "есть" : "новая", source));

    // The ✔ button: the best-name window lists the same proposals, the first chosen, and
    // Enter opens the New-book dialog on it, in its root.
    QStringList listed;
    WhenShown choose(FormBN, [&] {
        auto *list = Child<QListWidget>(FormBN, "LBName");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(PressNamedKey(list, "Enter"));
    });
    QString rootInDialog;
    QCOMPARE(NewBookOpenedWith([&] { SpeedButtonYesNB(lib.w)->click(); },
                               [&] { rootInDialog = FormNewBook->SelectedRoot(); }),
             folder);
    QCOMPARE(rootInDialog, first.root);
    if (proposals.list.size() > 1) {
        QVERIFY(choose.appeared());
        QCOMPARE(listed.size(), proposals.list.size());
        QCOMPARE(listed.first(), line);
    }
}

void TestProposalsWindow::offSwitch() {
    Library lib(Files{{"scan0107.pdf", "%PDF"}, {"scan0107.pdf.NameBook", "a<br>b\nКнут Д. - Искусство программирования\n"}});
    CheckBoxProposals(lib.w)->setChecked(false);
    QSignalSpy started(lib.w->Proposals, &ProposalsController::passStarted);
    LBFiles(lib.w)->setCurrentRow(0);
    lib.w->ShowCurrentDocument();
    QTRY_VERIFY_WITH_TIMEOUT(lib.w->Names->Finder() && lib.w->Names->Finder()->Done(), 15000);
    QVERIFY(started.isEmpty());
    QVERIFY(lib.w->Proposals->ProposalsFor(lib.w->Browse->Current()).list.isEmpty());
    QVERIFY(started.isEmpty());
    // The ✔ button offers the ".NameBook" lines alone, as they stand.
    QStringList listed;
    WhenShown choose(FormBN, [&] {
        auto *list = Child<QListWidget>(FormBN, "LBName");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        QVERIFY(PressNamedKey(list, "Enter"));
    });
    QCOMPARE(NewBookOpenedWith([&] { SpeedButtonYesNB(lib.w)->click(); }), "a b");
    QCOMPARE(listed, (QStringList{"a<br>b", "Кнут Д. - Искусство программирования"}));
    // Turned on again: the shown document's proposals come at once.
    CheckBoxProposals(lib.w)->setChecked(true);
    QTRY_COMPARE(lib.w->Proposals->ReadyDocument().openPath, lib.w->Browse->Current().openPath);
    QVERIFY(!lib.w->Proposals->Ready().list.isEmpty());
}

void TestProposalsWindow::newerDocumentStopsOlderPass() {
    Library lib(Files{{"Радио 1985.pdf", "%PDF"}, {"Чехов А.П. - Повести.pdf", "%PDF"}});
    QList<QString> ready;
    connect(lib.w->Proposals, &ProposalsController::proposalsReady, lib.w,
            [&](const ShownDocument &doc) { ready << doc.entry; });
    bool moved = false;
    // The next document is shown the moment the first one's pass has begun, before
    // anything of that pass can have come back to the window.
    connect(lib.w->Proposals, &ProposalsController::passStarted, lib.w, [&](const ShownDocument &doc) {
        if (doc.row == 0 && !moved) {
            moved = true;
            lib.w->NextDocument();
        }
    });
    LBFiles(lib.w)->setCurrentRow(0);
    lib.w->ShowCurrentDocument();
    QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty(), 10000);
    QVERIFY(moved);
    QTest::qWait(300);  // the first pass, stopped, would have reported by now
    QVERIFY2(!ready.contains("/Радио 1985.pdf"), qPrintable(ready.join(", ")));
    QCOMPARE(lib.w->Proposals->ReadyDocument().entry, "/Чехов А.П. - Повести.pdf");
    QCOMPARE(lib.w->Proposals->Ready().list.value(0).folder, "Чехов А.П. - Повести");
}

void TestProposalsWindow::libraryFollowsRoots() {
    Library lib(Files{{"Радио 1985.pdf", "%PDF"}});
    QVERIFY(lib.show(0));
    QCOMPARE(lib.w->Proposals->Ready().list.value(0).root, lib.magazines);
    // Without the magazines' root the folder is gone, and the shown document's
    // proposals follow: a new book folder.
    Roots(lib.w).Remove(1);
    QTRY_VERIFY(!lib.w->Proposals->ReadingRoots());
    QCOMPARE(lib.w->Proposals->FolderIndex().Snapshot()->Roots(), QStringList{lib.books});
    QTRY_COMPARE(lib.w->Proposals->Ready().library, lib.w->Proposals->FolderIndex().Snapshot());
    QCOMPARE(lib.w->Proposals->Ready().list.value(0).exists, false);
    // A root added again is read, with a folder made since.
    lib.home.dir("library/Журналы/Радио 1987");
    Roots(lib.w).Append(lib.magazines);
    QTRY_VERIFY(!lib.w->Proposals->ReadingRoots());
    QVERIFY(lib.w->Proposals->FolderIndex().Snapshot()->Folders(lib.magazines).contains("Радио 1987"));
    const NewBookProposals again = lib.w->Proposals->ProposalsFor(lib.w->Browse->Current());
    QCOMPARE(again.list.value(0).folder, "Радио 1985");
    QCOMPARE(again.list.value(0).exists, true);
}

QTEST_MAIN(TestProposalsWindow)
#include "tst_proposals_window.moc"
