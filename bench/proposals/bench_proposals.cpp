// Name proposals for the five everyday documents against the book folders of the roots
// (ROOTS environment: the root folders separated by ":"; the generated root of 100,000
// books and two small roots with the documents' own books), on a snapshot read once;
// beside them reading the snapshot, the same-book check and a folder made by filing.
#include "newbook/LibraryFolders.h"
#include "newbook/NameProposals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Times proposing, reading, same-book checking and folder adding over the roots that roots() takes
// from ROOTS. ProposeDocument and SameBookCheck share the one snapshot held by library(), while
// ReadLibrary and FolderMade read their own. The candidates from documents() go through
// ProposeNames with options(), and checkFirst ends the whole run if the first folder is not the
// expected one, so a figure is reported only for a document that got the right answer. The order
// of ROOTS matters: the second entry becomes the last used root.
QStringList roots() { return qEnvironmentVariable("ROOTS").split(QLatin1Char(':'), Qt::SkipEmptyParts); }

// The static is filled at the first call. Both users call this before their timed loop, so the
// read stays out of their figures.
const LibraryFolders &library() {
    static const auto l = LibraryFolders::Read(roots());
    return *l;
}

// One case: what goes into ProposeNames and what must come out first. The name serves as benchmark
// label and in the error text.
struct Document {
    const char *name;
    QVector<NameCandidate> candidates;
    QString firstFolder;  // the first proposal the document must get
};

// About five candidates each, as a document's sources give them.
const std::vector<Document> &documents() {
    static const std::vector<Document> docs = [] {
        // Adds the candidates drawn from the file's own path: "scan0012.pdf" with "/проза/" is
        // passed as "/docs/проза/scan0012.pdf".
        auto path = [](const QString &file, const QString &sub = QStringLiteral("/")) {
            return PathCandidates(QStringLiteral("/docs") + sub + file, sub, true, QStringLiteral("_="));
        };
        // Expected by two cases, isbn and typo, which reach the same folder from different
        // candidates.
        const QString stroustrup = QStringLiteral("Страуструп Б. - Язык программирования C++");
        std::vector<Document> d;
        d.push_back({"isbn",
                     QVector<NameCandidate>{
                         {QStringLiteral("Страуструп Б. Язык программирования C++ 2000г. 991с. ISBN 5-7989-0127-0"),
                          NameSource::IsbnRecord},
                         {QStringLiteral("Страуструп Б. Язык программирования C++. Специальное издание"),
                          NameSource::IsbnRecord},
                         {QStringLiteral("Stroustrup - The C++ Programming Language"), NameSource::DocumentTitle}} +
                         path("stroustrup_cpp_3rd.djvu", QStringLiteral("/новые/")),
                     stroustrup});
        // The file name scan0012 tells nothing about the book, so the answer has to come from the
        // other candidates.
        d.push_back({"namebook",
                     QVector<NameCandidate>{{QStringLiteral("Пелевин В. - Generation П"), NameSource::NameBookLine},
                                            {QStringLiteral("Пелевин Виктор. Generation П. Роман"), NameSource::NameBookLine},
                                            {QStringLiteral("Generation P"), NameSource::DocumentTitle}} +
                         path("scan0012.pdf", QStringLiteral("/проза/")),
                     QStringLiteral("Пелевин В. - Generation П")});
        d.push_back({"title",
                     QVector<NameCandidate>{{QStringLiteral("Булгаков М. Мастер и Маргарита"), NameSource::DocumentTitle},
                                            {QStringLiteral("Мастер и Маргарита. Роман"), NameSource::DocumentTitle}} +
                         path(QStringLiteral("Булгаков М. - Мастер и Маргарита.pdf"), QStringLiteral("/проза/")),
                     QStringLiteral("Булгаков М. Мастер и Маргарита")});
        // No candidate spells the folder name whole: title and author come apart, and the file
        // name lacks a letter ("программированя").
        d.push_back({"typo",
                     QVector<NameCandidate>{{QStringLiteral("Язык программирования C++"), NameSource::DocumentTitle},
                                            {QStringLiteral("Страуструп"), NameSource::NameBookLine}} +
                         path(QStringLiteral("Язык программированя С++ Страуструп.pdf"), QStringLiteral("/c++/")),
                     stroustrup});
        // Three spellings of one issue, "№10 1985", "10-85" and "1985_10", must lead to the folder
        // of the year, not to one of the issue.
        d.push_back({"magazine",
                     QVector<NameCandidate>{{QStringLiteral("Радио №10 1985"), NameSource::DocumentTitle},
                                            {"Radio 10-85", NameSource::NameBookLine}} +
                         path("Radio_1985_10.djvu", QStringLiteral("/журналы/")),
                     QStringLiteral("Радио 1985")});
        return d;
    }();
    return docs;
}

// value(1) yields an empty string when ROOTS has fewer than two entries, where indexing would be
// out of range.
ProposalOptions options() {
    ProposalOptions o;
    o.lastRoot = roots().value(1);
    return o;
}

// The folder must match to the character. An empty list counts as a failure and is tested first,
// so got[0] is read only when it exists.
void checkFirst(const Document &d, const QVector<NameProposal> &got) {
    if (got.isEmpty() || got[0].folder != d.firstFolder) {
        std::fprintf(stderr, "%s: first proposal %s, not %s\n", d.name,
                     got.isEmpty() ? "none" : qPrintable(got[0].folder), qPrintable(d.firstFolder));
        std::exit(1);
    }
}

// The proposals of one document (argument: its number).
void ProposeDocument(benchmark::State &state) {
    const Document &d = documents()[size_t(state.range(0))];
    const LibraryFolders &l = library();
    // Runs once untimed: it checks the answer and leaves the loop to measure proposing alone.
    checkFirst(d, ProposeNames(l, d.candidates, options()));
    for (auto _ : state)
        benchmark::DoNotOptimize(ProposeNames(l, d.candidates, options()).size());
    state.SetLabel(d.name);
    state.counters["folders"] = l.Count();
}

void ReadLibrary(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryFolders::Read(roots())->Count());
}

// Before a new folder: the check that it is no book filed already.
void SameBookCheck(benchmark::State &state) {
    const QString name = QStringLiteral("Булгаков М. - Мастер и Маргарита");
    // A hit at the 0.1 limit would mean the roots already hold this book, and the loop would then
    // time a find instead of the full miss that precedes a new folder.
    if (FindSameBook(library(), name, 0.1)) {
        std::fprintf(stderr, "same-book check found a folder for a new book\n");
        std::exit(1);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FindSameBook(library(), name, 0.1).has_value());
}

// Filing made a folder: the new snapshot.
void FolderMade(benchmark::State &state) {
    // Read once outside the loop. The result of WithFolder is not assigned back to l, so each
    // iteration starts from the same snapshot variable. ROOTS must not be empty here, as front()
    // needs an element.
    const auto l = LibraryFolders::Read(roots());
    for (auto _ : state)
        benchmark::DoNotOptimize(l->WithFolder(roots().front(), QStringLiteral("Новая книга"))->Count());
}
}  // namespace

// Both ends are included, so 0 to 4 covers the five entries of documents(). A sixth document needs
// a higher end to be run.
BENCHMARK(ProposeDocument)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(SameBookCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderMade)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
