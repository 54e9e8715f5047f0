// Passes of the exact and the fuzzy title search over the generated title list
// (TITLES environment variable, default bench/out/titles.txt).
#include "bench/textmatch/TitleFile.h"
#include "textmatch/FuzzyMatcher.h"
#include "textmatch/UnitAdvPoisk.h"

#include <benchmark/benchmark.h>

namespace {
// Times the exact and fuzzy searches over one title list, loaded and upper-cased once and then
// shared. The exact passes go through it string by string, while the fast fuzzy pass works on the
// FuzzyTitles built from it. Search texts are in capitals too, matching the list. Hit and listed
// counts are reported beside the times, so a change in results shows up along with a change in
// speed.
const QStringList &titles() {
    static const QStringList t = UpperCased(LoadTitles(qEnvironmentVariable("TITLES", "bench/out/titles.txt")));
    return t;
}
// FuzzyPass fetches this before its loop, so building it is not in that figure; FuzzyPrepareTitles
// measures the building.
const FuzzyTitles &fuzzyTitles() {
    static const FuzzyTitles f(titles());
    return f;
}
const QString kExpression = QStringLiteral("программ python -начинающих").toUpper();
// "програмирование" lacks an "м", so the name carries a misspelling for the fuzzy search to cope
// with.
const QString kName = QStringLiteral("Практическое програмирование на языке Python для начинающих").toUpper();

void exactPass(benchmark::State &state, const QString &text) {
    // Prepared once for all titles and passes; ExactPassOneShot shows the cost of not doing so.
    const PreparedSearchExpression expression(text);
    for (auto _ : state) {
        int hits = 0;
        for (const QString &t : titles())
            hits += expression.Matches(t);
        benchmark::DoNotOptimize(hits);
        // Assigned, not added, so it holds the hits of one pass however many iterations run.
        state.counters["hits"] = hits;
    }
}

void ExactPass(benchmark::State &state) { exactPass(state, kExpression); }

void ExactPassWildcardAlternatives(benchmark::State &state) {
    // Typed in capitals because no toUpper is applied here, unlike kExpression.
    exactPass(state, QStringLiteral("~PYTH?N ~ЯЗЫК?Х ~ALGOR?THMS"));
}

// Normalising the expression again for every title, as a plain loop of calls would.
void ExactPassOneShot(benchmark::State &state) {
    for (auto _ : state) {
        int hits = 0;
        for (const QString &t : titles())
            hits += MatchSearchExpression(kExpression, t);
        benchmark::DoNotOptimize(hits);
    }
}

void FuzzyPrepareTitles(benchmark::State &state) {
    for (auto _ : state) {
        FuzzyTitles f(titles());
        benchmark::DoNotOptimize(f.Count());
    }
    // Taken from the shared instance, since f is gone once the loop ends.
    state.counters["bytes"] = double(fuzzyTitles().MemoryBytes());
    state.counters["words"] = fuzzyTitles().DistinctWords();
}

void FuzzyPass(benchmark::State &state) {
    const FuzzyTitles &f = fuzzyTitles();
    for (auto _ : state) {
        const int listed = BareFuzzyPass(f, kName);
        benchmark::DoNotOptimize(listed);
        state.counters["listed"] = listed;
    }
}

// The algorithm as written, title by title: what the fast pass is measured against.
void FuzzyPassLiteral(benchmark::State &state) {
    // Uses the same name, first argument 4 and 0.1 limit as BareFuzzyPass, which makes the two
    // "listed" counters comparable.
    for (auto _ : state) {
        int listed = 0;
        for (const QString &t : titles())
            listed += FuzzyCompare(4, kName, t) > 0.1;
        benchmark::DoNotOptimize(listed);
        state.counters["listed"] = listed;
    }
}
}  // namespace

BENCHMARK(ExactPass)->Unit(benchmark::kMillisecond);
BENCHMARK(ExactPassWildcardAlternatives)->Unit(benchmark::kMillisecond);
BENCHMARK(ExactPassOneShot)->Unit(benchmark::kMillisecond);
BENCHMARK(FuzzyPrepareTitles)->Unit(benchmark::kMillisecond);
// CPU time is summed over all threads of the process, and wall time decides how many iterations
// run.
BENCHMARK(FuzzyPass)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(FuzzyPassLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
