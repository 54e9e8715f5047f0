// Name candidates matched against the library's book folders: ranked proposals, and the
// existing folder that is the same book as a new name.
#include "newbook/NameProposals.h"

#include "newbook/BookName.h"
#include "newbook/LibraryPart.h"
#include "textmatch/FuzzyCStr.h"
#include "textmatch/FuzzyMatcher.h"
#include "textmatch/NameRules.h"
#include "textmatch/TextRules.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

// Turns name candidates into ranked proposals and finds the existing folder that is the same book
// as a new name. PathCandidates gives the candidates that come from a document's place.
// ProposeNames and FindSameBook both clean the text, expand it into a SpellingSet and run
// searchPart over the library part by part. ProposeNames then ranks the hits, joins duplicates in
// Merged and adds new names, while FindSameBook keeps a single best hit. The library is only read,
// and the stop flag is looked at between parts, so a part once begun is searched to its end.
QVector<NameCandidate> PathCandidates(const QString &fullNameFile, const QString &subDirFile, bool findRazd,
                                      const QString &razdel) {
    QVector<NameCandidate> out;
    out.append({NameFromFileName(fullNameFile, findRazd, razdel), NameSource::FileName});
    QString folder = subDirFile;
    // Trailing slashes go first, so that "/A/B/" ends in the part "B"; "/" shrinks to an empty
    // string, and an empty part adds no candidate.
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    folder = LastPathPart(folder);
    if (!folder.isEmpty())
        out.append({folder, NameSource::Subfolder});
    return out;
}

namespace {

// One spelling of a candidate, prepared for searching every part.
struct Spelling {
    // Index into the names that the set was built from; several spellings may share it.
    int candidate;
    QString fuzzyText;
    QString key;
    QStringList words;
    QStringList numbers;
    // Members are initialised in the order of their declaration, so key must stay declared before
    // words and numbers, which are built from it.
    Spelling(int c, const QString &text)
        : candidate(c), fuzzyText(FuzzyText(text)), key(BookKey(text)), words(KeyWords(key)), numbers(BookNumbers(key)) {}
};

// The spellings of the names, and their fuzzy words, all matched in one pass per part.
struct SpellingSet {
    std::vector<Spelling> list;
    FuzzyNameSet fuzzy;
    explicit SpellingSet(const QStringList &names) : fuzzy(4, {}) {
        QStringList texts;
        for (qsizetype c = 0; c < names.size(); ++c)
            for (const QString &text : Spellings(names[c])) {
                // list and texts grow in step, which makes the name index of a fuzzy hit an index
                // into list as well; searchPart relies on this.
                list.emplace_back(int(c), text);
                texts.append(list.back().fuzzyText);
            }
        // The same 4 is passed to FuzzyCompare in searchPart, whose likenesses are ranked together
        // with those of this set.
        fuzzy = FuzzyNameSet(4, texts);
    }
};

// A folder of a part matched by a spelling.
struct Hit {
    int folder;
    ProposalKind kind;    // Equal, WordsInOrder, Alike or Similar
    double likeness;      // FuzzyCompare of the spelling and the folder
    int extraWords;       // the words that one has beyond the other
    bool numbersWithin;   // each number of the folder is the spelling's
};

// Tells whether the words of s occur in l in the same order, gaps allowed. Taking the earliest
// match for each word is enough, as a later one could only leave less of l for the rest. With s =
// 3 5, l = 3 4 5 matches and l = 5 3 does not. Each word of l is used once at most, and an empty s
// matches.
bool subsequence(const uint32_t *sBegin, const uint32_t *sEnd, const uint32_t *lBegin, const uint32_t *lEnd) {
    for (; sBegin != sEnd; ++sBegin) {
        while (lBegin != lEnd && *lBegin != *sBegin)
            ++lBegin;
        if (lBegin == lEnd)
            return false;
        ++lBegin;
    }
    return true;
}

// The folders of the part that a spelling's words match in order, either way.
void inOrder(const LibraryPart &part, const Spelling &s, const std::function<void(int)> &add) {
    std::vector<uint32_t> ids;
    ids.reserve(size_t(s.words.size()));
    for (const QString &w : s.words)
        ids.push_back(part.WordNumber(w));
    const uint32_t *idsBegin = ids.data(), *idsEnd = ids.data() + ids.size();
    const int count = int(ids.size());
    // Folders whose words stand in the spelling: their first word is one of its words.
    std::vector<uint32_t> tried;
    for (const uint32_t w : ids) {
        // kNoWord has no entry in holderStart and must not be used as an index; a word that the
        // spelling repeats would only bring the same folders again.
        if (w == LibraryPart::kNoWord || std::find(tried.begin(), tried.end(), w) != tried.end())
            continue;
        tried.push_back(w);
        // The folders holding word w are the slice of holders from holderStart[w] up to, not
        // including, holderStart[w + 1].
        for (uint32_t k = part.holderStart[w]; k < part.holderStart[w + 1]; ++k) {
            const int f = int(part.holders[k]);
            const int n = part.WordCount(f);
            // Demanding w as the folder's first word tests a folder under one word only: for the
            // spelling "a b c", the folder "a c" is tested under a and skipped under c. One-word
            // folders are kept out, as they would match far too easily. Folders of equal length
            // are left out too, since the words would then have to be identical.
            if (n >= 2 && n < count && *part.WordsBegin(f) == w &&
                subsequence(part.WordsBegin(f), part.WordsEnd(f), idsBegin, idsEnd))
                add(f);
        }
    }
    // Folders in which the spelling's words stand: among the holders of its rarest word.
    if (count < 2 || std::find(ids.begin(), ids.end(), LibraryPart::kNoWord) != ids.end())
        return;
    auto holders = [&](uint32_t w) { return part.holderStart[w + 1] - part.holderStart[w]; };
    // A folder that has all the words is among the holders of each of them, so the shortest slice
    // is enough: with 40, 3 and 12 holders only 3 folders are tested. The return above guarantees
    // that ids is not empty and has no kNoWord, which holders() could not look up.
    const uint32_t rarest = *std::min_element(ids.begin(), ids.end(), [&](uint32_t x, uint32_t y) { return holders(x) < holders(y); });
    for (uint32_t k = part.holderStart[rarest]; k < part.holderStart[rarest + 1]; ++k) {
        const int f = int(part.holders[k]);
        // Strictly more words than the spelling, so this pass cannot repeat a folder of the first
        // one, which takes strictly fewer.
        if (part.WordCount(f) > count && subsequence(idsBegin, idsEnd, part.WordsBegin(f), part.WordsEnd(f)))
            add(f);
    }
}

// For each spelling, every folder of the part that it matches by one of the rules, each
// once with its best kind. Similar hits come only with similar set: a likeness at or
// above porog (and above 0), whatever the numbers.
std::vector<std::vector<Hit>> searchPart(const LibraryPart &part, const SpellingSet &spellings, double porog,
                                         bool similar) {
    // hits[i] belongs to spellings.list[i]. Each row is filled first by the fuzzy pass, then by
    // equal keys and word order, which may improve the kind of a hit already there.
    std::vector<std::vector<Hit>> hits(spellings.list.size());
    auto hitOf = [&](size_t si, int f, ProposalKind kind, double likeness) {
        const Spelling &s = spellings.list[si];
        return Hit{f, kind, likeness, std::abs(part.WordCount(f) - int(s.words.size())),
                   NumbersWithin(part.numbers[size_t(f)], s.numbers)};
    };
    // The fuzzy hits come by folder, each once for a spelling.
    for (const FuzzyNameSet::Hit &h : spellings.fuzzy.AtOrAbove(part.fuzzy, porog)) {
        const size_t si = size_t(h.name);
        const double x = spellings.fuzzy.Likeness(h.name, h.cover.pairs);
        // Alike needs the words covered on both sides and keys that agree beside the words. It is
        // tested only for folders that reach porog. What fails here is dropped when similar is
        // off, but the later passes can still add that folder.
        if (h.cover.nameCovered && h.cover.titleCovered &&
            SameBesideWords(part.keys[size_t(h.title)], spellings.list[si].key))
            hits[si].push_back(hitOf(si, h.title, ProposalKind::Alike, x));
        else if (similar)
            hits[si].push_back(hitOf(si, h.title, ProposalKind::Similar, x));
    }
    for (size_t si = 0; si < spellings.list.size(); ++si) {
        const Spelling &s = spellings.list[si];
        std::vector<Hit> &mine = hits[si];
        // Marks the end of the fuzzy hits. They are sorted by folder and allow a binary search,
        // while hits appended behind them come in no fixed order and are scanned one by one.
        const size_t fuzzy = mine.size();
        auto add = [&](int f, ProposalKind kind) {
            const auto at = std::lower_bound(mine.begin(), mine.begin() + qsizetype(fuzzy), f,
                                             [](const Hit &h, int folder) { return h.folder < folder; });
            if (at != mine.begin() + qsizetype(fuzzy) && at->folder == f) {
                // Kinds are declared best first, so the smaller value is the better one: an Alike
                // folder that also matches by word order becomes WordsInOrder. The likeness stays
                // as it was.
                at->kind = std::min(at->kind, kind);
                return;
            }
            for (size_t k = fuzzy; k < mine.size(); ++k)
                if (mine[k].folder == f) {
                    mine[k].kind = std::min(mine[k].kind, kind);
                    return;
                }
            // below the threshold, so not among the fuzzy hits
            mine.push_back(hitOf(si, f, kind, FuzzyCompare(4, s.fuzzyText, FuzzyText(part.names[f]))));
        };
        // Folders sharing a key form a chain through nextWithKey that ends with a negative number.
        // A folder set to Equal here keeps that kind in the word order pass, because add takes the
        // minimum.
        for (int f = part.FirstWithKey(s.key); f >= 0; f = part.nextWithKey[size_t(f)])
            add(f, ProposalKind::Equal);
        inOrder(part, s, [&](int f) { add(f, ProposalKind::WordsInOrder); });
    }
    return hits;
}

// The sort key of a proposal: smaller first.
using Rank = std::tuple<int, double, double, int, int, int, int>;

// Builds a key that is compared field by field, kind first. For WordsInOrder fewer extra words
// beat likeness, so 1 extra word at 0.7 goes before 2 at 0.9; for Alike and Similar likeness
// decides first. Likeness is negated because smaller sorts first: -0.9 precedes -0.8. Equal and
// New leave both fields at 0, which lets the source decide, and the last fields give ties a fixed
// order. h may be null, as it is for a new name.
Rank rankOf(ProposalKind kind, const Hit *h, NameSource source, int candidate, int part) {
    double a = 0, b = 0;
    if (h) {
        switch (kind) {
        case ProposalKind::WordsInOrder: a = h->extraWords; b = -h->likeness; break;
        case ProposalKind::Alike:
        case ProposalKind::Similar: a = -h->likeness; b = h->extraWords; break;
        default: break;
        }
    }
    return {int(kind), a, b, int(source), candidate, part, h ? h->folder : 0};
}

struct Ranked {
    Rank rank;
    NameProposal proposal;
};

// Proposals listed once: a later one for the same place adds its sources.
class Merged {
public:
    // Of two proposals for one place the better rank wins as a whole, so kind, likeness, source
    // and candidate text come from the same finder.
    void Add(const QString &place, Rank rank, NameProposal p) {
        const auto known = m_at.constFind(place);
        if (known == m_at.cend()) {
            // An index, not a pointer, since m_list moves its elements when it grows.
            m_at.insert(place, m_list.size());
            m_list.push_back({rank, std::move(p)});
            return;
        }
        Ranked &r = m_list[known.value()];
        // Joined before the assignment below, which overwrites one set of sources and moves the
        // other proposal away.
        const unsigned sources = r.proposal.sources | p.sources;
        if (rank < r.rank)
            r = {rank, std::move(p)};
        r.proposal.sources = sources;
    }
    // Sorting moves the entries that m_at points to by index, so Add must not be called after
    // this.
    QVector<NameProposal> Best(int most) {
        std::sort(m_list.begin(), m_list.end(), [](const Ranked &x, const Ranked &y) { return x.rank < y.rank; });
        QVector<NameProposal> out;
        for (const Ranked &r : m_list) {
            if (out.size() >= most)
                break;
            out.append(r.proposal);
        }
        return out;
    }

private:
    QHash<QString, size_t> m_at;
    std::vector<Ranked> m_list;
};

// The key under which Merged joins proposals. The first letter keeps an existing folder apart from
// a new name, and the line break keeps root and name from running together. Existing folders are
// told apart by their exact names, new names by BookKey, so that variants with one key are listed
// once.
QString placeOf(const QString &root, const QString &name, bool exists) {
    return (exists ? QStringLiteral("e") : QStringLiteral("n")) + root + QLatin1Char('\n') +
           (exists ? name : BookKey(name));
}

// The root for a new name: the one holding most of the folders most like it.
QString rootFor(const std::vector<std::pair<double, int>> &likeRoots, const LibraryFolders &library,
                const QString &lastRoot) {
    const QStringList &roots = library.Roots();
    // Number of like folders and the sum of their likeness, for each root. Pairs compare the
    // number first: 3 folders with a sum of 1.5 beat 2 with a sum of 1.9.
    std::vector<std::pair<int, double>> votes(size_t(roots.size()), {0, 0.0});
    for (const auto &[likeness, root] : likeRoots) {
        ++votes[size_t(root)].first;
        votes[size_t(root)].second += likeness;
    }
    const int last = int(roots.indexOf(lastRoot));
    int best = -1;
    for (int r = 0; r < roots.size(); ++r) {
        if (votes[size_t(r)].first == 0)
            continue;
        // On an exact tie the root used last takes over; otherwise the earlier root stays, as only
        // a greater vote replaces it.
        if (best < 0 || votes[size_t(r)] > votes[size_t(best)] || (votes[size_t(r)] == votes[size_t(best)] && r == last))
            best = r;
    }
    if (best < 0)
        best = last >= 0 ? last : roots.isEmpty() ? -1 : 0;
    return best < 0 ? lastRoot : roots[best];
}

// False for an empty text and for one of digits and signs only, which ProposeNames does not accept
// as a name.
bool hasLetter(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

}  // namespace

QVector<NameProposal> ProposeNames(const LibraryFolders &library, const QVector<NameCandidate> &candidates,
                                   const ProposalOptions &options, const std::atomic<bool> *stop) {
    // Relaxed order is enough: the flag only asks for an end and announces no other data.
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    // The candidates, cleaned, most trusted first; the same name from two sources once.
    struct Candidate {
        QString text;
        NameSource source;
        unsigned sources;
    };
    std::vector<Candidate> list;
    for (const NameCandidate &c : candidates) {
        const QString text = CleanBookName(c.text);
        if (text == QLatin1String("blank_name") || !hasLetter(text))
            continue;
        list.push_back({text, c.source, 1u << int(c.source)});
    }
    // Stable, so candidates of one source keep the order given. The loop below keeps the first
    // text of each key, which is therefore the one from the most trusted source.
    std::stable_sort(list.begin(), list.end(), [](const Candidate &a, const Candidate &b) { return a.source < b.source; });
    std::vector<Candidate> unique;
    QHash<QString, size_t> byKey;
    for (const Candidate &c : list) {
        const QString key = BookKey(c.text);
        const auto known = byKey.constFind(key);
        if (known != byKey.cend()) {
            // A repeated name only adds its source bit: NameBookLine (2) and FileName (8) give 10.
            unique[known.value()].sources |= c.sources;
            continue;
        }
        byKey.insert(key, unique.size());
        unique.push_back(c);
    }

    const QStringList &roots = library.Roots();
    const auto &parts = library.Parts();
    QStringList names;
    for (const Candidate &c : unique)
        names.append(c.text);
    // names runs parallel to unique, so the candidate number of a spelling is an index into
    // unique, equal, likeRoots and found.
    const SpellingSet spellings(names);
    // Per candidate: whether a folder has its key, the folders like it (likeness, root),
    // and its existing folders with their ranks.
    struct Found {
        Rank rank;
        int part;
        Hit hit;
    };
    std::vector<bool> equal(unique.size(), false);
    std::vector<std::vector<std::pair<double, int>>> likeRoots(unique.size());
    std::vector<std::vector<Found>> found(unique.size());
    for (size_t pi = 0; pi < parts.size(); ++pi) {
        if (stopped())
            return {};
        const LibraryPart &part = *parts[pi];
        const int root = int(roots.indexOf(part.root));
        const std::vector<std::vector<Hit>> hits = searchPart(part, spellings, options.porog, true);
        for (size_t si = 0; si < hits.size(); ++si) {
            const int ci = spellings.list[si].candidate;
            for (const Hit &h : hits[si]) {
                // Recorded before the check of the numbers: a folder with another number is no
                // proposal, yet still hints at the root where such books lie. Same-book kinds
                // count as 1.0 at least, so a WordsInOrder hit of 0.6 is not pushed behind merely
                // similar folders.
                likeRoots[size_t(ci)].push_back(
                    {h.kind == ProposalKind::Similar ? h.likeness : std::max(h.likeness, 1.0), root});
                if (!h.numbersWithin)
                    continue;
                equal[size_t(ci)] = equal[size_t(ci)] || h.kind == ProposalKind::Equal;
                found[size_t(ci)].push_back({rankOf(h.kind, &h, unique[size_t(ci)].source, ci, int(pi)), int(pi), h});
            }
        }
    }
    Merged merged;
    for (size_t ci = 0; ci < unique.size(); ++ci) {
        // Only the best of a candidate's folders can be listed: most of them at most.
        std::vector<Found> &mine = found[ci];
        // A folder that two spellings found: once, with its better rank.
        std::sort(mine.begin(), mine.end(), [](const Found &x, const Found &y) {
            // The rank comes last in the comparison, so the first entry of each folder, the one
            // std::unique keeps, has the better rank.
            return std::tie(x.part, x.hit.folder, x.rank) < std::tie(y.part, y.hit.folder, y.rank);
        });
        mine.erase(std::unique(mine.begin(), mine.end(),
                               [](const Found &x, const Found &y) { return x.part == y.part && x.hit.folder == y.hit.folder; }),
                   mine.end());
        const auto keep = mine.begin() + qsizetype(std::min(mine.size(), size_t(options.most)));
        std::partial_sort(mine.begin(), keep, mine.end(), [](const Found &x, const Found &y) { return x.rank < y.rank; });
        mine.erase(keep, mine.end());
        const Candidate &c = unique[ci];
        for (const Found &f : mine) {
            const LibraryPart &part = *parts[size_t(f.part)];
            NameProposal p;
            p.root = part.root;
            p.folder = part.names[f.hit.folder];
            p.exists = true;
            p.kind = f.hit.kind;
            p.likeness = f.hit.likeness;
            p.source = c.source;
            p.sources = c.sources;
            p.candidate = c.text;
            merged.Add(placeOf(p.root, p.folder, true), f.rank, std::move(p));
        }
    }
    if (stopped())
        return {};
    for (size_t ci = 0; ci < unique.size(); ++ci) {
        if (equal[ci])
            continue;  // the name is that folder's
        const Candidate &c = unique[ci];
        std::vector<std::pair<double, int>> &like = likeRoots[ci];
        // Only the strongest hits vote for the root: with most at 9 and 200 hits, the 191 weaker
        // ones cannot outvote the best by their number.
        const auto keep = like.begin() + qsizetype(std::min(like.size(), size_t(options.most)));
        std::partial_sort(like.begin(), keep, like.end(), std::greater<>());
        like.erase(keep, like.end());
        // exists, kind and likeness keep their defaults, which are those of a new name: false, New
        // and 0.
        NameProposal p;
        p.root = rootFor(like, library, options.lastRoot);
        p.folder = c.text;
        p.source = c.source;
        p.sources = c.sources;
        p.candidate = c.text;
        merged.Add(placeOf(p.root, p.folder, false), rankOf(ProposalKind::New, nullptr, c.source, int(ci), 0), p);
    }
    return merged.Best(options.most);
}

// Searches with similar off, so a hit can only be Equal, WordsInOrder or Alike, and the choice of
// the rule needs no further case. A name without letters is searched too, unlike in ProposeNames.
std::optional<SameBookFolder> FindSameBook(const LibraryFolders &library, const QString &bookName, double porog,
                                           const std::atomic<bool> *stop) {
    const QString text = CleanBookName(bookName);
    if (text == QLatin1String("blank_name"))
        return std::nullopt;
    const SpellingSet spellings({text});
    std::optional<SameBookFolder> best;
    std::tuple<int, double, double> bestRank;
    for (const auto &part : library.Parts()) {
        // A best hit found so far is given up, so an empty result means either that nothing
        // matched or that the search was stopped.
        if (stop && stop->load(std::memory_order_relaxed))
            return std::nullopt;
        for (const std::vector<Hit> &hits : searchPart(*part, spellings, porog, false))
            for (const Hit &h : hits) {
                const bool alike = h.kind == ProposalKind::Alike;
                // Alike compares likeness before extra words, the other kinds the reverse: an
                // Alike hit of 0.9 with 2 extra words beats one of 0.8 with none.
                const std::tuple<int, double, double> rank{int(h.kind), alike ? -h.likeness : h.extraWords,
                                                           alike ? h.extraWords : -h.likeness};
                // At equal rank the hit found first stays, so the earlier part wins.
                if (best && !(rank < bestRank))
                    continue;
                bestRank = rank;
                const SameBookRule rule = h.kind == ProposalKind::Equal          ? SameBookRule::Equal
                                          : h.kind == ProposalKind::WordsInOrder ? SameBookRule::WordsInOrder
                                                                                 : SameBookRule::Alike;
                best = SameBookFolder{part->root, part->names[h.folder], rule};
            }
    }
    return best;
}
