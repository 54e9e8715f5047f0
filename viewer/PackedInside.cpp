// The readers of the document packed in an archive, as the program installed them.
#include "viewer/PackedInside.h"

#include "platform/SideFileNames.h"
#include "viewer/DocumentFormats.h"

#include <QStringList>

#include <cstring>
#include <strings.h>

namespace PackedInside {
namespace {
// Forwards questions about a packed document to a table of functions installed at run time, and
// gives default-built "nothing known" results while none is installed. The name tests do without
// that table: they look for the format called "packed" in the format table.
std::atomic<const Reader *> g_reader{nullptr};

bool packed(const DocumentFormat *format) { return format && std::strcmp(format->name, "packed") == 0; }
}  // namespace

// Only the pointer is kept, so the Reader must outlive every call made through it.
void SetReader(const Reader *reader) { g_reader = reader; }
bool Available() { return g_reader.load() != nullptr; }

Inner List(const QString &archive, const std::atomic<bool> *cancel) {
    // Loaded once, so that the test and the call use the same table even if SetReader runs between
    // them.
    const Reader *r = g_reader.load();
    return r ? r->list(archive, cancel) : Inner();
}

Hashed Hash(const QString &archive, const std::atomic<bool> *cancel) {
    const Reader *r = g_reader.load();
    return r ? r->hash(archive, cancel) : Hashed();
}

QList<SideFile> SideFiles(const QString &archive) {
    const Reader *r = g_reader.load();
    return r ? r->sideFiles(archive) : QList<SideFile>();
}

bool IsPackedName(const QString &path) { return packed(FindDocumentFormatByName(path)); }

// Reads only the len bytes given, so name needs no closing zero. With a suffix "zip", "a.zip"
// passes (5 > 3, and byte 5 - 3 - 1 = 1 is the dot), while "zip" alone fails.
bool HasPackedSuffix(const char *name, size_t len) {
    for (const DocumentFormat &format : DocumentFormats()) {
        if (!packed(&format))
            continue;
        for (const char *suffix : format.suffixes) {
            const size_t n = suffix ? std::strlen(suffix) : 0;
            if (n > 0 && len > n && name[len - n - 1] == '.' && ::strncasecmp(name + len - n, suffix, n) == 0)
                return true;
        }
    }
    return false;
}
bool IsPacked(const QString &path) { return packed(FindDocumentFormat(path)); }

// The suffix follows the whole document name, extension included, and the first match in any
// letter case wins, so a suffix gives at most one entry.
QList<QPair<QString, QString>> SideFileNamesOf(const QString &document, const QStringList &names) {
    QList<QPair<QString, QString>> out;
    for (const char *suffix : SideFileNames::kSuffixes) {
        const QString wanted = document + QLatin1String(suffix);
        for (const QString &name : names)
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
                out.append({QLatin1String(suffix), name});
                break;
            }
    }
    return out;
}

}  // namespace PackedInside
