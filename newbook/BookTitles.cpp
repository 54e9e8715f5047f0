// The book folders of the library, the title buffer and its exact and fuzzy searches.
#include "newbook/BookTitles.h"

#include "newbook/LibraryFolders.h"
#include "platform/DirEntries.h"
#include "platform/NativeNames.h"
#include "textmatch/NameRules.h"
#include "textmatch/FuzzyCStr.h"
#include "textmatch/FuzzyMatcher.h"
#include "textmatch/UnitAdvPoisk.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {
enum class Kind { Folder, File };

// One readdir pass; the listing's entry types spare a stat per entry, which matters for
// roots holding a hundred thousand books.
QStringList listEntries(const QString &folder, Kind kind) {
    QStringList names;
    DIR *d = ::opendir(NativeNames::PathBytes(folder).constData());
    if (!d)
        return names;
    using DirEntries::EntryKind;
    const EntryKind wanted = kind == Kind::Folder ? EntryKind::Folder : EntryKind::File;
    DirEntries::ForEach(d, DirEntries::Links::Follow, DirEntries::Hidden::Skip, [&](const DirEntries::Entry &e) {
        if (e.Kind() == wanted)
            names.append(QFile::decodeName(e.Name()));
    });
    ::closedir(d);
    return names;
}

// Sorts by the upper-cased keys (ties by the text itself, so the order is stable from
// run to run); the permutation of indexes.
std::vector<int> orderIgnoringCase(const QStringList &lines, std::vector<QString> &keys) {
    keys.clear();
    keys.reserve(size_t(lines.size()));
    for (const QString &l : lines)
        keys.push_back(l.toUpper());
    std::vector<int> order(size_t(lines.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = QString::compare(keys[size_t(a)], keys[size_t(b)]);
        return c != 0 ? c < 0 : lines[a] < lines[b];
    });
    return order;
}

}  // namespace

QStringList ListBookFolders(const QString &root) { return listEntries(root, Kind::Folder); }

QStringList ListBookFiles(const QString &bookFolder) { return listEntries(bookFolder, Kind::File); }

void SortIgnoringCase(QStringList &lines) {
    std::vector<QString> keys;
    const std::vector<int> order = orderIgnoringCase(lines, keys);
    QStringList sorted;
    sorted.reserve(lines.size());
    for (int i : order)
        sorted.append(lines[i]);
    lines = sorted;
}

struct TitleBuffer::Preparing {
    std::atomic<bool> stop{false};
    std::unique_ptr<FuzzyTitles> result;
    std::thread worker;
};

TitleBuffer::TitleBuffer() = default;
TitleBuffer::~TitleBuffer() { stopPreparing(); }

void TitleBuffer::stopPreparing() {
    if (!m_preparing)
        return;
    m_preparing->stop = true;
    m_preparing->worker.join();
    m_preparing.reset();
}

void TitleBuffer::Clear() {
    stopPreparing();
    m_titles = SortedTitles();
    m_fuzzy.reset();
}

void TitleBuffer::PrepareFuzzyNamesInBackground() {
    if (m_fuzzy || m_preparing || m_titles.upperNames.isEmpty())
        return;
    auto preparing = std::make_unique<Preparing>();
    Preparing *p = preparing.get();
    // The worker has a share of the names, which nobody changes.
    const QStringList names = m_titles.upperNames;
    try {
        p->worker = std::thread([p, names] {
            try {
                auto titles = std::make_unique<FuzzyTitles>(names, p->stop);
                if (!p->stop)
                    p->result = std::move(titles);
            } catch (const std::bad_alloc &) {
                // left to the first search, which reports the shortage as usual
            }
        });
    } catch (const std::system_error &) {
        return;  // no thread to be had: the first search makes them
    }
    m_preparing = std::move(preparing);
}

const FuzzyTitles &TitleBuffer::FuzzyNames() const {
    if (m_preparing) {
        m_preparing->worker.join();
        m_fuzzy = std::move(m_preparing->result);
        m_preparing.reset();
    }
    if (!m_fuzzy)
        m_fuzzy = std::make_unique<FuzzyTitles>(m_titles.upperNames);
    return *m_fuzzy;
}

namespace {
// The entries in that order (ascending keys), each one whose upper-cased key equals the
// one kept before it left out; bookName gives an entry's upper-cased book name.
template <typename BookName>
SortedTitles keptInOrder(const std::vector<int> &order, const std::vector<QString> &keys,
                         const QStringList &entries, BookName &&bookName) {
    SortedTitles t;
    t.entries.reserve(entries.size());
    t.upperNames.reserve(entries.size());
    const QString *lastKey = nullptr;
    for (int i : order) {
        const QString &key = keys[size_t(i)];
        if (lastKey && *lastKey == key)
            continue;
        lastKey = &key;
        t.entries.append(entries[i]);
        t.upperNames.append(bookName(i));
        t.namesInOrder = t.namesInOrder && t.upperNames.back().size() == key.size();
    }
    return t;
}
}  // namespace

SortedTitles SortedTitles::Of(const QStringList &entries) {
    std::vector<QString> keys;
    const std::vector<int> order = orderIgnoringCase(entries, keys);
    return keptInOrder(order, keys, entries, [&keys](int i) { return LastPathPart(keys[size_t(i)]); });
}

void SortedTitles::Add(const QString &name) {
    if (!namesInOrder || name.contains(QLatin1Char('/'))) {
        *this = Of(entries + QStringList{name});
        return;
    }
    const QString key = name.toUpper();
    // The first entry not before the name: keys ascend, equal keys by their text.
    qsizetype at = 0, end = entries.size();
    while (at < end) {
        const qsizetype mid = at + (end - at) / 2;
        const int c = QString::compare(upperNames[mid], key);
        if (c != 0 ? c < 0 : entries[mid] < name)
            at = mid + 1;
        else
            end = mid;
    }
    if (at > 0 && upperNames[at - 1] == key)
        return;  // the one kept of the two comes first
    if (at < entries.size() && upperNames[at] == key) {
        if (entries[at] != name)
            entries[at] = name;  // the new one comes first: it is the one kept
        return;
    }
    entries.insert(at, name);
    upperNames.insert(at, key);
}

SortedTitles SortedTitles::With(const QString &name) const {
    SortedTitles t = *this;
    t.Add(name);
    return t;
}

SortedTitles SortedTitles::Merged(const std::vector<OfRoot> &roots) {
    // Under one root the entries share their prefix, so each root's run stays in its
    // order: only the runs are merged.
    QStringList entries;
    std::vector<QString> keys;
    std::vector<const QString *> names;  // the book names, upper-cased
    std::vector<size_t> runEnds;
    for (const OfRoot &r : roots) {
        const QString prefix = r.root + QLatin1Char('/');
        const QString upperPrefix = prefix.toUpper();
        const SortedTitles &t = *r.titles;
        for (qsizetype i = 0; i < t.entries.size(); ++i) {
            entries.append(prefix + t.entries[i]);
            keys.push_back(upperPrefix + t.upperNames[i]);
            names.push_back(&t.upperNames[i]);
        }
        runEnds.push_back(keys.size());
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    auto less = [&](int a, int b) {
        const int c = QString::compare(keys[size_t(a)], keys[size_t(b)]);
        return c != 0 ? c < 0 : entries[a] < entries[b];
    };
    for (size_t k = 1; k < runEnds.size(); ++k)
        std::inplace_merge(order.begin(), order.begin() + qsizetype(runEnds[k - 1]),
                           order.begin() + qsizetype(runEnds[k]), less);
    return keptInOrder(order, keys, entries, [&names](int i) { return *names[size_t(i)]; });
}

void TitleBuffer::Assign(QStringList entries) { Assign(SortedTitles::Of(entries)); }

void TitleBuffer::Assign(const SortedTitles &titles) {
    Clear();
    m_titles = titles;
}

void TitleBuffer::Gather(const QStringList &roots, int index) {
    if (index < 0 || index >= roots.size()) {
        Clear();
        return;
    }
    const QString &chosen = roots[index];
    if (!IsAllEntry(chosen)) {
        Assign(ListBookFolders(chosen));
        return;
    }
    QStringList all;
    for (const QString &root : roots) {
        if (IsAllEntry(root))
            continue;
        const QString prefix = root + QLatin1Char('/');
        for (const QString &name : ListBookFolders(root))
            all.append(prefix + name);
    }
    Assign(all);
}

void TitleBuffer::Gather(const LibraryFolders &library, const QStringList &roots, int index) {
    if (index < 0 || index >= roots.size()) {
        Clear();
        return;
    }
    // The roots that the snapshot does not hold, read here (kept in place for the merge).
    std::vector<SortedTitles> read;
    read.reserve(size_t(roots.size()));
    auto titlesOf = [&](const QString &root) -> const SortedTitles & {
        if (const SortedTitles *held = library.Titles(root))
            return *held;
        read.push_back(SortedTitles::Of(ListBookFolders(root)));
        return read.back();
    };
    const QString &chosen = roots[index];
    if (!IsAllEntry(chosen)) {
        Assign(titlesOf(chosen));
        return;
    }
    std::vector<SortedTitles::OfRoot> all;
    for (const QString &root : roots)
        if (!IsAllEntry(root))
            all.push_back({root, &titlesOf(root)});
    Assign(SortedTitles::Merged(all));
}

void TitleBuffer::visitStartingWith(const QString &name, const std::function<bool(int)> &visit) const {
    const QString upper = name.toUpper();
    const QStringList &names = m_titles.upperNames;
    qsizetype i = 0;
    if (m_titles.namesInOrder)
        i = std::lower_bound(names.cbegin(), names.cend(), upper) - names.cbegin();
    for (; i < names.size(); ++i) {
        if (names[i].startsWith(upper)) {
            if (!visit(int(i)))
                return;
        } else if (m_titles.namesInOrder) {
            return;  // past the names that begin with it
        }
    }
}

std::vector<int> TitleBuffer::PositionsStartingWith(const QString &name) const {
    std::vector<int> out;
    visitStartingWith(name, [&out](int i) {
        out.push_back(i);
        return true;
    });
    return out;
}

QStringList TitleBuffer::StartingWith(const QString &name) const {
    QStringList out;
    for (int i : PositionsStartingWith(name))
        out.append(m_titles.entries[i]);
    return out;
}

int TitleBuffer::FirstStartingWith(const QString &name) const {
    int first = -1;
    visitStartingWith(name, [&first](int i) {
        first = i;
        return false;
    });
    return first;
}

std::vector<int> ExactTitlePositions(const TitleBuffer &titles, const QString &nameText,
                                     const TitleProgress &progress, const std::atomic<bool> *stop) {
    const PreparedSearchExpression expression(nameText.toUpper());
    const int n = titles.Count();
    std::vector<int> found;
    int next = 1;  // the next title progress is called for
    for (int i = 0; i < n; ++i) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        if (expression.Matches(titles.UpperBookName(i)))
            found.push_back(i);
        if (progress && (i + 1 >= next || i + 1 == n))
            next = progress(i + 1, n);
    }
    return found;  // the buffer's order is the list's order
}

QStringList ExactTitleSearch(const TitleBuffer &titles, const QString &nameText,
                             const TitleProgress &progress) {
    QStringList found;
    for (int i : ExactTitlePositions(titles, nameText, progress))
        found.append(titles.Entries()[i]);
    return found;
}

QString FuzzyTitleRows::Line(const QStringList &entries, size_t row) const {
    const QString &score = scoreTexts[rows[row].score];
    const QString &entry = entries[rows[row].entry];
    QString line;  // one allocation per line
    line.reserve(score.size() + 1 + entry.size());
    line.append(score).append(QLatin1Char(' ')).append(entry);
    return line;
}

FuzzyTitleRows FuzzyTitleSearchRows(const TitleBuffer &titles, const QString &nameText,
                                    double porog, const TitleProgress &progress,
                                    const std::atomic<bool> *stop) {
    const int n = titles.Count();
    FuzzyTitleRows found;
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    if (n == 0 || stopped())
        return found;
    const FuzzyMatcher matcher(4, nameText.toUpper());
    const FuzzyTitles &names = titles.FuzzyNames();
    if (stopped())
        return found;
    const std::vector<FuzzyMatcher::Hit> above = matcher.Above(names, porog);
    if (stopped())
        return found;
    // The titles are scored all at once, word by word: the progress then goes through them.
    for (int i = 1; progress && i <= n;) {
        const int next = progress(i, n);
        i = i == n ? n + 1 : std::clamp(next, i + 1, n);
    }
    // A likeness is a title's close pairs over the name's words, so a search meets few
    // distinct ones: each score text is made once, and pair counts that give the same
    // text share it.
    std::vector<int> textOfPairs;  // by pair count: its text in scoreTexts, -1 not made yet
    std::unordered_map<uint64_t, int> textOfMany;  // for counts beyond that table
    constexpr uint64_t kTable = 4096;
    QHash<QString, int> textIndex;
    auto textOf = [&](uint64_t pairs) {
        int *slot;
        if (pairs < kTable) {
            if (pairs >= textOfPairs.size())
                textOfPairs.resize(size_t(pairs) + 1, -1);
            slot = &textOfPairs[size_t(pairs)];
        } else {
            slot = &textOfMany.try_emplace(pairs, -1).first->second;
        }
        if (*slot < 0) {
            const QString score = FuzzyScoreText(matcher.Likeness(pairs));
            auto known = textIndex.constFind(score);
            if (known == textIndex.cend()) {
                known = textIndex.insert(score, int(found.scoreTexts.size()));
                found.scoreTexts.append(score);
            }
            *slot = known.value();
        }
        return *slot;
    };
    std::vector<FuzzyTitleRows::Row> hits;  // in buffer order
    hits.reserve(above.size());
    for (const FuzzyMatcher::Hit &h : above)
        hits.push_back({h.title, textOf(h.pairs)});
    // The lines' case-insensitive order is by score text, then by entry, and the buffer
    // holds the entries in order: so the rows go score text by score text, each text's in
    // buffer order. Four-digit texts sort as their numbers; the rare ones with a "-" come
    // before them all and are ordered by their text.
    const QStringList &texts = found.scoreTexts;
    std::vector<int> key(size_t(texts.size()));  // the number, -1 for a text with "-"
    for (size_t t = 0; t < key.size(); ++t)
        for (const QChar c : texts[qsizetype(t)])
            key[t] = key[t] < 0 || c == QLatin1Char('-') ? -1 : key[t] * 10 + (c.unicode() - '0');
    std::vector<int> order(key.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return key[size_t(a)] != key[size_t(b)] ? key[size_t(a)] < key[size_t(b)] : texts[a] < texts[b];
    });
    std::vector<size_t> next(key.size(), 0);  // per text: where its next row goes
    for (const FuzzyTitleRows::Row &h : hits)
        ++next[size_t(h.score)];
    size_t at = 0;
    for (int t : order)
        at += std::exchange(next[size_t(t)], at);
    found.rows.resize(hits.size());
    for (const FuzzyTitleRows::Row &h : hits)
        found.rows[next[size_t(h.score)]++] = h;
    return found;
}

QStringList FuzzyTitleSearch(const TitleBuffer &titles, const QString &nameText, double porog,
                             const TitleProgress &progress) {
    const FuzzyTitleRows found = FuzzyTitleSearchRows(titles, nameText, porog, progress);
    QStringList lines;
    lines.reserve(qsizetype(found.rows.size()));
    for (size_t r = 0; r < found.rows.size(); ++r)
        lines.append(found.Line(titles.Entries(), r));
    return lines;
}

QString EntryOfFuzzyLine(const QString &line) {
    const int space = line.indexOf(QLatin1Char(' '));
    return space < 0 ? line : line.mid(space + 1);
}
