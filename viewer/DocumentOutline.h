#pragma once
// A document's outline (PDF bookmarks, the DjVu outline): its entries in order, each with
// the page it leads to. Each format's reader registers under the format's name where its
// library is linked (PDF with Qt PDF in tomepages, DjVu with DjVuLibre in tomedjvu).
#include <QList>
#include <QString>

struct OutlineEntry {
    QString title;
    int level = 0;    // 0 for a top entry, 1 for its children, ...
    int page = -1;    // from 0; -1 when it leads nowhere in the document
    double y = -1;    // the place on the page, in points from its top; -1: the top
};
using Outline = QList<OutlineEntry>;

// The outline of the file, read as that format; false, with the reason in error, for a
// file that cannot be read so.
using ReadOutlineFunction = bool (*)(const QString &path, Outline *outline, QString *error);

struct OutlineReaderRegistrar {
    OutlineReaderRegistrar(const char *format, ReadOutlineFunction read);
};

// The reader registered for the format, or nullptr (a format without outlines).
ReadOutlineFunction RegisteredOutlineReader(const char *format);

// In a reader's source: TOME_OUTLINE_READER(pdf, ReadPdfOutline);
#define TOME_OUTLINE_READER(format, read) \
    static const OutlineReaderRegistrar tome_outline_reader_##format(#format, read)
