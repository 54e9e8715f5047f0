// The one document of an archive, found by its name and read out into memory; its pages,
// text and outline through the readers of its own format.
#include "viewer/PackedDocument.h"

#include "dupes/DuplicateFinder.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentOutline.h"
#include "viewer/DocumentText.h"
#include "viewer/PackedInside.h"
#include "viewer/PageSource.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <unistd.h>

namespace {
// A format whose files are books to show and read, rather than pictures, plain text
// (a packed read-me) or archives themselves.
bool isDocumentFormat(const DocumentFormat *format) {
    // The archive format has a text reader of its own (registered at the end), so the name test is
    // what keeps an archive inside an archive from counting as a document. A null format, from a
    // lookup that found nothing, gives false.
    return format && format->textModule && std::strcmp(format->name, "packed") != 0;
}
}  // namespace

// macOS archivers put a file's attributes beside it under the same suffix: with book.fb2 and
// __MACOSX/._book.fb2 in the archive, counting both would make two documents of one.
bool IsArchiveJunk(const QString &name) {
    return name.startsWith(QLatin1String("__MACOSX/")) || QFileInfo(name).fileName().startsWith(QLatin1String("._"));
}

// To be called only once something has failed: whatever is not a password comes out as Damaged,
// even None. The detail is cleared first, so an empty one tells the caller that there is nothing
// to add to the kind of failure; the library's own words are passed on for damage alone.
OpenFailure PackedFailure(ArchiveReader::Failure failure, const QString *libraryWords, QString *detail) {
    detail->clear();
    if (failure == ArchiveReader::Failure::Password)
        return OpenFailure::Password;
    if (failure == ArchiveReader::Failure::Damaged && libraryWords && !libraryWords->isEmpty())
        *detail = *libraryWords;
    else if (failure == ArchiveReader::Failure::TooLarge)
        *detail = ArchiveReader::FailureText(failure);
    return OpenFailure::Damaged;
}

// Judged by name alone, without unpacking anything, and kept in the archive's order. A name stored
// twice is listed twice, so it no longer counts as a single document.
QStringList PackedDocumentNames(const ArchiveReader::Listing &listing) {
    QStringList names;
    for (const ArchiveReader::Entry &e : listing.entries)
        if (!IsArchiveJunk(e.name) && isDocumentFormat(FindDocumentFormatByName(e.name)))
            names << e.name;
    return names;
}

// From here on Path() leads nowhere, or to another file that was given the same number, so
// whatever opens that path must be done before.
InnerDocument::~InnerDocument() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Lets readers that take a path open the file in memory: descriptor 7 is /proc/self/fd/7. It holds
// in this process only, while this object lives, and carries no suffix, so the format's fallback
// needs m_name.
QString InnerDocument::Path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }

OpenFailure InnerDocument::Open(const QString &archive, QString *detail) {
    const ArchiveReader::Listing listing = ArchiveReader::List(archive);
    if (listing.failure != ArchiveReader::Failure::None)
        return PackedFailure(listing.failure, &listing.detail, detail);
    // Exactly one document is accepted; with several, their names go into the reason instead of
    // one being picked.
    const QStringList names = PackedDocumentNames(listing);
    if (names.size() != 1) {
        *detail = names.isEmpty() ? PackedTexts::tr("В архиве нет документа, который можно показать.")
                                  : PackedTexts::tr("В архиве несколько документов: %1").arg(names.join(QLatin1String(", ")));
        return OpenFailure::Unsupported;
    }
    ArchiveReader::Failure failure;
    QString words;
    m_fd = ArchiveReader::ReadToMemoryFile(archive, names.first(), &failure, &words);
    if (m_fd < 0)
        return PackedFailure(failure, &words, detail);
    m_name = names.first();
    // Its content first, as for any file; a misnamed book still shows.
    const DocumentFormat *byContent = FindDocumentFormat(Path());
    // Not null after success: the name has passed this same lookup in PackedDocumentNames. Callers
    // rely on that and use the format without a check.
    m_format = isDocumentFormat(byContent) ? byContent : FindDocumentFormatByName(m_name);
    return OpenFailure::None;
}

namespace {
// Passes each call on to the source of the inner format, and keeps the reason itself when there is
// no such source.
class PackedPageSource : public PageSource {
public:
    // True even on failure: the source then has no pages and Broken tells why, which keeps the
    // kind of failure (a password, say) that a bare false would lose.
    bool Open(const QString &path, QString *error) {
        m_failure = m_inner.Open(path, &m_detail);
        if (m_failure != OpenFailure::None)
            return true;
        const PageSourceEntry *entry = RegisteredPageSource(m_inner.Format()->name);
        if (entry)
            m_pages = entry->open(m_inner.Path(), error);
        // Also reached when the inner format has no registered source. The inner source is asked
        // for its reason before it is let go; without one, the failure is Damaged with the text
        // its opening left.
        if (!m_pages || m_pages->PageCount() <= 0) {
            m_failure = m_pages ? m_pages->Broken(&m_detail) : OpenFailure::None;
            if (m_failure == OpenFailure::None) {
                m_failure = OpenFailure::Damaged;
                m_detail = *error;
            }
            m_pages.reset();
        }
        return true;
    }
    int PageCount() const override { return m_pages ? m_pages->PageCount() : 0; }
    QSizeF PageSize(int page) const override { return m_pages ? m_pages->PageSize(page) : QSizeF(); }
    QImage Render(int page, const QSize &size) override { return m_pages ? m_pages->Render(page, size) : QImage(); }
    // The memory file stays open until this object is destroyed.
    void Close() override {
        if (m_pages)
            m_pages->Close();
        m_pages.reset();
    }
    OpenFailure Broken(QString *reason) const override {
        if (m_pages)
            return m_pages->Broken(reason);
        *reason = m_detail;
        return m_failure;
    }
    void Interrupt(int afterMs) override {
        if (m_pages)
            m_pages->Interrupt(afterMs);
    }
    bool TextLayer(std::unique_ptr<DocumentText> *text) override { return m_pages && m_pages->TextLayer(text); }

private:
    // Declared first: the inner source lets go of the memory file before it is closed.
    InnerDocument m_inner;
    std::unique_ptr<PageSource> m_pages;
    OpenFailure m_failure = OpenFailure::None;
    QString m_detail;
};

// The calls below use m_text unchecked, so they are valid only after Open has returned true.
class PackedText : public DocumentText {
public:
    bool Open(const QString &path, QString *error) {
        const OpenFailure failure = m_inner.Open(path, error);
        if (failure != OpenFailure::None) {
            // A password, or damage without the library's words, leaves the detail empty; the
            // general text for that failure stands in.
            if (error->isEmpty())
                *error = OpenFailureText(failure);
            return false;
        }
        m_text = OpenDocumentText(*m_inner.Format(), m_inner.Path(), error);
        return bool(m_text);
    }
    int pageCount() const override { return m_text->pageCount(); }
    QString pageText(int page) override { return m_text->pageText(page); }
    QString readingText(int page) override { return m_text->readingText(page); }
    QString title() override { return m_text->title(); }
    QString author() override { return m_text->author(); }
    QString producer() override { return m_text->producer(); }
    QDateTime created() override { return m_text->created(); }
    QStringList metadataIsbns() override { return m_text->metadataIsbns(); }
    QList<PageWord> pageWords(int page) override { return m_text->pageWords(page); }

private:
    InnerDocument m_inner;
    std::unique_ptr<DocumentText> m_text;
};

// The memory file lasts only until the return, so the outline has to be read whole within this
// call.
bool readPackedOutline(const QString &path, Outline *outline, QString *error) {
    InnerDocument inner;
    if (inner.Open(path, error) != OpenFailure::None)
        return false;
    const ReadOutlineFunction read = RegisteredOutlineReader(inner.Format()->name);
    return read && read(inner.Path(), outline, error);
}
}  // namespace

namespace {
// What the window asks its helper of a packed document, read here.
PackedInside::Inner listInner(const QString &archive, const std::atomic<bool> *) {
    PackedInside::Inner out;
    out.looked = true;
    const ArchiveReader::Listing listing = ArchiveReader::List(archive);
    const QStringList names = PackedDocumentNames(listing);
    if (listing.failure != ArchiveReader::Failure::None || names.size() != 1)
        return out;
    out.ok = true;
    out.name = names.first();
    // Just one entry can match, since a repeated name would have given two documents above. The
    // size comes from the listing; nothing is unpacked.
    for (const ArchiveReader::Entry &e : listing.entries)
        if (e.name == out.name)
            out.size = e.size;
    return out;
}

// Hashed as the duplicate check hashes the files it compares.
PackedInside::Hashed hashInner(const QString &archive, const std::atomic<bool> *cancel) {
    // ok is set last, so a failed opening or a hash that was not finished returns a result that
    // says so.
    PackedInside::Hashed out;
    InnerDocument inner;
    QString detail;
    if (inner.Open(archive, &detail) != OpenFailure::None)
        return out;
    QFile file(inner.Path());
    ContentHash hash;
    if (!file.open(QIODevice::ReadOnly) || !HashOpenFile(file.handle(), file.size(), &hash, cancel))
        return out;
    out.size = file.size();
    out.hash = QByteArray(reinterpret_cast<const char *>(hash.data()), qsizetype(hash.size()));
    out.ok = true;
    return out;
}

QList<PackedInside::SideFile> innerSideFiles(const QString &archive) {
    QList<PackedInside::SideFile> out;
    const ArchiveReader::Listing listing = ArchiveReader::List(archive);
    const QStringList documents = PackedDocumentNames(listing);
    if (listing.failure != ArchiveReader::Failure::None || documents.size() != 1)
        return out;
    QStringList names;
    // Sizes as the listing gives them; the same limit is set again for the reading, where the real
    // length shows.
    for (const ArchiveReader::Entry &e : listing.entries)
        if (e.size <= PackedInside::kSideFileBytes)
            names << e.name;
    const QList<QPair<QString, QString>> sides = PackedInside::SideFileNamesOf(documents.first(), names);
    // Turned round, from entry name to suffix, to look entries up during the pass.
    QHash<QString, QString> suffixOf;
    for (const auto &side : sides)
        suffixOf.insert(side.second, side.first);
    if (suffixOf.isEmpty())
        return out;
    ArchiveReader::Limits limits;
    limits.maxBytes = PackedInside::kSideFileBytes;
    QHash<QString, QByteArray> read;
    ArchiveReader::Failure failure;
    // One pass; a file that turns out longer than the headers said ends it, with what
    // was read before.
    ArchiveReader::ReadEach(
        archive, [&](const ArchiveReader::Entry &e) { return suffixOf.contains(e.name) && !read.contains(e.name); },
        [&](const ArchiveReader::Entry &e, const QByteArray &data) {
            read.insert(e.name, data);
            // False ends the pass once all are read: of two files, the first gives 1 < 2 and goes
            // on, the second 2 < 2 and stops. The filter above skips names already read, so the
            // first of equal names is kept.
            return read.size() < suffixOf.size();
        },
        &failure, nullptr, limits);
    // In the order of sides, not of the archive; files that were not reached are left out, and the
    // failure is not reported.
    for (const auto &side : sides)
        if (read.contains(side.second))
            out.append({side.first, read.value(side.second)});
    return out;
}

// Static, because SetReader is handed its address.
const PackedInside::Reader kReadHere{listInner, hashInner, innerSideFiles};
// A program that links the archive readers reads packed documents in place.
[[maybe_unused]] const bool g_readHere = (PackedInside::SetReader(&kReadHere), true);
}  // namespace

TOME_PAGE_SOURCE(packed, PackedPageSource, PagesNeed::GuiApplication);
TOME_TEXT_READER(packed, PackedText);
TOME_OUTLINE_READER(packed, readPackedOutline);
