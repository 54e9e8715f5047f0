// The book folders of a root, the title buffer and the searches' plumbing.
#include "newbook/BookTitles.h"
#include "newbook/LibraryFolders.h"
#include "textmatch/FuzzyMatcher.h"
#include "../common/TestDir.h"

#include <QProcess>
#include <QTest>

#include <atomic>
#include <memory>

// Checks how book folders on disk become a sorted title list and how that list is searched.
// Scratch folders or literal names go into a TitleBuffer through Assign or Gather, and its entries
// are compared with lists written by hand or with a second buffer filled another way. The exact
// and fuzzy searches then run over such a buffer, some with a progress callback and a stop flag.
// The last test starts the command line program instead. Qt Test takes a slot ending in _data as
// the rows of the slot it is named after, so both names must change together.
class TestTitles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listingKeepsOnlyVisibleFolders();
    void bufferSortsAndDropsCaseDuplicates();
    void gatherAll();
    void snapshotListsAsTheDisk_data();
    void snapshotListsAsTheDisk();
    void titlesWithOneMore_data();
    void titlesWithOneMore();
    void typeAhead_data();
    void typeAhead();
    void exactSearch_data();
    void exactSearch();
    void fuzzySearch();
    void fuzzyNamesPreparedInBackground();
    void progressForEveryTitle();
    void stopGivesUp();
    void cliRoots();
};

// A link is judged by what it points to: Link leads to a folder and stays, FileLink leads to a
// file and goes. A missing root yields an empty list, not an error. ListBookFiles is the
// counterpart inside a book: it leaves out the folder sub and the hidden .b.pdf.txt.
void TestTitles::listingKeepsOnlyVisibleFolders() {
    TestDir d;
    d.dir("root/Beta");
    d.dir("root/alpha");
    d.dir("root/.hidden");
    d.file("root/file.pdf");
    d.dir("elsewhere/Linked");
    QVERIFY(QFile::link(d("elsewhere/Linked"), d("root/Link")));
    QVERIFY(QFile::link(d("root/file.pdf"), d("root/FileLink")));
    QStringList names = ListBookFolders(d("root"));
    // The order ListBookFolders returns is not part of the check, so the names are sorted here.
    // This sort heeds letter case, which puts alpha after Beta and Link.
    names.sort();
    QCOMPARE(names, QStringList({"Beta", "Link", "alpha"}));
    QVERIFY(ListBookFolders(d("missing")).isEmpty());
    d.file("root/Beta/b.pdf");
    d.file("root/Beta/.b.pdf.txt");
    d.dir("root/Beta/sub");
    QCOMPARE(ListBookFiles(d("root/Beta")), QStringList({"b.pdf"}));
}

void TestTitles::bufferSortsAndDropsCaseDuplicates() {
    TitleBuffer b;
    b.Assign({QStringLiteral("яблоко"), "beta", "Alpha", QStringLiteral("Яблоко"), "ALPHA", "gamma"});
    // Of names equal ignoring case, the first by character code survives: ALPHA beats Alpha
    // because L comes before l, and Яблоко beats яблоко. Six names become four, so position 3
    // below is the last one.
    QCOMPARE(b.Entries(), QStringList({"ALPHA", "beta", "gamma", QStringLiteral("Яблоко")}));
    QCOMPARE(b.UpperBookName(3), QStringLiteral("ЯБЛОКО"));
}

void TestTitles::gatherAll() {
    TestDir d;
    d.dir(QStringLiteral("Книги/Физика"));
    d.dir("old/Algebra");
    d.dir("old/zeta");
    d.dir("all/Inside");
    // "ALL" in capitals is not a path but stands for the other roots, including those listed after
    // it. The missing root adds nothing to it and does not spoil the rest.
    const QStringList roots = {d(QStringLiteral("Книги")), d("old"), "ALL", d("missing"), d("all")};
    TitleBuffer b;
    b.Gather(roots, 2);
    // Under ALL the entries are full paths and are ordered as paths: all/Inside precedes
    // old/Algebra although Algebra is the earlier name. UpperBookName still gives only the part
    // after the last slash.
    QCOMPARE(b.Entries(), QStringList({d("all/Inside"), d("old/Algebra"), d("old/zeta"),
                                       d(QStringLiteral("Книги/Физика"))}));
    QCOMPARE(b.UpperBookName(1), QStringLiteral("ALGEBRA"));
    // "all" in small letters is a folder like any other.
    b.Gather(roots, 4);
    QCOMPARE(b.Entries(), QStringList({"Inside"}));
    // Five roots make 0 to 4 the valid positions. With 7 the buffer must end up empty, not keep
    // Inside from the call before.
    b.Gather(roots, 7);
    QCOMPARE(b.Count(), 0);
}

void TestTitles::snapshotListsAsTheDisk_data() {
    QTest::addColumn<QStringList>("x");   // the folders of root x
    QTest::addColumn<QStringList>("X");   // of root X: the same ignoring letter case
    QTest::addColumn<QString>("added");   // a folder filing made in x after the reading
    QTest::addColumn<int>("index");       // the entry chosen in x, ALL, X, missing, unread
    // Names on which two ways of sorting could disagree: spellings that differ only by letter
    // case, ß against SS, a blank against a hyphen, and digits, where 10 comes before 9 if
    // compared as text.
    const QStringList mixed = {"beta", "Alpha", "ALPHA", "alpha", QStringLiteral("Ёж"), QStringLiteral("ёж"),
                               QStringLiteral("Яблоко"), QStringLiteral("яблоко 2"), QStringLiteral("Straße"),
                               "STRASSE", "a b", "a-b", "A", "10", "9"};
    const QStringList other = {"alpha", "Beta", QStringLiteral("ЁЖ"), "zz", "STRASSE", "a.b"};
    QTest::newRow("a root: letter case, Ё, ß and signs") << mixed << other << "" << 0;
    QTest::newRow("ALL: the roots' names interleave, repeats ignoring case once") << mixed << other << "" << 1;
    QTest::newRow("the other root") << mixed << other << "" << 2;
    QTest::newRow("a missing root") << mixed << other << "" << 3;
    QTest::newRow("a root the snapshot does not hold, read") << mixed << other << "" << 4;
    QTest::newRow("a folder filing made, in its place") << mixed << other << "Alps" << 0;
    QTest::newRow("a folder filing made, under ALL") << mixed << other << QStringLiteral("Аист") << 1;
    QTest::newRow("the first folder of an empty root") << QStringList() << other << "New" << 0;
    QTest::newRow("empty roots under ALL") << QStringList() << QStringList() << "" << 1;
}

// The dialog lists a root from the library's snapshot exactly as from the disk: the same
// entries in the same order, the same names searched, the same type-ahead.
void TestTitles::snapshotListsAsTheDisk() {
    QFETCH(QStringList, x);
    QFETCH(QStringList, X);
    QFETCH(QString, added);
    QFETCH(int, index);
    TestDir d;
    d.dir("x");
    // The two roots differ by letter case alone, so under ALL the paths x/beta and X/Beta are
    // equal ignoring case. This needs a file system that keeps x and X apart.
    d.dir("X");
    for (const QString &name : x)
        d.dir("x/" + name);
    for (const QString &name : X)
        d.dir("X/" + name);
    // This root is left out of the Read call below, so for position 4 Gather cannot answer from
    // the snapshot and has to read the disk.
    d.dir("unread/Omega");
    d.dir("unread/omega");
    std::shared_ptr<const LibraryFolders> library = LibraryFolders::Read({d("x"), d("X"), d("missing")});
    // The folder is made after Read, so the snapshot can learn of it only through WithFolder,
    // whose result replaces the old snapshot. Making it on disk too keeps both sides comparable.
    if (!added.isEmpty()) {
        d.dir("x/" + added);
        library = library->WithFolder(d("x"), added);
    }
    const QStringList roots = {d("x"), "ALL", d("X"), d("missing"), d("unread")};
    TitleBuffer disk, snapshot;
    disk.Gather(roots, index);
    snapshot.Gather(*library, roots, index);
    QCOMPARE(snapshot.Entries(), disk.Entries());
    for (int i = 0; i < disk.Count(); ++i)
        QCOMPARE(snapshot.UpperBookName(i), disk.UpperBookName(i));
    // The empty text must match everything. The others meet pairs such as Straße and STRASSE, or
    // Яблоко and яблоко 2, and zz begins a name in X alone, so under x it checks the answer for no
    // match.
    for (const QString &typed : {QString(), QStringLiteral("a"), QStringLiteral("ё"), QStringLiteral("STRA"),
                                 QStringLiteral("яблоко"), QStringLiteral("zz"), QStringLiteral("1")}) {
        QCOMPARE(snapshot.PositionsStartingWith(typed), disk.PositionsStartingWith(typed));
        QCOMPARE(snapshot.FirstStartingWith(typed), disk.FirstStartingWith(typed));
    }
    QCOMPARE(ExactTitlePositions(snapshot, "A"), ExactTitlePositions(disk, "A"));
    // A root it holds is its list itself, not a copy.
    if (const SortedTitles *held = library->Titles(roots[index]))
        QVERIFY(snapshot.Entries().isSharedWith(held->entries));
}

void TestTitles::titlesWithOneMore_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("added");
    QTest::newRow("in the middle") << QStringList{"alpha", "Gamma"} << "beta";
    QTest::newRow("first") << QStringList{"beta", "Gamma"} << "Alpha";
    QTest::newRow("last") << QStringList{"alpha", "beta"} << QStringLiteral("Ящик");
    QTest::newRow("into none") << QStringList() << "alpha";
    QTest::newRow("the same text") << QStringList{"alpha", "beta"} << "beta";
    // Adding ABC to abc and b must give ABC and b: the newcomer comes first by character code, so
    // it takes the place of abc. The next row is the reverse, and there the list stays as it was.
    QTest::newRow("equal ignoring case, first in order: it is kept") << QStringList{"abc", "b"} << "ABC";
    QTest::newRow("equal ignoring case, later in order: left out") << QStringList{"ABC", "b"} << "abc";
    // Qt turns ß into SS in upper case, so Straße and STRASSE share one upper-case name, while a
    // comparison ignoring case still tells them apart. Adding one name must settle this just as
    // sorting does.
    QTest::newRow("ß beside SS") << QStringList{"STRASSE", "Strasse 2"} << QStringLiteral("Straße");
    // With roots in front, path order and name order part ways: /r/b and /s/a are in order as
    // paths, yet their names run b, a. A place looked up by name alone would be wrong here.
    QTest::newRow("entries with a root: sorted anew") << QStringList{"/r/b", "/s/a"} << "/r/a";
}

// One name more gives the titles that sorting all of them again gives.
void TestTitles::titlesWithOneMore() {
    QFETCH(QStringList, names);
    QFETCH(QString, added);
    const SortedTitles with = SortedTitles::Of(names).With(added);
    const SortedTitles sorted = SortedTitles::Of(names + QStringList{added});
    QCOMPARE(with.entries, sorted.entries);
    QCOMPARE(with.upperNames, sorted.upperNames);
    QCOMPARE(with.namesInOrder, sorted.namesInOrder);
}

void TestTitles::typeAhead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("found");
    // Only the sign is used: below 0 means no match; otherwise the test works out the position
    // from the buffer's own order.
    QTest::addColumn<int>("first");
    QTest::newRow("any letter case") << QStringLiteral("вой")
                                     << QStringList({QStringLiteral("/b/Война"), QStringLiteral("/a/ВОЙНА и мир")}) << 0;
    QTest::newRow("book name only, not the root") << QStringLiteral("Фи")
                                                 << QStringList({QStringLiteral("/a/Физика")}) << 2;
    QTest::newRow("leading space counts") << " x" << QStringList({"/a/ x"}) << 3;
    QTest::newRow("empty matches all") << "" << QStringList() << 0;
    QTest::newRow("none") << "zz" << QStringList() << -1;
}

void TestTitles::typeAhead() {
    QFETCH(QString, name);
    QFETCH(QStringList, found);
    QFETCH(int, first);
    TitleBuffer b;
    b.Assign({QStringLiteral("/b/Война"), QStringLiteral("/a/ВОЙНА и мир"), QStringLiteral("/a/Физика"),
              "/a/ x", QStringLiteral("/Физика_old/Алгебра")});
    // The buffer order: "/a/ x" < "/a/Война и мир" ... compare by position.
    const QStringList all = b.Entries();
    // The expected titles are collected in buffer order, so a row may list them in another. An
    // empty name expects the whole buffer, which is why its row leaves found empty.
    QStringList expected = name.isEmpty() ? all : QStringList();
    for (const QString &e : all)
        if (found.contains(e))
            expected << e;
    QCOMPARE(b.StartingWith(name), expected);
    QCOMPARE(b.FirstStartingWith(name), first < 0 ? -1 : all.indexOf(expected.value(0)));
    // A single root's buffer, its bare names in order, is searched by halves: the same books.
    TitleBuffer bare;
    // Without the roots /Физика_old/Алгебра is just Алгебра. Of the added names, воз lands right
    // before Война (з before й) and Фз right before Физика (з before и), so a search by halves
    // that stops one place early is caught. The x has no leading blank and must not answer " x".
    QStringList names;
    for (const QString &e : all)
        names << e.mid(e.lastIndexOf(QLatin1Char('/')) + 1);
    names << QStringLiteral("воз") << QStringLiteral("Фз") << "x";  // neighbours that do not begin with it
    bare.Assign(names);
    QStringList expectedBare;
    // The rows hold full paths, so a bare name is looked up with /a/ or /b/ put back in front. A
    // row expecting a title under another root would need that root added here.
    for (const QString &e : bare.Entries())
        if (name.isEmpty() || found.contains(QStringLiteral("/a/") + e) || found.contains(QStringLiteral("/b/") + e))
            expectedBare << e;
    QCOMPARE(bare.StartingWith(name), expectedBare);
    QCOMPARE(bare.FirstStartingWith(name), expectedBare.isEmpty() ? -1 : int(bare.Entries().indexOf(expectedBare[0])));
}

void TestTitles::exactSearch_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("found");
    const QString intel = QStringLiteral("/r/Процессор Интел");
    const QString amd = QStringLiteral("/r/АМД для дома");
    const QString kitchen = QStringLiteral("/r/Кухонный процессор");
    const QString other = QStringLiteral("/Интел/Физика");
    // The title with АМД lacks процессор and is still listed, so one ~ fragment is enough. The
    // kitchen title has the + word but is left out, and /Интел/Физика has интел in its root only.
    QTest::newRow("any of the ~ fragments, any letter case")
        << QStringLiteral("+процессор -кухонны ~интел ~амд") << QStringList({amd, intel});
    QTest::newRow("empty lists every title") << "" << QStringList({amd, kitchen, intel, other});
    QTest::newRow("blank lists every title") << "  " << QStringList({amd, kitchen, intel, other});
    QTest::newRow("book name only, not the root") << QStringLiteral("физ") << QStringList({other});
}

void TestTitles::exactSearch() {
    QFETCH(QString, expression);
    QFETCH(QStringList, found);
    TitleBuffer b;
    b.Assign({QStringLiteral("/r/Процессор Интел"), QStringLiteral("/r/АМД для дома"),
              QStringLiteral("/r/Кухонный процессор"), QStringLiteral("/Интел/Физика")});
    QCOMPARE(ExactTitleSearch(b, expression), found);
}

// The likeness is the number of close title words over the number of typed ones. For "kernel
// linux", Kernel Linux Kernel has 3 / 2 = 1.5 and prints as -500, while Linux Kernel has 2 / 2 = 1
// and prints as 0000. A lower number is a better match, and as text the minus sign sorts before
// the digits.
void TestTitles::fuzzySearch() {
    TitleBuffer b;
    b.Assign({"/r/Alpha Programming", "/r/Nothing Common", "/r/Kernel Linux Kernel", "/r/Linux Kernel"});
    // One close word of the five typed ones: likeness 0.2, listed above 0.1 as 0799.
    const QString five = "linux abcd efgh ijkl mnop";
    QCOMPARE(FuzzyTitleSearch(b, five, 0.1),
             QStringList({"0799 /r/Kernel Linux Kernel", "0799 /r/Linux Kernel"}));
    // A likeness equal to the threshold is not listed.
    QCOMPARE(FuzzyTitleSearch(b, five, 0.2), QStringList());
    // Both words close: full match; a repeated word gives a likeness above 1 first.
    QCOMPARE(FuzzyTitleSearch(b, "kernel linux", 0.1),
             QStringList({"-500 /r/Kernel Linux Kernel", "0000 /r/Linux Kernel"}));
    // Linux Kernel has a likeness of exactly 1 and drops out, since the threshold itself is not
    // enough; 1.5 still passes.
    QCOMPARE(FuzzyTitleSearch(b, "kernel linux", 1.0), QStringList({"-500 /r/Kernel Linux Kernel"}));
    // No usable word: nothing, even with the threshold 0.
    QCOMPARE(FuzzyTitleSearch(b, "a b", 0.0), QStringList());
    // The lines come in the list's own order: by score, then by title ignoring case.
    TitleBuffer many;
    many.Assign({"/r/linux b", "/R/Linux a", "/q/KERNEL linux", "/r/kernel kernel", "/a/Linuxes",
                 "/z/Linux Linux Kernel", "/b/kernels of linux"});
    const QStringList lines = FuzzyTitleSearch(many, "linux kernel", 0.0);
    // An empty or very short result would pass the order check below without proving anything, so
    // at least six of the seven titles must be listed.
    QVERIFY(lines.size() >= 6);
    QStringList sorted = lines;
    SortIgnoringCase(sorted);
    QCOMPARE(lines, sorted);
}

void TestTitles::fuzzyNamesPreparedInBackground() {
    // So many titles make it likely that the worker is still busy when the buffer is next changed
    // or destroyed. The test cannot force that moment, so its checks have to hold whether or not
    // the worker has finished.
    QStringList first;
    for (int i = 0; i < 20000; ++i)
        first << QStringLiteral("Linux kernel volume %1").arg(i);
    TitleBuffer b;
    b.Assign(first);
    b.PrepareFuzzyNamesInBackground();
    // A new buffer while the worker may still be busy: it is stopped, never mixed in.
    b.Assign({"/r/Linux Kernel", "/r/Cooking Basics"});
    b.PrepareFuzzyNamesInBackground();
    QCOMPARE(FuzzyTitleSearch(b, "linux kernel", 0.1), QStringList({"0000 /r/Linux Kernel"}));
    QCOMPARE(b.FuzzyNames().Count(), 2);
    // Prepared in the background, the search finds what a prepared-on-demand one does.
    b.Assign(first);
    const QStringList onDemand = FuzzyTitleSearch(b, "linux volume 1234", 0.5);
    b.Assign(first);
    b.PrepareFuzzyNamesInBackground();
    QCOMPARE(FuzzyTitleSearch(b, "linux volume 1234", 0.5), onDemand);
    // Without this, two empty results would count as equal and the comparison above would show
    // nothing.
    QVERIFY(!onDemand.isEmpty());
    // Destroyed while preparing: the worker is stopped and joined first.
    auto gone = std::make_unique<TitleBuffer>();
    gone->Assign(first);
    gone->PrepareFuzzyNamesInBackground();
    // There is no value to compare here: a worker outliving its buffer would show as a crash, and
    // one that is not stopped as a delay or a hang.
    gone.reset();
}

void TestTitles::progressForEveryTitle() {
    TitleBuffer b;
    QStringList names;
    for (int i = 0; i < 250; ++i)
        names << QStringLiteral("t%1").arg(i);
    b.Assign(names);
    QList<int> seen;
    const auto every = [&](int step) {
        // The returned callback captures step by value because it outlives the call that received
        // step; a reference would dangle. Its return value is the next title it wants to hear
        // about, counted from 1.
        return [&seen, step](int i, int n) {
            // QCOMPARE leaves the function with a bare return on failure, which does not compile
            // in a lambda returning int. The inner lambda returns nothing and takes that return.
            [&] { QCOMPARE(n, 250); }();
            seen << i;
            return i + step;
        };
    };
    // Every title, or the titles asked for: the first and the last always.
    const QList<int> all = [] {
        QList<int> a;
        for (int i = 1; i <= 250; ++i)
            a << i;
        return a;
    }();
    // Steps of 100 ask for 1, 101, 201 and then 301. The last is past the end, so 250 is reported
    // in its place.
    const QList<int> byHundred{1, 101, 201, 250};
    // No name from t0 to t249 contains x, so progress is counted over titles examined, not titles
    // found.
    ExactTitleSearch(b, "x", every(1));
    QCOMPARE(seen, all);
    seen.clear();
    ExactTitleSearch(b, "x", every(100));
    QCOMPARE(seen, byHundred);
    seen.clear();
    FuzzyTitleSearch(b, "x", 0.1, every(1));
    QCOMPARE(seen, all);
    seen.clear();
    FuzzyTitleSearch(b, "x", 0.1, every(100));
    QCOMPARE(seen, byHundred);
    // Asking for a title already passed means the next one.
    seen.clear();
    FuzzyTitleSearch(b, "x", 0.1, every(0));
    QCOMPARE(seen, all);
    seen.clear();
    ExactTitleSearch(b, "x", every(0));
    QCOMPARE(seen, all);
    QCOMPARE(EntryOfFuzzyLine("0799 /a/Some book"), QStringLiteral("/a/Some book"));
    QCOMPARE(EntryOfFuzzyLine("-500 x y"), QStringLiteral("x y"));
}

// A search on a worker gives up once told to stop: the exact one at the next title, the
// fuzzy one before it makes any line.
void TestTitles::stopGivesUp() {
    TitleBuffer b;
    QStringList names;
    for (int i = 0; i < 250; ++i)
        names << QStringLiteral("book %1").arg(i);
    b.Assign(names);
    std::atomic<bool> stop{false};
    int last = 0;
    const TitleProgress stopAt10 = [&](int i, int) {
        last = i;
        if (i == 10)
            stop = true;
        return i + 1;
    };
    // The flag is raised from inside the callback, so the moment is exact and needs no second
    // thread. Title 10 is still examined and kept, and title 11 is not reached, hence ten results
    // from names that would all match.
    QCOMPARE(ExactTitlePositions(b, "book", stopAt10, &stop).size(), size_t(10));
    QCOMPARE(last, 10);
    QCOMPARE(ExactTitlePositions(b, "book", {}, &stop).size(), size_t(0));
    QVERIFY(FuzzyTitleSearchRows(b, "book", 0.1, {}, &stop).rows.empty());
    // The flag belongs to the caller. Once it is lowered, the same buffer gives full results
    // again.
    stop = false;
    QCOMPARE(ExactTitlePositions(b, "book", {}, &stop).size(), size_t(250));
    QCOMPARE(FuzzyTitleSearchRows(b, "book", 0.1, {}, &stop).rows.size(), size_t(250));
}

void TestTitles::cliRoots() {
    TestDir d;
    d.dir("r1/Beta");
    d.dir("r1/alpha");
    d.dir("r2/Gamma");
    // The program's path must be set in the environment; with an empty path the process does not
    // start and waitForFinished fails.
    const QString cli = qEnvironmentVariable("TOMESIFTER_CLI");
    QProcess p;
    // An empty expression keeps every title.
    p.start(cli, {"titles", d("r1"), "--exact", ""});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("alpha\nBeta\n"));
    p.start(cli, {"titles", d("r1"), d("r2"), "--exact", ""});
    QVERIFY(p.waitForFinished());
    // With two roots the lines are full paths, since a bare name would not tell which root it came
    // from; the single root above prints bare names.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             d("r1/alpha") + "\n" + d("r1/Beta") + "\n" + d("r2/Gamma") + "\n");
    // Wrong usage must end with code 2: no search given, no root, both searches at once, and a
    // threshold of 1001.
    for (const QStringList &bad : {QStringList{"titles", d("r1")}, QStringList{"titles", "--exact", "x"},
                                   QStringList{"titles", d("r1"), "--exact", "x", "--fuzzy", "y"},
                                   QStringList{"titles", d("r1"), "--fuzzy", "y", "--threshold", "1001"}}) {
        p.start(cli, bad);
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 2);
    }
}

QTEST_GUILESS_MAIN(TestTitles)
#include "tst_titles.moc"
