// The duplicate index and check in-process: the first index of a large root, its refresh
// (in memory and from the cache file), a check without and with candidates, and the
// hashing of the candidates' bytes alone.
// Env TREE: the root (gen_library.py); CANDS: the candidates' folder (doc.bin, unique.bin, cands/).
#include "dupes/DuplicateFinder.h"
#include "dupes/LibraryIndex.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {
QByteArray tree() { return DuplicateFinder::TreeKey(qEnvironmentVariable("TREE")); }
QString cands() { return qEnvironmentVariable("CANDS"); }
QTemporaryDir *g_scratch = nullptr;
QString cacheFile() { return g_scratch->filePath(QStringLiteral("tree.idx")); }

void BM_FirstIndex(benchmark::State &state) {
    for (auto _ : state) {
        LibraryIndex index(tree());
        index.Refresh();
        index.Save(cacheFile());
        state.counters["files"] = index.FileCount();
        state.counters["folders"] = index.FolderCount();
    }
}

// A start: the cache file loaded, the unchanged tree refreshed.
void BM_RefreshFromCache(benchmark::State &state) {
    for (auto _ : state) {
        LibraryIndex index(tree());
        if (!index.Load(cacheFile()))
            state.SkipWithError("no cache file");
        index.Refresh();
        if (index.Changed())
            state.SkipWithError("the unchanged tree was listed again");
    }
}

void BM_RefreshInMemory(benchmark::State &state) {
    LibraryIndex index(tree());
    index.Refresh();
    for (auto _ : state)
        index.Refresh();
}

void BM_CheckNoCandidates(benchmark::State &state) {
    DuplicateFinder finder{QString()};
    finder.SetTrees({QFile::decodeName(tree())});
    finder.Refresh(0);
    const QString doc = cands() + QStringLiteral("/unique.bin");
    for (auto _ : state) {
        const DuplicateCheck c = finder.Check(doc);
        if (!c.ok || !c.duplicates.isEmpty())
            state.SkipWithError("unexpected result");
    }
}

// The first check of a document with three candidates of its size: two copies and one
// that differs in its last byte; nothing hashed before. learn: with the hashes recorded.
void checkWithCandidates(benchmark::State &state, bool learn) {
    const QString doc = cands() + QStringLiteral("/doc.bin");
    for (auto _ : state) {
        state.PauseTiming();
        DuplicateFinder finder{QString()};
        finder.SetTrees({cands() + QStringLiteral("/cands")});
        finder.Refresh(0);
        state.ResumeTiming();
        const DuplicateCheck c = finder.Check(doc);
        if (learn)
            finder.LearnHashes(c);
        if (!c.ok || c.duplicates.size() != 2)
            state.SkipWithError("expected two copies");
    }
}
void BM_CheckWithCandidates(benchmark::State &state) { checkWithCandidates(state, false); }
void BM_CheckWithCandidatesAndHashes(benchmark::State &state) { checkWithCandidates(state, true); }

// The four files hashed one after another, as b2sum does.
void BM_HashFourFiles(benchmark::State &state) {
    const QStringList files = {QStringLiteral("doc.bin"), QStringLiteral("cands/copy 1.bin"),
                               QStringLiteral("cands/copy 2.bin"), QStringLiteral("cands/last byte.bin")};
    for (auto _ : state) {
        for (const QString &f : files) {
            const int fd = ::open(QFile::encodeName(cands() + QLatin1Char('/') + f).constData(), O_RDONLY);
            ContentHash h;
            if (fd < 0 || !HashOpenFile(fd, ::lseek(fd, 0, SEEK_END), &h))
                state.SkipWithError("cannot hash");
            ::close(fd);
        }
    }
}

BENCHMARK(BM_FirstIndex)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RefreshFromCache)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RefreshInMemory)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CheckNoCandidates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckWithCandidates)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckWithCandidatesAndHashes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HashFourFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    g_scratch = &scratch;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
