// Name proposals for a document against the library's book folders, the same-book check
// before a new folder, and the snapshot of the folders that both search.
#include "newbook/BookTitles.h"
#include "newbook/LibraryFolders.h"
#include "newbook/NameProposals.h"
#include "../common/TestDir.h"

#include <QTest>

#include <atomic>

// Checks how names found for a document are matched against a library's book folders: which
// proposal comes first, which root a new name goes under, and when a name means a book already
// filed. The matching tests build a Library, which makes real folders on disk and reads them into
// a snapshot, then pass candidate names to ProposeNames or a single name to FindSameBook. Two
// further tests make small folder trees of their own to check how the snapshot is updated and how
// the dialog's titles are gathered from it. Each test makes its folders anew, so nothing carries
// over from one to the next.
Q_DECLARE_METATYPE(ProposalKind)
Q_DECLARE_METATYPE(SameBookRule)

namespace {
// The library of the tests: three roots; "Журналы" is a root whose book folders are the
// magazines' years (a book folder lies directly under its root).
const QStringList kFolders = {
    QStringLiteral("Книги/Страуструп Б. - Язык программирования C++"),
    QStringLiteral("Книги/Страуструп Б. - Дизайн и эволюция C++"),
    QStringLiteral("Книги/Язык программирования Java"),
    QStringLiteral("Книги/Толстой Л.Н. - Война и мир"),
    QStringLiteral("Книги/Пелевин В. - Чапаев и Пустота"),
    QStringLiteral("Книги/Маргарита Наваррская - Гептамерон"),
    QStringLiteral("Книги/Кнут Д. Искусство программирования. Том 1 2000г. 720с. ISBN 5-8459-0080-8"),
    QStringLiteral("Книги/Кнут Д. Искусство программирования. Том 2 2000г. 832с. ISBN 5-8459-0081-6"),
    QStringLiteral("Журналы/Радио 1984"),
    QStringLiteral("Журналы/Радио 1985"),
    QStringLiteral("Журналы/Радио 1986"),
    QStringLiteral("Журналы/Наука и жизнь 1972"),
    QStringLiteral("Физика/Ландау Л.Д. - Механика"),
    QStringLiteral("Физика/Ашкрофт Н. - Физика твердого тела"),
};

// The folders of kFolders made on disk, with the root list and the snapshot read from it. Tests
// hold it as const and only query it.
struct Library {
    TestDir dir;
    QStringList roots;
    std::shared_ptr<const LibraryFolders> folders;
    Library() {
        for (const QString &f : kFolders)
            dir.dir(f);
        // "ALL" stands among the real roots as an entry that is no folder path, so reading has to
        // cope with it. Книги must stay first: newNameRoot expects it as the fallback root.
        roots = {dir(QStringLiteral("Книги")), "ALL", dir(QStringLiteral("Журналы")), dir(QStringLiteral("Физика"))};
        // The snapshot is read last because it holds what was on disk at that moment; a folder
        // made after this line would be unknown to it.
        folders = LibraryFolders::Read(roots);
    }
    // An empty name stays an empty string instead of being turned into a path inside the test
    // directory.
    QString root(const QString &name) const { return name.isEmpty() ? QString() : dir(name); }
};

// Gives the candidate list a type of its own, so that it can be a column of test data once it is
// declared as a metatype.
struct Doc {
    QVector<NameCandidate> candidates;
};
}  // namespace
// Q_DECLARE_METATYPE specializes a Qt template and has to stand at global scope, hence after the
// unnamed namespace closes. Without it addColumn<Doc> would not compile.
Q_DECLARE_METATYPE(Doc)

class TestProposals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstProposal_data();
    void firstProposal();
    void numbersKeepIssuesApart();
    void sourcesMerged();
    void newNameRoot();
    void sameBookInLibrary_data();
    void sameBookInLibrary();
    void snapshotUpdates();
    void dialogTitlesFromSnapshot();
    void stopGivesUp();
};

void TestProposals::firstProposal_data() {
    QTest::addColumn<Doc>("doc");
    // lastRoot and root hold root names such as "Книги"; the test turns them into paths with
    // Library::root. An empty folder means that no proposal at all is expected, and root and kind
    // are then not looked at.
    QTest::addColumn<QString>("lastRoot");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<ProposalKind>("kind");
    const QString books = QStringLiteral("Книги");
    // Builds the candidates a document's path gives. sub must begin and end with a slash, since it
    // is joined as it is: "/docs" + "/сканы/Наука и жизнь 1972/" + "02.djvu". "_=" is the
    // separator that the row with 0042_= relies on.
    auto path = [](const QString &file, const QString &sub = QStringLiteral("/")) {
        return PathCandidates(QStringLiteral("/docs") + sub + file, sub, true, QStringLiteral("_="));
    };
    // The folder's words all occur in the record in the same order, but the record goes on with
    // year, pages and ISBN, so the match is WordsInOrder and not Equal. These extra numbers must
    // not hinder it.
    QTest::newRow("ISBN record of a filed book, with year, pages, ISBN")
        << Doc{QVector<NameCandidate>{{QStringLiteral("Страуструп Б. Язык программирования C++ 2000г. 991с. "
                                                      "ISBN 5-7989-0127-0"),
                                       NameSource::IsbnRecord}} +
               path("stroustrup.djvu")}
        << books << books << QStringLiteral("Страуструп Б. - Язык программирования C++") << ProposalKind::WordsInOrder;
    // Only the author is shared with "Пелевин В. - Чапаев и Пустота". That makes the folder
    // similar but not the same book, so the new name has to come before it.
    QTest::newRow(".NameBook line: a new name before a merely similar folder")
        << Doc{QVector<NameCandidate>{{QStringLiteral("Пелевин В. - Generation П"), NameSource::NameBookLine}} +
               path("scan0012.pdf")}
        << books << books << QStringLiteral("Пелевин В. - Generation П") << ProposalKind::New;
    // The last root is Физика, yet Книги is expected: "Маргарита" also occurs in a folder there,
    // and a like folder outweighs the root used last.
    QTest::newRow("file name is the title; its root where the like folders lie")
        << Doc{path(QStringLiteral("Булгаков М. - Мастер и Маргарита.pdf"))} << QStringLiteral("Физика") << books
        << QStringLiteral("Булгаков М. - Мастер и Маргарита") << ProposalKind::New;
    QTest::newRow("file name with a typo, reordered, Cyrillic С++")
        << Doc{path(QStringLiteral("Язык программированя С++ Страуструп.pdf"))} << books << books
        << QStringLiteral("Страуструп Б. - Язык программирования C++") << ProposalKind::Alike;
    // "Radio" has to meet "Радио" across alphabets. The year agrees and the 10 is left over, which
    // gives WordsInOrder: an issue belongs in the folder of its year.
    QTest::newRow("a magazine's issue in Latin letters")
        << Doc{path("Radio_1985_10.djvu")} << books << QStringLiteral("Журналы") << QStringLiteral("Радио 1985")
        << ProposalKind::WordsInOrder;
    QTest::newRow("ISBN record that named a folder before")
        << Doc{{{QStringLiteral("Кнут Д. Искусство программирования. Том 1 2000г. 720с. ISBN 5-8459-0080-8"),
                 NameSource::IsbnRecord}}}
        << books << books << QStringLiteral("Кнут Д. Искусство программирования. Том 1 2000г. 720с. ISBN 5-8459-0080-8")
        << ProposalKind::Equal;
    QTest::newRow(".NameBook line in other letter case")
        << Doc{QVector<NameCandidate>{{QStringLiteral("ЛАНДАУ Л.Д. - МЕХАНИКА"), NameSource::NameBookLine}} +
               path("landau.pdf")}
        << books << QStringLiteral("Физика") << QStringLiteral("Ландау Л.Д. - Механика") << ProposalKind::Equal;
    // The part up to "_=" is dropped from the proposed name. The root is Физика although Книги was
    // used last, because "Физика твердого тела" lies there.
    QTest::newRow("file name after the separator")
        << Doc{path(QStringLiteral("0042_=Киттель Ч. - Введение в физику твердого тела.djvu"))} << books
        << QStringLiteral("Физика") << QStringLiteral("Киттель Ч. - Введение в физику твердого тела")
        << ProposalKind::New;
    // A file name of digits alone gives no name to propose, so the list must be empty rather than
    // offer "00012".
    QTest::newRow("no usable name") << Doc{path("00012.pdf")} << books << QString() << QString() << ProposalKind::New;
    // With 02 unusable as a name, the subfolder's own name takes its place and equals a filed
    // folder.
    QTest::newRow("no usable file name, its subfolder a filed magazine")
        << Doc{path("02.djvu", QStringLiteral("/сканы/Наука и жизнь 1972/"))} << books << QStringLiteral("Журналы")
        << QStringLiteral("Наука и жизнь 1972") << ProposalKind::Equal;
}

void TestProposals::firstProposal() {
    QFETCH(Doc, doc);
    QFETCH(QString, lastRoot);
    QFETCH(QString, root);
    QFETCH(QString, folder);
    QFETCH(ProposalKind, kind);
    // The library is built again for each data row.
    const Library lib;
    ProposalOptions options;
    options.lastRoot = lib.root(lastRoot);
    const QVector<NameProposal> got = ProposeNames(*lib.folders, doc.candidates, options);
    if (folder.isEmpty()) {
        QVERIFY(got.isEmpty());
        return;
    }
    QVERIFY(!got.isEmpty());
    QVERIFY(got.size() <= options.most);
    QCOMPARE(got[0].folder, folder);
    QCOMPARE(got[0].root, lib.root(root));
    QCOMPARE(got[0].kind, kind);
    // Any kind but New must point to a folder that is there, merely similar ones included.
    QCOMPARE(got[0].exists, kind != ProposalKind::New);
    // Existing same-book folders, then new names, then similar folders.
    for (int i = 1; i < got.size(); ++i)
        QVERIFY2(got[i - 1].kind <= got[i].kind, qPrintable(got[i].folder));
}

// 1984 and 1986 differ from 1985 by one digit, which a comparison forgiving typos could take for a
// misspelling. The neighbouring years must not turn up anywhere in the list, not even as similar
// folders.
void TestProposals::numbersKeepIssuesApart() {
    const Library lib;
    const QVector<NameProposal> got = ProposeNames(*lib.folders, {{"Radio_1985_10", NameSource::FileName}}, {});
    for (const NameProposal &p : got)
        QVERIFY2(!p.folder.contains(QLatin1String("1984")) && !p.folder.contains(QLatin1String("1986")),
                 qPrintable(p.folder));
    // The candidate itself follows as a new name, in the magazines' root.
    const auto fresh = std::find_if(got.begin(), got.end(), [](const NameProposal &p) { return !p.exists; });
    QVERIFY(fresh != got.end());
    // The new name keeps the candidate's text as written, Latin letters and underscores included;
    // the match with "Радио" serves only to find the root.
    QCOMPARE(fresh->folder, QStringLiteral("Radio_1985_10"));
    QCOMPARE(fresh->root, lib.root(QStringLiteral("Журналы")));
}

// Three spellings from three sources lead to one folder. The first two equal it once case, spacing
// and punctuation are set aside; the third adds a year and an ISBN. The merged entry keeps the
// strongest kind, Equal, and names the title as its source.
void TestProposals::sourcesMerged() {
    const Library lib;
    const QVector<NameProposal> got = ProposeNames(
        *lib.folders,
        {{QStringLiteral("Толстой Л. Н. Война и мир"), NameSource::DocumentTitle},
         {QStringLiteral("толстой л.н. - война и мир"), NameSource::FileName},
         {QStringLiteral("Толстой Л.Н. - Война и мир 1983г. ISBN 5-01-000001-1"), NameSource::IsbnRecord}},
        {});
    QVERIFY(!got.isEmpty());
    QCOMPARE(got[0].folder, QStringLiteral("Толстой Л.Н. - Война и мир"));
    QCOMPARE(got[0].kind, ProposalKind::Equal);
    QCOMPARE(got[0].source, NameSource::DocumentTitle);
    // sources is a bit mask with bit 1 << source for each source that led to the folder, so all
    // three bits must be set.
    QCOMPARE(got[0].sources, (1u << int(NameSource::DocumentTitle)) | (1u << int(NameSource::FileName)) |
                                 (1u << int(NameSource::IsbnRecord)));
    const int listed = int(std::count_if(got.begin(), got.end(), [](const NameProposal &p) {
        return p.folder == QStringLiteral("Толстой Л.Н. - Война и мир");
    }));
    QCOMPARE(listed, 1);
    // The ISBN record's own text is still offered as a new name; the title's is the folder's.
    QCOMPARE(std::count_if(got.begin(), got.end(), [](const NameProposal &p) { return !p.exists; }), 1);
}

// Walks down the choices for the root of a new name. The made-up words resemble no folder, so the
// choice by like folders, tested in the rows above, cannot step in.
void TestProposals::newNameRoot() {
    const Library lib;
    ProposalOptions options;
    options.lastRoot = lib.root(QStringLiteral("Журналы"));
    // Nothing like it anywhere: the root used last.
    QVector<NameProposal> got = ProposeNames(*lib.folders, {{"Zzyzx Qwrtp", NameSource::FileName}}, options);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].root, options.lastRoot);
    // The root used last is no longer a root: the first root.
    options.lastRoot = lib.dir("gone");
    got = ProposeNames(*lib.folders, {{"Zzyzx Qwrtp", NameSource::FileName}}, options);
    QCOMPARE(got[0].root, lib.root(QStringLiteral("Книги")));
    // No roots at all: a new name with no root.
    got = ProposeNames(LibraryFolders(), {{"Zzyzx Qwrtp", NameSource::FileName}}, options);
    QCOMPARE(got.size(), 1);
    // options.lastRoot still holds the "gone" path set above, and that path is what the check
    // compares with.
    QCOMPARE(got[0].root, options.lastRoot);
}

void TestProposals::sameBookInLibrary_data() {
    QTest::addColumn<QString>("name");
    // The expected folder is written with its root, as in kFolders; empty means that no filed book
    // may be found.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<SameBookRule>("rule");
    QTest::newRow("ISBN record of a filed book")
        << QStringLiteral("Страуструп Б. Язык программирования C++ 2000г. 991с. ISBN 5-7989-0127-0")
        << QStringLiteral("Книги/Страуструп Б. - Язык программирования C++") << SameBookRule::WordsInOrder;
    // Radio is filed for 1984 to 1986 only. The word agrees, but a differing number rules the
    // match out.
    QTest::newRow("another year") << QStringLiteral("Радио 1987") << QString() << SameBookRule::None;
    QTest::newRow("another issue") << QStringLiteral("Наука и жизнь 1973-02") << QString() << SameBookRule::None;
    // Unlike 1973-02 above, the year here is the folder's own; the extra 02 does no harm, as the
    // folder's words and number all occur in order.
    QTest::newRow("an issue of a filed year") << QStringLiteral("Наука и жизнь 1972-02")
                                              << QStringLiteral("Журналы/Наука и жизнь 1972")
                                              << SameBookRule::WordsInOrder;
    QTest::newRow("case and punctuation") << QStringLiteral("толстой л н война и мир")
                                          << QStringLiteral("Книги/Толстой Л.Н. - Война и мир") << SameBookRule::Equal;
    QTest::newRow("typo and order") << QStringLiteral("Язык программированя С++ Страуструп")
                                    << QStringLiteral("Книги/Страуструп Б. - Язык программирования C++")
                                    << SameBookRule::Alike;
    // Volumes 1 and 2 are filed with the same author and title, so the volume number alone
    // decides.
    QTest::newRow("another volume") << QStringLiteral("Кнут Д. Искусство программирования. Том 3")
                                    << QString() << SameBookRule::None;
    QTest::newRow("one word in common") << QStringLiteral("Физика атома") << QString() << SameBookRule::None;
}

void TestProposals::sameBookInLibrary() {
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(SameBookRule, rule);
    const Library lib;
    const std::optional<SameBookFolder> got = FindSameBook(*lib.folders, name, 0.1);
    if (folder.isEmpty()) {
        // got is empty when this check passes, so the message may read its folder only after
        // testing it.
        QVERIFY2(!got, got ? qPrintable(got->folder) : "");
        return;
    }
    QVERIFY(got);
    // Joining root and folder checks both at once against the full path on disk.
    QCOMPARE(got->root + QLatin1Char('/') + got->folder, lib.dir(folder));
    QCOMPARE(got->rule, rule);
}

// Follows one BookFolderIndex through reported folders, a reread and changed root lists. The steps
// build on each other, so their order matters.
void TestProposals::snapshotUpdates() {
    TestDir d;
    d.dir("a/Old Book");
    d.dir("b/Other");
    BookFolderIndex index;
    index.SetRoots({d("a"), d("b")});
    const auto first = index.Snapshot();
    QCOMPARE(first->Count(), 2);
    // Filing made a folder (nested name: its first part); a case variant is no new folder.
    index.FolderMade(d("a"), "New Book/Part 1");
    index.FolderMade(d("a"), "new book");
    index.FolderMade(d("a"), "Second");
    // A folder reported under a path that is no root of the index is ignored.
    index.FolderMade(d("elsewhere"), "Lost");
    QCOMPARE(index.Snapshot()->Folders(d("a")), QStringList({"Old Book", "New Book", "Second"}));
    QCOMPARE(first->Count(), 2);  // a snapshot handed out never changes
    const auto found = ProposeNames(*index.Snapshot(), {{"NEW BOOK", NameSource::FileName}}, {});
    QCOMPARE(found.value(0).folder, QStringLiteral("New Book"));
    QVERIFY(found.value(0).exists);
    // A root read again sees the disk; roots kept unread when the list changes.
    d.dir("a/Made Outside");
    // "New Book" and "Second" were only reported to the index, never made on disk, so the reread
    // drops them while "Made Outside" appears.
    index.RereadRoot(d("a"));
    QStringList names = index.Snapshot()->Folders(d("a"));
    names.sort();
    QCOMPARE(names, QStringList({"Made Outside", "Old Book"}));
    const auto beforeRoots = index.Snapshot();
    // "ALL" and the second d("b") must fall out of the list, and the new order must be kept.
    index.SetRoots({d("b"), "ALL", d("a"), d("b")});
    QCOMPARE(index.Snapshot()->Roots(), QStringList({d("b"), d("a")}));
    // b was the last part before and is the first now. Comparing the two shows that its part is
    // carried over when the roots are reordered.
    QCOMPARE(index.Snapshot()->Parts().front(), beforeRoots->Parts().back());
    index.SetRoots({d("b")});
    QCOMPARE(index.Snapshot()->Count(), 1);
}

void TestProposals::dialogTitlesFromSnapshot() {
    TestDir d;
    d.dir("a/Listed");
    d.dir("b/Also");
    const QStringList roots{d("a"), "ALL", d("b")};
    const auto library = LibraryFolders::Read(roots);
    d.dir("a/Made Since");  // not in the snapshot: the dialog shows what the snapshot holds
    TitleBuffer titles;
    // Position 1 in roots is "ALL": the books of both roots come as full paths. Position 0 below
    // is a single root, whose books come as bare names.
    titles.Gather(*library, roots, 1);
    QCOMPARE(titles.Entries(), QStringList({d("a/Listed"), d("b/Also")}));
    titles.Gather(*library, roots, 0);
    QCOMPARE(titles.Entries(), QStringList({"Listed"}));
    // A root the snapshot does not hold is read from the disk.
    d.dir("c/Read Now");
    titles.Gather(*library, {d("c")}, 0);
    QCOMPARE(titles.Entries(), QStringList({"Read Now"}));
}

// The flag is set before each call. Both names would find "Радио 1985" otherwise, so the empty
// results come from the stop. From ProposeNames an empty list can also mean that no name was
// usable, so a caller has to look at the flag to tell the two apart.
void TestProposals::stopGivesUp() {
    const Library lib;
    const std::atomic<bool> stop{true};
    QVERIFY(!LibraryFolders::Read(lib.roots, nullptr, &stop));
    QVERIFY(ProposeNames(*lib.folders, {{"Radio_1985_10", NameSource::FileName}}, {}, &stop).isEmpty());
    QVERIFY(!FindSameBook(*lib.folders, QStringLiteral("Радио 1985"), 0.1, &stop));
}

// No application object is created, so these tests must not come to need widgets or an event loop.
QTEST_APPLESS_MAIN(TestProposals)
#include "tst_proposals.moc"
