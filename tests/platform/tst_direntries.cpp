// The folder listing helper: which entries it gives and what kind each one is.
#include "platform/DirEntries.h"

#include "../common/TestDir.h"

#include <QFile>
#include <QMap>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using DirEntries::EntryKind;
using DirEntries::Hidden;
using DirEntries::Links;
// Builds one folder with a plain file, a hidden file, a subfolder, a fifo and three links, then
// checks which names the listing gives and the kind of each. Each data row runs it in two passes
// over the same directory stream: ForEach fills a map from name to kind, then a raw readdir loop
// asks again with the entry type wiped and compares with that map. The map, joined into one
// string, is last compared with the row.
Q_DECLARE_METATYPE(Links)
Q_DECLARE_METATYPE(Hidden)

class TestDirEntries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data();
    void kinds();
};

namespace {
QString kindName(EntryKind k) {
    switch (k) {
    case EntryKind::Folder: return QStringLiteral("folder");
    case EntryKind::File: return QStringLiteral("file");
    case EntryKind::Other: return QStringLiteral("other");
    case EntryKind::Gone: return QStringLiteral("gone");
    }
    return QString();
}
}  // namespace

void TestDirEntries::kinds_data() {
    QTest::addColumn<Links>("links");
    QTest::addColumn<Hidden>("hidden");
    // Every entry listed, "name=kind" in name order.
    QTest::addColumn<QString>("expected");
    // The target of "broken" does not exist, so following it ends in "gone", while "todir" and
    // "tofile" take the kind of what they point to.
    QTest::newRow("links followed, hidden skipped")
        << Links::Follow << Hidden::Skip
        << "broken=gone dir=folder fifo=other file=file todir=folder tofile=file";
    // Unfollowed links are all "other", the dangling one included. The dot sorts before letters,
    // so ".hidden" comes first.
    QTest::newRow("links as entries, hidden kept")
        << Links::AsEntries << Hidden::Keep
        << ".hidden=file broken=other dir=folder fifo=other file=file todir=other tofile=other";
}

void TestDirEntries::kinds() {
    QFETCH(Links, links);
    QFETCH(Hidden, hidden);
    QFETCH(QString, expected);
    TestDir dir;
    dir.file(QStringLiteral("file"));
    dir.file(QStringLiteral(".hidden"));
    dir.dir(QStringLiteral("dir"));
    QVERIFY(QFile::link(dir("dir"), dir("todir")));
    QVERIFY(QFile::link(dir("file"), dir("tofile")));
    QVERIFY(QFile::link(dir("nowhere"), dir("broken")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir("fifo")).constData(), 0600), 0);

    DIR *d = ::opendir(QFile::encodeName(dir.path()).constData());
    QVERIFY(d);
    // The map sorts by name, so the joined text does not depend on the order readdir gives.
    QMap<QString, QString> seen;
    DirEntries::ForEach(d, links, hidden, [&](const DirEntries::Entry &e) {
        const EntryKind kind = e.Kind();
        QCOMPARE(e.Kind(), kind);  // asked once, the same answer after
        seen.insert(QString::fromUtf8(e.Name()), kindName(kind));
    });
    // Where the file system gives no entry types, the system is asked, with the same answers.
    ::rewinddir(d);
    int blind = 0;
    while (const dirent *raw = ::readdir(d)) {
        const QString name = QString::fromUtf8(raw->d_name);
        // Passes over "." and ".." and, when hidden entries are skipped, ".hidden".
        if (!seen.contains(name))
            continue;
        dirent untyped = *raw;
        untyped.d_type = DT_UNKNOWN;
        const DirEntries::Entry e(::dirfd(d), untyped, links);
        QCOMPARE(kindName(e.Kind()), seen.value(name));
        QCOMPARE(e.Examined() != nullptr, e.Kind() != EntryKind::Gone);
        ++blind;
    }
    // Equal counts prove the second pass met every name of the first: 6 in the first row, 7 in the
    // second.
    QCOMPARE(blind, seen.size());
    ::closedir(d);
    QStringList got;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        got << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

QTEST_GUILESS_MAIN(TestDirEntries)
#include "tst_direntries.moc"
