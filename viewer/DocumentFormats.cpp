// The table of document formats, one line each, and the file's format found by it.
#include "viewer/DocumentFormats.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {
bool isDjvu(const QByteArray &head) { return head.startsWith("AT&TFORM"); }
// Anywhere in the head: some writers put a line of their own before the header.
bool isPdf(const QByteArray &head) { return head.contains("%PDF-"); }

// A new format is its readers' source (registering them under its name), one line here,
// its place in the build list and its test.
const DocumentFormat kFormats[] = {
    // name  suffixes                                           content  pages    text
    {"djvu", {"djvu", "djv"},                                   isDjvu,  "djvu",  "djvu"},
    {"pdf",  {"pdf"},                                           isPdf,   "pages", "pdftext"},
    // The placeholder page among others; by the name alone.
    {"text", {"txt", "text", "log", "nfo", "md", "csv", "ini"}, nullptr, "pages", nullptr},
};
}  // namespace

DocumentFormatList DocumentFormats() { return {std::begin(kFormats), std::end(kFormats)}; }

const DocumentFormat *FindDocumentFormat(const QString &path) {
    QFile f(path);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(1024);
    for (const DocumentFormat &format : kFormats)
        if (format.probe && format.probe(head))
            return &format;
    // The longest suffix that ends the name wins, so that "fb2.zip" can stand beside "zip".
    const QString name = QFileInfo(path).fileName();
    const DocumentFormat *found = nullptr;
    qsizetype longest = 0;
    for (const DocumentFormat &format : kFormats)
        for (const char *s : format.suffixes) {
            const qsizetype n = s ? qsizetype(std::strlen(s)) : 0;
            if (n > longest && name.size() > n && name[name.size() - n - 1] == QLatin1Char('.') &&
                name.endsWith(QLatin1String(s, n), Qt::CaseInsensitive)) {
                found = &format;
                longest = n;
            }
        }
    return found;
}
