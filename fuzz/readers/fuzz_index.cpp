// The duplicate index's cache file: any records, read, used, refreshed against a small
// tree on the disk, saved and read again. The input is a cache file without the
// root's path and the check sum, which the target puts in, so that what is tried is
// the records themselves.
// TOMESIFTER_FUZZ_SEEDS=DIR fuzz_index writes the seed files of that tree into DIR.
#include "dupes/LibraryIndexFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

QByteArray g_root;   // the tree
QString g_file;      // the cache file tried
QString g_written;   // the cache file written back

void put(const QByteArray &path, const QByteArray &bytes) {
    QFile f(QFile::decodeName(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}
// Every file and folder of the tree at the same time, long past, so that the index
// takes a folder from the cache file when the file's record says that time.
void settle(const QByteArray &path) {
    const struct timespec t[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    if (::utimensat(AT_FDCWD, path.constData(), t, AT_SYMLINK_NOFOLLOW) != 0)
        std::abort();
}
void makeTree() {
    char base[] = "/tmp/tomesifter-fuzz-index-XXXXXX";
    if (!::mkdtemp(base))
        std::abort();
    g_root = QByteArray(base) + "/tree";
    g_file = QFile::decodeName(QByteArray(base) + "/tried.idx");
    g_written = QFile::decodeName(QByteArray(base) + "/written.idx");
    for (const char *dir : {"", "/a", "/a/b", "/d"})
        if (::mkdir(g_root + dir, 0700) != 0)
            std::abort();
    put(g_root + "/a/x.pdf", "0123");
    put(g_root + "/a/b/y.pdf", "0123");
    put(g_root + "/c.pdf", "4567");
    for (const char *path : {"/a/x.pdf", "/a/b/y.pdf", "/c.pdf", "/a/b", "/a", "/d", ""})
        settle(g_root + path);
    std::atexit([] { QDir(QFile::decodeName(g_root).section(QLatin1Char('/'), 0, -2)).removeRecursively(); });
}

// The file as the index writes it less what the target puts in, and the other way.
QByteArray records(const QByteArray &file) {
    IndexFile::Header h;
    std::memcpy(&h, file.constData(), sizeof h);
    return file.left(sizeof h) + file.mid(qsizetype(sizeof h + h.rootLen)).chopped(4);
}
QByteArray cacheFile(const uint8_t *data, size_t size) {
    IndexFile::Header h;
    std::memcpy(&h, data, sizeof h);
    h.rootLen = quint32(g_root.size());
    QByteArray out(reinterpret_cast<const char *>(&h), sizeof h);
    out += g_root;
    out.append(reinterpret_cast<const char *>(data) + sizeof h, qsizetype(size - sizeof h));
    const quint32 crc = quint32(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(out.constData()),
                                        size_t(out.size())));
    out.append(reinterpret_cast<const char *>(&crc), sizeof crc);
    return out;
}

void writeSeeds(const QString &dir) {
    QDir().mkpath(dir);
    LibraryIndex index(g_root);
    if (!index.Refresh() || !index.Save(g_written))
        std::abort();
    QFile plain(g_written);
    if (!plain.open(QIODevice::ReadOnly))
        std::abort();
    put(QFile::encodeName(dir) + "/tree", records(plain.readAll()));
    // With hashes and a file the program moved in.
    std::vector<quint32> ids;
    index.FilesOfSize(4, &ids);
    FileStamp stamp;
    for (quint32 id : ids)
        if (StampOf(index.PathOf(id), &stamp))
            index.SetHash(id, stamp, ContentHash{{1, 2, 3}}, NowNs());
    put(g_root + "/d/moved.pdf", "89");
    settle(g_root + "/d/moved.pdf");
    settle(g_root + "/d");
    StampOf(g_root + "/d/moved.pdf", &stamp);
    index.Added(g_root + "/d/moved.pdf", stamp, nullptr, 0);
    if (!index.Save(g_written))
        std::abort();
    ::unlink(g_root + "/d/moved.pdf");
    settle(g_root + "/d");
    QFile hashed(g_written);
    if (!hashed.open(QIODevice::ReadOnly))
        std::abort();
    put(QFile::encodeName(dir) + "/hashed", records(hashed.readAll()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    makeTree();
    const QString seeds = qEnvironmentVariable("TOMESIFTER_FUZZ_SEEDS");
    if (!seeds.isEmpty()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < sizeof(IndexFile::Header))
        return 0;
    put(QFile::encodeName(g_file), cacheFile(data, size));
    LibraryIndex index(g_root);
    if (!index.Load(g_file)) {
        if (index.FolderCount() != 0 || index.FileCount() != 0)
            std::abort();
        return 0;
    }
    // What the index holds is used as the duplicate check uses it.
    std::vector<quint32> ids;
    for (qint64 bytes : {qint64(4), qint64(0), qint64(2)})
        index.FilesOfSize(bytes, &ids);
    FileStamp stamp{4, 1'600'000'000'000'000'000LL, 0, 0};
    ContentHash hash{};
    for (quint32 id : ids) {
        if (!index.PathOf(id).startsWith(g_root + '/'))
            std::abort();
        (void)index.HashOf(id, stamp, &hash);
    }
    if (!ids.empty())
        index.SetHash(ids.front(), stamp, hash, NowNs());
    index.Removed(g_root + "/a/b/y.pdf");
    index.Added(g_root + "/d/z.pdf", stamp, &hash, NowNs());
    if (!index.Refresh())
        std::abort();
    ids.clear();
    index.FilesOfSize(4, &ids);
    for (quint32 id : ids)
        if (!index.PathOf(id).startsWith(g_root + '/'))
            std::abort();
    // What the program writes it reads back.
    const int files = index.FileCount();
    if (!index.Save(g_written))
        std::abort();
    LibraryIndex again(g_root);
    if (!again.Load(g_written) || again.FileCount() != files)
        std::abort();
    return 0;
}
