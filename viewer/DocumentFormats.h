#pragma once
// The table of document formats: how a file is recognised, and where the readers that
// draw its pages and read its text live. The viewer, the command line and the document
// finder all ask it; the readers register themselves under the format's name where
// their library is linked (PageSource.h, DocumentText.h).
#include <QByteArray>
#include <QString>

struct DocumentFormat {
    // The key the format's readers register under ("pdf", "djvu").
    const char *name;
    // The name's endings that claim a file, after a dot, in any case ("djvu", "fb2.zip").
    const char *suffixes[8];
    // Whether the file's first bytes (up to 1024) are of this format; nullptr: the
    // name alone tells.
    bool (*probe)(const QByteArray &head);
    // The module of the command line that draws its pages (tomesifter-cli-NAME.so,
    // exporting tome_cli_render_NAME); nullptr: none does.
    const char *pagesModule;
    // The module that reads its text layer and metadata (tome_cli_open_text), for a
    // program that does not link the reader itself; nullptr: it has no text to read.
    const char *textModule;
};

// By content first, so a misnamed book still shows; then by the name's suffix. nullptr
// when no format of the table claims the file: an image (told apart by the image
// readers of the page library) or a type nothing here reads.
const DocumentFormat *FindDocumentFormat(const QString &path);
// By the name's suffix alone (a file named inside an archive); nullptr when none claims it.
const DocumentFormat *FindDocumentFormatByName(const QString &path);

// Whether the first bytes of a file are those of an archive (ZIP, RAR 4 and 5, 7z).
bool IsArchiveHead(const QByteArray &head);

// Every format of the table, in the order they are tried.
struct DocumentFormatList {
    const DocumentFormat *first;
    const DocumentFormat *last;
    const DocumentFormat *begin() const { return first; }
    const DocumentFormat *end() const { return last; }
};
DocumentFormatList DocumentFormats();
