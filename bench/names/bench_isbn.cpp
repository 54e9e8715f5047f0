// In-process figures of the ISBN database on the file named by ISBN_DB: a lookup
// after loading, and the longest stretch without a progress call (where the window
// processes its events) during a load and during a search.
#include "names/IsbnDatabase.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
QString DatabasePath() { return QString::fromLocal8Bit(qgetenv("ISBN_DB")); }

IsbnDatabase &Loaded() {
    static IsbnDatabase *db = [] {
        auto *d = new IsbnDatabase;
        if (!d->LoadIsbnDatabase(DatabasePath())) {
            std::fprintf(stderr, "cannot load ISBN_DB\n");
            std::exit(1);
        }
        return d;
    }();
    return *db;
}

// Keys as a user copies them: the printed ISBNs (field 6) of lines spread over the file.
QStringList SampleIsbns(int count) {
    QFile f(DatabasePath());
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    std::mt19937_64 rng(7);
    const qint64 size = f.size();
    while (out.size() < count) {
        f.seek(qint64(rng() % quint64(size)));
        f.readLine();
        const QList<QByteArray> fields = f.readLine().trimmed().split(';');
        if (fields.size() == 6 && !fields[0].contains('-'))
            out << QString::fromUtf8(fields[0].split(',').first());
    }
    return out;
}

void BM_Lookup(benchmark::State &state) {
    IsbnDatabase &db = Loaded();
    const QStringList keys = SampleIsbns(4096);
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const QString text = db.IsbnLookup(keys[int(i++ & 4095)]);
        found += !text.isEmpty();
        benchmark::DoNotOptimize(text);
    }
    state.counters["found"] = double(found) / double(i);
}
BENCHMARK(BM_Lookup)->Unit(benchmark::kNanosecond);

// Longest time between two progress calls (the window's event processing) in ms.
void BM_LoadLongestStretch(benchmark::State &state) {
    double longest = 0, sorting = 0;
    for (auto _ : state) {
        IsbnDatabase db;
        QElapsedTimer t;
        t.start();
        qint64 last = 0, sortStart = 0;
        db.LoadIsbnDatabase(DatabasePath(), [&](IsbnDatabase::Stage stage, qsizetype) {
            const qint64 now = t.nsecsElapsed();
            longest = std::max(longest, double(now - last) / 1e6);
            last = now;
            if (stage == IsbnDatabase::Stage::Sorting)
                sortStart = now;
        });
        const qint64 end = t.nsecsElapsed();
        sorting = double(end - sortStart) / 1e6;
        longest = std::max(longest, double(end - last) / 1e6);
    }
    state.counters["longest_ms"] = longest;
    state.counters["sort_ms"] = sorting;
}
BENCHMARK(BM_LoadLongestStretch)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SearchLongestStretch(benchmark::State &state) {
    IsbnDatabase &db = Loaded();
    double longest = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        db.SearchIsbnDatabase(
            QString::fromUtf8("физика +кузнецов"), [&](const QString &) { ++hits; },
            [&](qsizetype) {
                const qint64 now = t.nsecsElapsed();
                longest = std::max(longest, double(now - last) / 1e6);
                last = now;
            });
    }
    state.counters["longest_ms"] = longest;
    state.counters["hits"] = double(hits);
}
// A whole search in-process (the load is done once before): the expressions of run.sh.
void BM_Search(benchmark::State &state) {
    IsbnDatabase &db = Loaded();
    const QString expression = QString::fromLocal8Bit(qgetenv(state.range(0) == 0 ? "ISBN_EXPR0" : "ISBN_EXPR1"));
    std::size_t hits = 0;
    for (auto _ : state)
        db.SearchIsbnDatabase(expression, [&](const QString &) { ++hits; });
    state.counters["hits"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SearchLongestStretch)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
