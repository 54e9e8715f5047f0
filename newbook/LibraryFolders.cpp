// The book folders of all root folders as an immutable snapshot, and its holder.
#include "newbook/LibraryFolders.h"

#include "newbook/BookTitles.h"
#include "newbook/LibraryPart.h"
#include "platform/FolderNames.h"
#include "textmatch/NameRules.h"
#include "textmatch/SameBook.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {
// Runs body(from, to) over [0, count) in a few pieces on threads of their own (here
// alone when there are few items or no thread to be had).
template <typename F>
void forPieces(size_t count, F &&body) {
    // hardware_concurrency may give 0 when the number is unknown; the clamp makes that 1, which
    // takes the single-threaded way.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    if (threads < 2 || count < 4096) {
        body(size_t(0), count);
        return;
    }
    // Rounded up so that the pieces cover everything: 10001 items on 4 threads give pieces of
    // 2501, the last one holding 2498.
    const size_t piece = (count + threads - 1) / threads;
    std::vector<std::thread> others;
    size_t from = piece;
    // from moves on only after a thread has started, so when starting one fails the catch takes
    // over at exactly the piece that was refused.
    try {
        for (; from < count; from += piece)
            others.emplace_back([&body, from, piece, count] { body(from, std::min(count, from + piece)); });
    } catch (const std::system_error &) {
        for (; from < count; from += piece)  // the pieces no thread took
            body(from, std::min(count, from + piece));
    }
    // The calling thread does the first piece itself. The joins must come before the return,
    // because the threads use body by reference.
    body(size_t(0), std::min(count, piece));
    for (std::thread &t : others)
        t.join();
}
}  // namespace

// Works in stages: the texts of each name in parallel, then on this thread the key chains and word
// numbers, then the word-to-folders lists, and last the fuzzy matcher's data. stop is asked
// between the stages, and a part given up half way is never handed out.
std::shared_ptr<const LibraryPart> LibraryPart::Make(const QString &root, QStringList names, bool added,
                                                     const std::atomic<bool> *stop) {
    // Relaxed order is enough: the flag only asks for an end and no other data is read on the
    // strength of it.
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    auto part = std::make_shared<LibraryPart>();
    LibraryPart &p = *part;
    p.root = root;
    p.added = added;
    const size_t n = size_t(names.size());
    // The texts of each name, on several threads: they are most of the work.
    p.keys.resize(n);
    // The results get their full size before the threads start, so each thread writes only its own
    // elements and nothing is moved by growth.
    p.numbers.resize(n);
    QStringList fuzzyTexts;
    fuzzyTexts.resize(qsizetype(n));
    forPieces(n, [&](size_t from, size_t to) {
        for (size_t f = from; f < to; ++f) {
            // Asked at every 256th index: a piece starting at 2501 asks first at 2560. The return
            // ends only this piece, hence the check after forPieces.
            if ((f & 255) == 0 && stopped())
                return;
            const QString &name = names[qsizetype(f)];
            p.keys[f] = BookKey(name);
            p.numbers[f] = BookNumbers(p.keys[f]);
            fuzzyTexts[qsizetype(f)] = FuzzyText(name);
        }
    });
    if (stopped())
        return nullptr;
    p.nextWithKey.assign(n, -1);
    p.wordStart.reserve(n + 1);
    // The leading 0 and one end per folder make n + 1 entries, so the last folder has an end to
    // read too.
    p.wordStart.push_back(0);
    std::vector<uint32_t> holderCount;
    p.firstWithKey.reserve(qsizetype(n));
    for (size_t f = 0; f < n; ++f) {
        const QString &key = p.keys[f];
        const auto known = p.firstWithKey.constFind(QStringView(key));
        if (known == p.firstWithKey.cend()) {
            p.firstWithKey.insert(QStringView(key), uint32_t(f));
        } else {
            // keys seen twice are rare: walk to the chain's end
            int last = int(known.value());
            while (p.nextWithKey[size_t(last)] >= 0)
                last = p.nextWithKey[size_t(last)];
            // Chains run in ascending order: for folders 2, 5 and 9 of one key, firstWithKey gives
            // 2, then nextWithKey leads to 5, 9 and -1.
            p.nextWithKey[size_t(last)] = int(f);
        }
        const uint32_t firstWord = uint32_t(p.words.size());
        for (const QStringView w : QStringView(key).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word not seen before gets a slot of 0, which is why numbering starts from 1 here.
            // The key "a b a" in the first folder gives slots 1 and 2, words 0 1 0, and a holder
            // count of 1 for each.
            uint32_t &slot = p.wordNumbers[w];
            if (slot == 0) {
                holderCount.push_back(0);
                slot = uint32_t(holderCount.size());  // numbers from 1 while filling
            }
            const uint32_t number = slot - 1;
            // a word standing twice in one name makes it a holder once
            if (std::find(p.words.begin() + firstWord, p.words.end(), number) == p.words.end())
                ++holderCount[number];
            p.words.push_back(number);
        }
        p.wordStart.push_back(uint32_t(p.words.size()));
    }
    // Brings the lookup in line with words, which already counts from 0.
    for (uint32_t &number : p.wordNumbers)
        --number;
    // Running totals: holder counts of 3, 1 and 2 give starts 0, 3, 4, 6, so the second word's
    // folders are holders[3 .. 4). With no words at all the single 0 remains and back() still
    // holds.
    p.holderStart.assign(holderCount.size() + 1, 0);
    for (size_t w = 0; w < holderCount.size(); ++w)
        p.holderStart[w + 1] = p.holderStart[w] + holderCount[w];
    p.holders.resize(p.holderStart.back());
    // The next free place in each word's stretch; the final total is left out, as it starts no
    // word.
    std::vector<uint32_t> fill(p.holderStart.begin(), p.holderStart.end() - 1);
    for (size_t f = 0; f < n; ++f)
        for (uint32_t k = p.wordStart[f]; k < p.wordStart[f + 1]; ++k) {
            const uint32_t w = p.words[k];
            // Folders come in ascending order, so a repeat can only be the entry written last. The
            // first test keeps an empty stretch from looking into the previous word's, or before
            // the start of holders.
            if (fill[w] > p.holderStart[w] && p.holders[fill[w] - 1] == f)
                continue;  // the same word again in this name
            p.holders[fill[w]++] = uint32_t(f);
        }
    if (stopped())
        return nullptr;
    // FuzzyTitles is given a flag in every case; this one stands in when the caller passed none.
    const std::atomic<bool> never{false};
    p.fuzzy = FuzzyTitles(fuzzyTexts, stop ? *stop : never);
    if (stopped())
        return nullptr;
    p.names = std::move(names);
    return part;
}

// A root's titles: those of its reading, and the folders filing added since, put in
// once they are asked for (copying a hundred thousand names costs milliseconds, too much
// for each folder filing makes).
struct LibraryFolders::RootTitles {
    explicit RootTitles(std::shared_ptr<const SortedTitles> titlesRead, QStringList addedSince = {})
        : read(std::move(titlesRead)), added(std::move(addedSince)) {}
    std::shared_ptr<const SortedTitles> read;
    QStringList added;

    const SortedTitles &Titles() const {
        if (added.isEmpty())
            return *read;
        // The first caller makes the merged copy while others wait; m_titles is not changed after
        // that, so the reference can be read without a lock while this object lives.
        std::call_once(m_once, [this] {
            m_titles = *read;
            for (const QString &name : added)
                m_titles.Add(name);
        });
        return m_titles;
    }

private:
    // Mutable because Titles() is const and fills them late. The flag also makes the object
    // uncopyable, so WithFolder builds a new one around the same read.
    mutable std::once_flag m_once;
    mutable SortedTitles m_titles;
};

std::shared_ptr<const LibraryFolders::RootTitles> LibraryFolders::titlesRead(const QStringList &names) {
    return std::make_shared<const RootTitles>(std::make_shared<const SortedTitles>(SortedTitles::Of(names)));
}

LibraryFolders::LibraryFolders() = default;
LibraryFolders::~LibraryFolders() = default;

std::shared_ptr<const LibraryFolders> LibraryFolders::Read(const QStringList &roots, const LibraryFolders *previous,
                                                           const std::atomic<bool> *stop) {
    auto library = std::make_shared<LibraryFolders>();
    for (const QString &root : roots) {
        if (IsAllEntry(root) || library->m_roots.contains(root))
            continue;
        // m_roots and m_titles grow together: the titles at an index belong to the root at that
        // index, and the lookups by indexOf rely on it.
        library->m_roots.append(root);
        if (previous && previous->HoldsRoot(root)) {
            // A root may have two parts, its reading and the folders added since; both are taken
            // over, in their order.
            for (const auto &part : previous->m_parts)
                if (part->root == root)
                    library->m_parts.push_back(part);
            library->m_titles.push_back(previous->m_titles[size_t(previous->m_roots.indexOf(root))]);
            continue;
        }
        auto part = LibraryPart::Make(root, ListBookFolders(root), false, stop);
        if (!part)
            return nullptr;
        library->m_titles.push_back(titlesRead(part->names));
        library->m_parts.push_back(std::move(part));
        // Asked again because sorting the titles comes after the last check in Make.
        if (stop && stop->load(std::memory_order_relaxed))
            return nullptr;
    }
    return library;
}

std::shared_ptr<const LibraryFolders> LibraryFolders::WithRootRead(const QString &root,
                                                                   const std::atomic<bool> *stop) const {
    // Copies the lists of pointers only; the parts and titles themselves are shared with this
    // snapshot.
    auto library = std::make_shared<LibraryFolders>(*this);
    if (!HoldsRoot(root))
        return library;
    auto part = LibraryPart::Make(root, ListBookFolders(root), false, stop);
    if (!part)
        return nullptr;
    std::vector<std::shared_ptr<const LibraryPart>> parts;
    bool placed = false;
    // The new reading takes the place of the root's first part and its other parts are dropped,
    // the folders added since being left to the disk's answer: A, A added, B becomes A new, B.
    for (const auto &p : m_parts) {
        if (p->root != root) {
            parts.push_back(p);
        } else if (!placed) {
            parts.push_back(part);
            placed = true;
        }
    }
    if (!placed)
        parts.push_back(part);
    library->m_titles[size_t(m_roots.indexOf(root))] = titlesRead(part->names);
    library->m_parts = std::move(parts);
    return library;
}

std::shared_ptr<const LibraryFolders> LibraryFolders::WithFolder(const QString &root, const QString &bookName) const {
    auto library = std::make_shared<LibraryFolders>(*this);
    const QString name = BookNameParts(bookName).front();
    if (!HoldsRoot(root) || name.isEmpty())
        return library;
    // A name equal ignoring letter case has the same key: only those are compared.
    const QString key = BookKey(name);
    const QString folded = FolderNames::FoldCase(name);
    auto last = m_parts.end();
    for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
        const LibraryPart &p = **it;
        if (p.root != root)
            continue;
        // Ends on the root's last part, which is the added one if there is one, since that is put
        // in after the reading.
        last = it;
        for (int f = p.FirstWithKey(key); f >= 0; f = p.nextWithKey[size_t(f)])
            if (FolderNames::FoldCase(p.names[f]) == folded)
                return library;
    }
    auto &titles = library->m_titles[size_t(m_roots.indexOf(root))];
    // A new object, as older snapshots still share the old one. The sorted titles are not merged
    // here but at the next call of Titles.
    titles = std::make_shared<const RootTitles>(titles->read, titles->added + QStringList{name});
    // The folders added since the root was read form a small part of their own, made
    // again with each one: the root's big part stays as it is.
    if (last != m_parts.end() && (*last)->added) {
        // last points into this snapshot's list; its index fits the copy, which has the same parts
        // so far. Without a stop flag Make does not give nullptr.
        library->m_parts[size_t(last - m_parts.begin())] =
            LibraryPart::Make(root, (*last)->names + QStringList{name}, true);
    } else {
        // Right behind the root's own parts, to keep root order: with parts A and B, a folder
        // under A goes in at 1, giving A, A added, B.
        const auto at = last == m_parts.end() ? m_parts.size() : size_t(last - m_parts.begin()) + 1;
        library->m_parts.insert(library->m_parts.begin() + qsizetype(at), LibraryPart::Make(root, {name}, true));
    }
    return library;
}

QStringList LibraryFolders::Folders(const QString &root) const {
    QStringList out;
    for (const auto &p : m_parts)
        if (p->root == root)
            out += p->names;
    return out;
}

// The pointer belongs to the snapshot's data, so the caller must keep the snapshot while using it.
const SortedTitles *LibraryFolders::Titles(const QString &root) const {
    const qsizetype at = m_roots.indexOf(root);
    return at < 0 ? nullptr : &m_titles[size_t(at)]->Titles();
}

int LibraryFolders::Count() const {
    int n = 0;
    for (const auto &p : m_parts)
        n += p->Count();
    return n;
}

// Starts with an empty snapshot, and Replace refuses nullptr, so Snapshot() has one to give from
// the start.
BookFolderIndex::BookFolderIndex() : m_current(std::make_shared<LibraryFolders>()) {}

std::shared_ptr<const LibraryFolders> BookFolderIndex::Snapshot() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_current;
}

void BookFolderIndex::Replace(std::shared_ptr<const LibraryFolders> snapshot) {
    // A reading that was stopped gives nullptr; the current snapshot then stays.
    if (!snapshot)
        return;
    const std::lock_guard<std::mutex> lock(m_lock);
    m_current = std::move(snapshot);
}

void BookFolderIndex::SetRoots(const QStringList &roots) {
    // Held in a local so that the snapshot outlives the reading, which gets only a raw pointer to
    // it.
    const auto current = Snapshot();
    Replace(LibraryFolders::Read(roots, current.get()));
}

void BookFolderIndex::RereadRoot(const QString &root) { Replace(Snapshot()->WithRootRead(root)); }

// The lock is not held between taking the snapshot and replacing it, so updates must not overlap:
// one swapped in meanwhile would be overwritten.
void BookFolderIndex::FolderMade(const QString &root, const QString &bookName) {
    Replace(Snapshot()->WithFolder(root, bookName));
}
