// The duplicate check on a small library: what counts as a copy, what changes after
// indexing, what cannot be read, a damaged cache file or one whose records do not make
// a tree; and tomesifter-cli dupes.
#include "dupes/DuplicateFinder.h"
#include "dupes/LibraryIndexFile.h"
#include "tests/common/TestDir.h"
#include "viewer/PackedInside.h"

#include <QCryptographicHash>

#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

const QByteArray kBook = "the book's bytes: 0123456789";
const QByteArray kOther = "the book's bytes: 0123456780";  // the same size, the last byte other

// Sets a file's or a folder's time this many seconds back, so that the index can
// trust it as settled.
void age(const QString &path, int secondsAgo) {
    static const time_t start = time(nullptr);  // the same age gives the same time
    struct timespec t[2];
    t[0].tv_sec = start - secondsAgo;
    t[0].tv_nsec = 0;
    t[1] = t[0];
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, AT_SYMLINK_NOFOLLOW) == 0);
}
// Every file and folder below dir (and dir itself), oldest first in the tree.
void ageTree(const QString &dir, int secondsAgo) {
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList all;
    while (it.hasNext())
        all << it.next();
    for (const QString &p : all)
        if (!QFileInfo(p).isSymLink())
            age(p, secondsAgo);
    age(dir, secondsAgo);
}
void rewrite(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));  // in place: the same inode, the folder untouched
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

using Step = void (*)(TestDir &);
QStringList relativeTo(const QString &root, const QList<QByteArray> &paths) {
    QStringList out;
    for (const QByteArray &p : paths)
        out << QFile::decodeName(p).mid(root.size());
    return out;
}
QString cacheFileOf(const TestDir &dir) {
    return dir("cache/") + DuplicateFinder::CacheFileName(DuplicateFinder::TreeKey(dir("lib")));
}
// A new finder of lib/ with the test's cache folder, as after a restart, checks doc:
// the copies it finds, below lib/. Their hashes are learned and the cache saved after.
void checkFromCache(const TestDir &dir, const QString &doc, QStringList *copies) {
    DuplicateFinder finder(dir("cache"));
    finder.SetTrees({dir("lib")});
    QVERIFY(finder.Refresh(0));
    const DuplicateCheck check = finder.Check(doc);
    QVERIFY(check.ok);
    *copies = relativeTo(dir("lib/"), check.duplicates);
    finder.LearnHashes(check);
    finder.Save();
}


// A cache file taken apart into its records, changed, and written again with a right
// check sum: only the records' own checks can tell that something is wrong.
struct CacheFile {
    IndexFile::Header header{};
    QByteArray root;
    std::vector<IndexFile::FolderRec> folders;
    std::vector<IndexFile::FileRec> files;
    std::vector<IndexFile::HashRec> hashes;
    std::vector<IndexFile::PackedRec> packed;
    QByteArray names;
    int cut = 0;  // bytes left out before the check sum, the counts kept

    explicit CacheFile(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray all = f.readAll();
        const char *p = all.constData();
        auto take = [&p](void *to, size_t len) {
            std::memcpy(to, p, len);
            p += len;
        };
        take(&header, sizeof header);
        root = QByteArray(p, header.rootLen);
        p += header.rootLen;
        folders.resize(header.folders);
        files.resize(header.files);
        hashes.resize(header.hashes);
        packed.resize(header.packed);
        take(folders.data(), folders.size() * sizeof folders[0]);
        take(files.data(), files.size() * sizeof files[0]);
        take(hashes.data(), hashes.size() * sizeof hashes[0]);
        take(packed.data(), packed.size() * sizeof packed[0]);
        names = QByteArray(p, header.namesLen);
    }
    void write(const QString &path) {
        header.folders = quint32(folders.size());
        header.files = quint32(files.size());
        header.hashes = quint32(hashes.size());
        header.packed = quint32(packed.size());
        header.namesLen = quint32(names.size());
        QByteArray all(reinterpret_cast<const char *>(&header), sizeof header);
        all += root;
        all.append(reinterpret_cast<const char *>(folders.data()), qsizetype(folders.size() * sizeof folders[0]));
        all.append(reinterpret_cast<const char *>(files.data()), qsizetype(files.size() * sizeof files[0]));
        all.append(reinterpret_cast<const char *>(hashes.data()), qsizetype(hashes.size() * sizeof hashes[0]));
        all.append(reinterpret_cast<const char *>(packed.data()), qsizetype(packed.size() * sizeof packed[0]));
        all += names;
        all.chop(cut);
        const quint32 crc = quint32(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(all.constData()),
                                            size_t(all.size())));
        all.append(reinterpret_cast<const char *>(&crc), sizeof crc);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(all), qint64(all.size()));
    }
    QByteArray name(quint32 off, quint32 len) const { return names.mid(off, len); }
    quint32 folder(const QByteArray &n) const {
        for (quint32 i = 1; i < folders.size(); ++i)
            if (name(folders[i].nameOff, folders[i].nameLen) == n)
                return i;
        qFatal("no folder %s in the cache file", n.constData());
    }
    quint32 file(const QByteArray &n) const {
        for (quint32 i = 0; i < files.size(); ++i)
            if (name(files[i].nameOff, files[i].nameLen) == n)
                return i;
        qFatal("no file %s in the cache file", n.constData());
    }
    // Leaves B out of the root's two children: no walk from the root reaches it, only
    // the parents of its folders lead to it.
    quint32 orphanB() {
        const quint32 b = folder("B");
        IndexFile::FolderRec &top = folders[0];
        if (b == top.firstChild)
            ++top.firstChild;
        --top.childCount;
        return b;
    }
};
using Craft = void (*)(CacheFile &);

// Archives as a decoder helper sees them, made up by the test: the one document each
// holds, by the archive's path; an archive not named holds none, one in g_unreachable
// cannot be looked into (the helper failed). The listings asked for are counted.
QHash<QString, QByteArray> g_holds;
QStringList g_unreachable;
int g_listed = 0;
const PackedInside::Reader kMadeUp{
    [](const QString &archive, const std::atomic<bool> *) {
        ++g_listed;
        PackedInside::Inner inner;
        inner.looked = !g_unreachable.contains(archive);
        inner.ok = inner.looked && g_holds.contains(archive);
        inner.name = QStringLiteral("book.pdf");
        inner.size = inner.ok ? g_holds.value(archive).size() : -1;
        return inner;
    },
    [](const QString &archive, const std::atomic<bool> *) {
        PackedInside::Hashed hashed;
        hashed.ok = g_holds.contains(archive) && !g_unreachable.contains(archive);
        hashed.size = g_holds.value(archive).size();
        hashed.hash = QCryptographicHash::hash(g_holds.value(archive), QCryptographicHash::Blake2b_256);
        return hashed;
    },
    [](const QString &) { return QList<PackedInside::SideFile>(); },
};
// An archive file that holds the document bytes (for the made-up reader).
void pack(TestDir &d, const QString &rel, const QByteArray &document) {
    g_holds.insert(d.file(rel, "PK\x03\x04 an archive: " + rel.toUtf8()), document);
}

}  // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Craft)

class TestDuplicates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void duplicates_data();
    void duplicates();
    void unchangedFolderIsNotListedAgain();
    void nestedRootsAndTheDocumentItself();
    void inconsistentCacheRecords_data();
    void inconsistentCacheRecords();
    void packed_data();
    void packed();
    void cli_data();
    void cli();
};

// Each row: the library before indexing, what happens after, and the copies then
// found under lib/. The index is built, checked once (which records hashes) and saved;
// the second check runs on a new finder loaded from the cache, as after a restart.
void TestDuplicates::duplicates_data() {
    QTest::addColumn<Step>("before");
    QTest::addColumn<Step>("after");
    QTest::addColumn<QStringList>("expected");
    const Step none = [](TestDir &) {};
    const Step copy = [](TestDir &d) { d.file("lib/A/book.pdf", kBook); };

    QTest::newRow("same content under another name") << copy << none << QStringList{"A/book.pdf"};
    QTest::newRow("same size, other content") << Step([](TestDir &d) { d.file("lib/A/x.pdf", kOther); }) << none
                                              << QStringList{};
    QTest::newRow("hard link to the document")
        << Step([](TestDir &d) {
               QVERIFY(::link(QFile::encodeName(d("docs/doc.pdf")), QFile::encodeName(d.dir("lib/A") + "/h.pdf")) == 0);
           })
        << none << QStringList{};
    QTest::newRow("symbolic link to the document, and a copy")
        << Step([](TestDir &d) {
               d.file("lib/B/book.pdf", kBook);
               QVERIFY(QFile::link(d("docs/doc.pdf"), d.dir("lib/A") + "/s.pdf"));
           })
        << none << QStringList{"B/book.pdf"};
    QTest::newRow("copy changed after indexing: no longer a copy")
        << copy << Step([](TestDir &d) {
               rewrite(d("lib/A/book.pdf"), kOther);
               age(d("lib/A/book.pdf"), 1800);
           })
        << QStringList{};
    QTest::newRow("file changed after indexing: now a copy")
        << Step([](TestDir &d) { d.file("lib/A/x.pdf", kOther); }) << Step([](TestDir &d) {
               rewrite(d("lib/A/x.pdf"), kBook);
               age(d("lib/A/x.pdf"), 1800);
           })
        << QStringList{"A/x.pdf"};
    QTest::newRow("folder added after indexing")
        << copy << Step([](TestDir &d) {
               d.file("lib/A/new/deeper/c.pdf", kBook);
               d.file("lib/Z/z.pdf", kBook);
           })
        << QStringList{"A/book.pdf", "A/new/deeper/c.pdf", "Z/z.pdf"};
    QTest::newRow("copy removed after indexing")
        << copy << Step([](TestDir &d) { QVERIFY(QFile::remove(d("lib/A/book.pdf"))); }) << QStringList{};
    QTest::newRow("pipe and dangling link in the library")
        << Step([](TestDir &d) {
               d.file("lib/A/book.pdf", kBook);
               QVERIFY(::mkfifo(QFile::encodeName(d("lib/A/pipe.pdf")).constData(), 0644) == 0);
               QVERIFY(QFile::link(d("lib/nowhere.pdf"), d("lib/A/dangling.pdf")));
           })
        << none << QStringList{"A/book.pdf"};
    QTest::newRow("indexed copy replaced by a pipe")
        << copy << Step([](TestDir &d) {
               QVERIFY(QFile::remove(d("lib/A/book.pdf")));
               QVERIFY(::mkfifo(QFile::encodeName(d("lib/A/book.pdf")).constData(), 0644) == 0);
               age(d("lib/A"), 3600);  // the folder as if unchanged: the index still lists a file there
           })
        << QStringList{};
    QTest::newRow("copy that cannot be read")
        << Step([](TestDir &d) {
               d.file("lib/A/book.pdf", kBook);
               d.file("lib/B/book.pdf", kBook);
               QVERIFY(::chmod(QFile::encodeName(d("lib/A/book.pdf")).constData(), 0) == 0);
           })
        << none << QStringList{"B/book.pdf"};
    QTest::newRow("damaged cache file")
        << copy << Step([](TestDir &d) {
               QFile f(cacheFileOf(d));
               QVERIFY(f.open(QIODevice::ReadWrite));
               QVERIFY(f.seek(f.size() / 2));
               f.write("\xff\xff\xff\xff");
               d.file("lib/Z/z.pdf", kBook);
           })
        << QStringList{"A/book.pdf", "Z/z.pdf"};
    QTest::newRow("foreign cache file")
        << copy << Step([](TestDir &d) {
               QFile f(cacheFileOf(d));
               QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
               f.write("TOMEIDX\n not an index at all");
           })
        << QStringList{"A/book.pdf"};
}

void TestDuplicates::duplicates() {
    QFETCH(Step, before);
    QFETCH(Step, after);
    QFETCH(QStringList, expected);
    if (QByteArray(QTest::currentDataTag()) == "copy that cannot be read" && ::geteuid() == 0)
        QSKIP("running as root: a file without read permission is still readable");
    TestDir dir;
    const QString doc = dir.file("docs/doc.pdf", kBook);
    dir.dir("lib");
    before(dir);
    ageTree(dir("lib"), 3600);
    age(doc, 3600);
    QStringList copies;
    checkFromCache(dir, doc, &copies);
    QVERIFY(QFileInfo::exists(cacheFileOf(dir)));
    after(dir);
    checkFromCache(dir, doc, &copies);
    QCOMPARE(copies, expected);
}

// A folder whose time has not changed is taken from the index without being listed,
// also after a restart from the cache file: a file slipped in while keeping the
// folder's time is not seen until the folder changes.
void TestDuplicates::unchangedFolderIsNotListedAgain() {
    TestDir dir;
    const QString doc = dir.file("docs/doc.pdf", kBook);
    dir.file("lib/A/a.txt");
    dir.file("lib/B/b.txt");
    ageTree(dir("lib"), 3600);
    {
        DuplicateFinder first(dir("cache"));
        first.SetTrees({dir("lib")});
        QVERIFY(first.Refresh(0));
        first.Save();
    }
    dir.file("lib/A/hidden copy.pdf", kBook);
    age(dir("lib/A"), 3600);
    DuplicateFinder finder(dir("cache"));
    finder.SetTrees({dir("lib")});
    QVERIFY(finder.Refresh(0));
    QCOMPARE(finder.Check(doc).duplicates.size(), 0);
    age(dir("lib/A"), 60);  // the folder's time moves: listed again
    QVERIFY(finder.Refresh(0));
    QCOMPARE(relativeTo(dir("lib/"), finder.Check(doc).duplicates), QStringList{"A/hidden copy.pdf"});
}

// A root inside another is indexed once; the document inside a root is not its own copy;
// a file the program moves is in the index at once, before any refresh.
void TestDuplicates::nestedRootsAndTheDocumentItself() {
    TestDir dir;
    dir.file("lib/A/book.pdf", kBook);
    const QString doc = dir.file("lib/inner/doc.pdf", kBook);
    const QString moved = dir.file("docs/elsewhere.pdf", kBook);
    DuplicateFinder finder{QString()};
    finder.SetTrees({dir("lib/inner"), dir("lib") + "/", dir("lib")});
    QCOMPARE(finder.Trees(), QStringList{QDir::cleanPath(dir("lib"))});
    QVERIFY(finder.Refresh(0));
    QCOMPARE(relativeTo(dir("lib/"), finder.Check(doc).duplicates), QStringList{"A/book.pdf"});
    QVERIFY(QFile::rename(moved, dir("lib/A/filed.pdf")));
    finder.Moved(moved, dir("lib/A/filed.pdf"));
    QCOMPARE(relativeTo(dir("lib/"), finder.Check(doc).duplicates), QStringList({"A/book.pdf", "A/filed.pdf"}));
}

// Each row changes the records of a good cache file and writes it with a right check
// sum. The file is not taken (the index stays empty), the refresh lists the library
// again, and the copies found are those on the disk; the file saved then loads.
void TestDuplicates::inconsistentCacheRecords_data() {
    QTest::addColumn<Craft>("craft");
    QTest::addColumn<bool>("loads");
    QTest::newRow("as written") << Craft([](CacheFile &) {}) << true;
    QTest::newRow("parent after its folder") << Craft([](CacheFile &c) {
        c.folders[c.orphanB()].parent = c.folder("sub");
    }) << false;
    QTest::newRow("parent out of range") << Craft([](CacheFile &c) { c.folders[c.orphanB()].parent = 1000; })
                                         << false;
    QTest::newRow("its own parent") << Craft([](CacheFile &c) {
        const quint32 b = c.orphanB();
        c.folders[b].parent = b;
    }) << false;
    QTest::newRow("children overrun the folders") << Craft([](CacheFile &c) {
        IndexFile::FolderRec &sub = c.folders[c.folder("sub")];
        sub.firstChild = c.folder("sub") + 1;
        sub.childCount = quint32(c.folders.size());
    }) << false;
    QTest::newRow("files overrun the files") << Craft([](CacheFile &c) {
        c.folders[c.folder("A")].fileCount = quint32(c.files.size()) + 5;
    }) << false;
    QTest::newRow("file among another folder's files") << Craft([](CacheFile &c) {
        c.files[c.file("c.pdf")].folder = c.folder("A");
    }) << false;
    QTest::newRow("name beyond the names") << Craft([](CacheFile &c) {
        c.folders[c.folder("A")].nameOff = quint32(c.names.size());
    }) << false;
    QTest::newRow("folder named ..") << Craft([](CacheFile &c) {
        IndexFile::FolderRec &a = c.folders[c.folder("A")];
        a.nameOff = quint32(c.names.size());
        a.nameLen = 2;
        c.names += "..";
    }) << false;
    QTest::newRow("hash kept by two files") << Craft([](CacheFile &c) {
        c.files[c.file("other.pdf")].hash = c.files[c.file("book.pdf")].hash;
    }) << false;
    QTest::newRow("truncated record") << Craft([](CacheFile &c) { c.cut = 20; }) << false;
    QTest::newRow("written by the version before") << Craft([](CacheFile &c) { c.header.version = 1; }) << false;
}

void TestDuplicates::inconsistentCacheRecords() {
    QFETCH(Craft, craft);
    QFETCH(bool, loads);
    TestDir dir;
    const QString doc = dir.file("docs/doc.pdf", kBook);
    dir.file("lib/A/book.pdf", kBook);
    dir.file("lib/B/other.pdf", kOther);
    dir.file("lib/B/sub/c.pdf", kBook);
    ageTree(dir("lib"), 3600);
    age(doc, 3600);
    const QStringList copies{"A/book.pdf", "B/sub/c.pdf"};
    QStringList found;
    checkFromCache(dir, doc, &found);
    QCOMPARE(found, copies);
    const QString file = cacheFileOf(dir);
    CacheFile records(file);
    QVERIFY(records.files[records.file("book.pdf")].hash >= 0);
    craft(records);
    records.write(file);
    {
        LibraryIndex index(DuplicateFinder::TreeKey(dir("lib")));
        QCOMPARE(index.Load(file), loads);
        QCOMPARE(index.FolderCount() > 0, loads);
    }
    found.clear();
    checkFromCache(dir, doc, &found);
    QCOMPARE(found, copies);
    LibraryIndex index(DuplicateFinder::TreeKey(dir("lib")));
    QVERIFY(index.Load(file));
    QCOMPARE(index.FileCount(), 3);
}

// Each row: the library and the document shown (below the test folder), the copies then
// found under lib/, and how many archives are listed again by a new finder from the
// cache (an archive's listing is kept there with its document's hash), after a change
// when the row makes one.
void TestDuplicates::packed_data() {
    QTest::addColumn<Step>("make");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("listedAgain");
    QTest::addColumn<Step>("after");
    QTest::addColumn<QStringList>("expectedAfter");
    const Step none = [](TestDir &) {};
    const QStringList nothing;
    const QString pdf = "docs/doc.pdf", zip = "docs/doc.zip";

    QTest::newRow("archive holding the document")
        << Step([](TestDir &d) { pack(d, "lib/A/book.zip", kBook); })
        << pdf << QStringList{"A/book.zip"} << 0 << none << QStringList{"A/book.zip"};
    QTest::newRow("archive holding another of the same size")
        << Step([](TestDir &d) { pack(d, "lib/A/book.zip", kOther); })
        << pdf << nothing << 0 << none << nothing;
    QTest::newRow("archive holding no single document")
        << Step([](TestDir &d) { d.file("lib/A/two.7z", "7z two documents"); })
        << pdf << nothing << 0 << none << nothing;
    QTest::newRow("archive that cannot be looked into: asked again") << Step([](TestDir &d) {
        pack(d, "lib/A/book.rar", kBook);
        g_unreachable << d("lib/A/book.rar");
    }) << pdf << nothing << 1 << none << nothing;
    QTest::newRow("archive rewritten in place: no longer holds it")
        << Step([](TestDir &d) { pack(d, "lib/A/book.zip", kBook); })
        << pdf << QStringList{"A/book.zip"} << 0 << Step([](TestDir &d) {
               rewrite(d("lib/A/book.zip"), "PK\x03\x04 an archive: lib/A/book.zop");
               age(d("lib/A/book.zip"), 1800);
               g_holds.insert(d("lib/A/book.zip"), kOther);
           })
        << nothing;
    QTest::newRow("archive shown, its document in the library") << Step([](TestDir &d) {
        pack(d, "docs/doc.zip", kBook);
        d.file("lib/A/book.pdf", kBook);
    }) << zip << QStringList{"A/book.pdf"} << 0 << none << QStringList{"A/book.pdf"};
    QTest::newRow("archive shown, another archive of its document in the library") << Step([](TestDir &d) {
        pack(d, "docs/doc.zip", kBook);
        pack(d, "lib/B/b.rar", kBook);
        pack(d, "lib/B/other.7z", kOther);
    }) << zip << QStringList{"B/b.rar"} << 0 << none << QStringList{"B/b.rar"};
    QTest::newRow("archive shown, another document of the same size in the library") << Step([](TestDir &d) {
        pack(d, "docs/doc.zip", kOther);
        d.file("lib/A/book.pdf", kBook);
    }) << zip << nothing << 0 << none << nothing;
    QTest::newRow("archive shown that holds no single document") << Step([](TestDir &d) {
        d.file("docs/doc.zip", "PK\x03\x04 damaged");
        d.file("lib/A/book.pdf", kBook);
    }) << zip << nothing << 0 << none << nothing;
}

void TestDuplicates::packed() {
    QFETCH(Step, make);
    QFETCH(QString, shown);
    QFETCH(QStringList, expected);
    QFETCH(int, listedAgain);
    QFETCH(Step, after);
    QFETCH(QStringList, expectedAfter);
    TestDir dir;
    dir.file("docs/doc.pdf", kBook);
    dir.dir("lib");
    g_holds.clear();
    g_unreachable.clear();
    make(dir);
    ageTree(dir("lib"), 3600);
    ageTree(dir("docs"), 3600);
    PackedInside::SetReader(&kMadeUp);
    QStringList copies;
    checkFromCache(dir, dir(shown), &copies);
    QCOMPARE(copies, expected);
    after(dir);
    g_listed = 0;
    checkFromCache(dir, dir(shown), &copies);
    PackedInside::SetReader(nullptr);
    QCOMPARE(copies, expectedAfter);
    QCOMPARE(g_listed, listedAgain);
}

void TestDuplicates::cli_data() {
    QTest::addColumn<QStringList>("args");  // "@" stands for the test folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::newRow("copies in two roots, sorted")
        << QStringList{"@docs/doc.pdf", "@lib2", "@lib1"} << 0
        << QStringList{"@lib1/b/z.pdf", "@lib1/c.pdf", "@lib2/a.pdf"};
    QTest::newRow("with a cache folder")
        << QStringList{"@docs/doc.pdf", "@lib1", "--cache", "@cache"} << 0
        << QStringList{"@lib1/b/z.pdf", "@lib1/c.pdf"};
    QTest::newRow("none") << QStringList{"@docs/lone.pdf", "@lib1", "@lib2"} << 1 << QStringList{};
    QTest::newRow("the file inside the root is not its own copy")
        << QStringList{"@lib2/a.pdf", "@lib2"} << 1 << QStringList{};
    QTest::newRow("no root") << QStringList{"@docs/doc.pdf"} << 2 << QStringList{};
    QTest::newRow("root is no folder") << QStringList{"@docs/doc.pdf", "@nothing"} << 2 << QStringList{};
    QTest::newRow("missing file") << QStringList{"@docs/missing.pdf", "@lib1"} << 2 << QStringList{};
    QTest::newRow("file is a folder") << QStringList{"@lib2", "@lib1"} << 2 << QStringList{};
    QTest::newRow("file is a pipe") << QStringList{"@docs/pipe", "@lib1"} << 2 << QStringList{};
    QTest::newRow("--cache without a folder") << QStringList{"@docs/doc.pdf", "@lib1", "--cache"} << 2
                                              << QStringList{};
}

void TestDuplicates::cli() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    const QString cli = qEnvironmentVariable("TOMESIFTER_CLI");
    if (cli.isEmpty())
        QSKIP("TOMESIFTER_CLI is not set");
    TestDir dir;
    dir.file("docs/doc.pdf", kBook);
    dir.file("docs/lone.pdf", "no copy of this anywhere");
    QVERIFY(::mkfifo(QFile::encodeName(dir("docs/pipe")).constData(), 0644) == 0);
    dir.file("lib1/c.pdf", kBook);
    dir.file("lib1/b/z.pdf", kBook);
    dir.file("lib1/b/other.pdf", kOther);
    dir.file("lib2/a.pdf", kBook);
    const QString base = QDir::cleanPath(dir.path()) + "/";
    args.replaceInStrings(QRegularExpression("^@"), base);
    out.replaceInStrings(QRegularExpression("^@"), base);
    for (int run = 0; run < 2; ++run) {  // the second run from the cache, when there is one
        QProcess p;
        p.start(cli, QStringList{"dupes"} + args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(stdOut.split('\n', Qt::SkipEmptyParts), out);
        if (exitCode == 2)
            QVERIFY(!p.readAllStandardError().isEmpty());
    }
    if (exitCode == 0 && args.contains("--cache"))
        QCOMPARE(QDir(base + "cache").entryList(QDir::Files).size(), 1);
}

QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
