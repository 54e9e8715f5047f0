// The table of document formats, one line each, and the file's format found by it.
#include "viewer/DocumentFormats.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool isDjvu(const QByteArray &head) { return head.startsWith("AT&TFORM"); }
// Anywhere in the head: some writers put a line of their own before the header; but not
// in an archive, which may hold a PDF stored as it is.
bool isPdf(const QByteArray &head) { return !IsArchiveHead(head) && head.contains("%PDF-"); }
// The name of a ZIP's first file, from its local header.
QByteArray firstZipName(const QByteArray &head) {
    if (!head.startsWith("PK\x03\x04") || head.size() < 30)
        return QByteArray();
    const int length = uchar(head[26]) | uchar(head[27]) << 8;
    return head.mid(30, length);
}
bool isFb2(const QByteArray &head) {
    return head.contains("<FictionBook") || firstZipName(head).toLower().endsWith(".fb2");
}
// EPUB's first file is its "mimetype", stored, naming the type.
bool isEpub(const QByteArray &head) {
    return firstZipName(head) == "mimetype" && head.mid(30, 60).contains("application/epub+zip");
}

// A new format is its readers' source (registering them under its name), one line here,
// its place in the build list and its test.
const DocumentFormat kFormats[] = {
    // name  suffixes                                           content  pages    text
    {"djvu", {"djvu", "djv"},                                   isDjvu,  "djvu",  "djvu"},
    {"pdf",  {"pdf"},                                           isPdf,   "pages", "pdftext"},
    {"fb2",  {"fb2", "fb2.zip"},                                isFb2,   "pages", "pages"},
    {"epub", {"epub"},                                          isEpub,  "pages", "pages"},
    // Comic books: their pictures, in name order, are the pages; by the name alone, as
    // their content is a plain archive's.
    {"comic", {"cbz", "cbr", "cb7"},                            nullptr, "pages", nullptr},
    // A document packed alone in an archive, shown as that document; by the name alone
    // and after every format whose files are archives too (their longer or own suffixes
    // and probes win).
    {"packed", {"zip", "rar", "7z"},                            nullptr, "pages", "pages"},
    // The placeholder page among others; by the name alone.
    {"text", {"txt", "text", "log", "nfo", "md", "csv", "ini"}, nullptr, "pages", nullptr},
};
}  // namespace

bool IsArchiveHead(const QByteArray &head) {
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06") || head.startsWith("Rar!\x1a\x07") ||
           head.startsWith("7z\xbc\xaf\x27\x1c");
}

DocumentFormatList DocumentFormats() { return {std::begin(kFormats), std::end(kFormats)}; }

const DocumentFormat *FindDocumentFormat(const QString &path) {
    // Read without waiting, and only from a plain file: a pipe in a document's place
    // holds nothing to recognise.
    QByteArray head;
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(1024);
        const ssize_t n = pread(fd, head.data(), size_t(head.size()), 0);
        head.resize(n > 0 ? qsizetype(n) : 0);
    }
    if (fd >= 0)
        close(fd);
    for (const DocumentFormat &format : kFormats)
        if (format.probe && format.probe(head))
            return &format;
    return FindDocumentFormatByName(path);
}

const DocumentFormat *FindDocumentFormatByName(const QString &path) {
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
