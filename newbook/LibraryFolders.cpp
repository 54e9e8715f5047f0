// The book folders of all root folders as an immutable snapshot, and its holder.
#include "newbook/LibraryFolders.h"

#include "newbook/BookTitles.h"
#include "newbook/LibraryPart.h"
#include "platform/FolderNames.h"
#include "textmatch/NameRules.h"
#include "textmatch/SameBook.h"

#include <utility>

std::shared_ptr<const LibraryPart> LibraryPart::Make(const QString &root, QStringList names, bool added,
                                                     const std::atomic<bool> *stop) {
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    auto part = std::make_shared<LibraryPart>();
    LibraryPart &p = *part;
    p.root = root;
    p.added = added;
    const size_t n = size_t(names.size());
    p.keys.reserve(n);
    p.numbers.reserve(n);
    p.nextWithKey.assign(n, -1);
    p.wordStart.reserve(n + 1);
    p.wordStart.push_back(0);
    QStringList fuzzyTexts;
    fuzzyTexts.reserve(qsizetype(n));
    std::vector<int> lastWithKey;
    std::vector<uint32_t> holderCount;
    for (size_t f = 0; f < n; ++f) {
        if ((f & 255) == 0 && stopped())
            return nullptr;
        const QString &name = names[qsizetype(f)];
        QString key = BookKey(name);
        const auto known = p.firstWithKey.constFind(key);
        if (known == p.firstWithKey.cend()) {
            p.firstWithKey.insert(key, int(f));
            lastWithKey.push_back(int(f));
        } else {
            // keys seen twice are rare: walk to the chain's end
            int last = known.value();
            while (p.nextWithKey[size_t(last)] >= 0)
                last = p.nextWithKey[size_t(last)];
            p.nextWithKey[size_t(last)] = int(f);
        }
        p.numbers.push_back(BookNumbers(key));
        const uint32_t firstWord = uint32_t(p.words.size());
        for (const QString &w : KeyWords(key)) {
            const uint32_t number = p.wordNumbers.value(w, uint32_t(holderCount.size()));
            if (number == holderCount.size()) {
                p.wordNumbers.insert(w, number);
                holderCount.push_back(0);
            }
            // a word standing twice in one name makes it a holder once
            if (std::find(p.words.begin() + firstWord, p.words.end(), number) == p.words.end())
                ++holderCount[number];
            p.words.push_back(number);
        }
        p.wordStart.push_back(uint32_t(p.words.size()));
        p.keys.push_back(std::move(key));
        fuzzyTexts.append(FuzzyText(name));
    }
    p.holderStart.assign(holderCount.size() + 1, 0);
    for (size_t w = 0; w < holderCount.size(); ++w)
        p.holderStart[w + 1] = p.holderStart[w] + holderCount[w];
    p.holders.resize(p.holderStart.back());
    std::vector<uint32_t> fill(p.holderStart.begin(), p.holderStart.end() - 1);
    for (size_t f = 0; f < n; ++f)
        for (uint32_t k = p.wordStart[f]; k < p.wordStart[f + 1]; ++k) {
            const uint32_t w = p.words[k];
            if (fill[w] > p.holderStart[w] && p.holders[fill[w] - 1] == f)
                continue;  // the same word again in this name
            p.holders[fill[w]++] = uint32_t(f);
        }
    if (stopped())
        return nullptr;
    const std::atomic<bool> never{false};
    p.fuzzy = FuzzyTitles(fuzzyTexts, stop ? *stop : never);
    if (stopped())
        return nullptr;
    p.names = std::move(names);
    return part;
}

LibraryFolders::LibraryFolders() = default;
LibraryFolders::~LibraryFolders() = default;

std::shared_ptr<const LibraryFolders> LibraryFolders::Read(const QStringList &roots, const LibraryFolders *previous,
                                                           const std::atomic<bool> *stop) {
    auto library = std::make_shared<LibraryFolders>();
    for (const QString &root : roots) {
        if (IsAllEntry(root) || library->m_roots.contains(root))
            continue;
        library->m_roots.append(root);
        if (previous && previous->HoldsRoot(root)) {
            for (const auto &part : previous->m_parts)
                if (part->root == root)
                    library->m_parts.push_back(part);
            continue;
        }
        auto part = LibraryPart::Make(root, ListBookFolders(root), false, stop);
        if (!part)
            return nullptr;
        library->m_parts.push_back(std::move(part));
    }
    return library;
}

std::shared_ptr<const LibraryFolders> LibraryFolders::WithRootRead(const QString &root,
                                                                   const std::atomic<bool> *stop) const {
    auto library = std::make_shared<LibraryFolders>(*this);
    if (!HoldsRoot(root))
        return library;
    auto part = LibraryPart::Make(root, ListBookFolders(root), false, stop);
    if (!part)
        return nullptr;
    std::vector<std::shared_ptr<const LibraryPart>> parts;
    bool placed = false;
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
        last = it;
        for (int f = p.firstWithKey.value(key, -1); f >= 0; f = p.nextWithKey[size_t(f)])
            if (FolderNames::FoldCase(p.names[f]) == folded)
                return library;
    }
    // The folders added since the root was read form a small part of their own, made
    // again with each one: the root's big part stays as it is.
    if (last != m_parts.end() && (*last)->added) {
        library->m_parts[size_t(last - m_parts.begin())] =
            LibraryPart::Make(root, (*last)->names + QStringList{name}, true);
    } else {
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

int LibraryFolders::Count() const {
    int n = 0;
    for (const auto &p : m_parts)
        n += p->Count();
    return n;
}

BookFolderIndex::BookFolderIndex() : m_current(std::make_shared<LibraryFolders>()) {}

std::shared_ptr<const LibraryFolders> BookFolderIndex::Snapshot() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_current;
}

void BookFolderIndex::Replace(std::shared_ptr<const LibraryFolders> snapshot) {
    if (!snapshot)
        return;
    const std::lock_guard<std::mutex> lock(m_lock);
    m_current = std::move(snapshot);
}

void BookFolderIndex::SetRoots(const QStringList &roots) {
    const auto current = Snapshot();
    Replace(LibraryFolders::Read(roots, current.get()));
}

void BookFolderIndex::RereadRoot(const QString &root) { Replace(Snapshot()->WithRootRead(root)); }

void BookFolderIndex::FolderMade(const QString &root, const QString &bookName) {
    Replace(Snapshot()->WithFolder(root, bookName));
}
