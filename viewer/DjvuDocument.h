#pragma once
// A DjVu document through DjVuLibre's decoding API, with no GUI library: the viewer's
// DjVu page source wraps it, and the command line renders through it straight to PNG.
#include "viewer/DocumentOutline.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

struct ddjvu_context_s;
struct ddjvu_document_s;
struct ddjvu_format_s;

class DjvuDocument {
public:
    DjvuDocument() = default;
    DjvuDocument(const DjvuDocument &) = delete;
    DjvuDocument &operator=(const DjvuDocument &) = delete;
    ~DjvuDocument() { Close(); }

    // False, with the decoder's words in error, for a file that is not a readable
    // DjVu document (one cut short loses its first page and counts as unreadable).
    bool Open(const QString &path, QString *error);
    int PageCount() const { return int(m_sizes.size()); }
    // In points, the page's own rotation applied; a letter page for an unreadable one.
    QSizeF PageSize(int page) const;

    // Gives the rows to draw into: 8-bit grey (for black-and-white pages, most of a
    // scanned book) or 24-bit RGB, stride bytes apart.
    using Target = std::function<unsigned char *(bool grey, qsizetype *stride)>;
    // Draws the page (from 0) scaled to exactly size; false when the page cannot be
    // decoded (target is then never asked). A page that decodes but cannot be drawn
    // comes out white.
    bool Render(int page, const QSize &size, const Target &target);

    // The text layer of a page (from 0): lines ended by line breaks, words by blanks;
    // empty for a page without one or that cannot be read.
    QString PageText(int page);
    // The words of the text layer of a page with their boxes, in fractions of the page
    // as shown from its top left: (text, box, line) through add; false for a page
    // without a text layer or that cannot be read.
    using AddWord = std::function<void(const QString &text, double x0, double y0, double x1, double y1, int line)>;
    bool PageWords(int page, const AddWord &add);
    // A metadata entry (title, author, ...) of the document's annotations, or of its
    // first page's; empty when there is none.
    QString Metadata(const char *key);
    // The document's outline (DjvuOutline.cpp); empty when it has none.
    Outline ReadOutline();

    void Close();

private:
    bool fail(QString *error, const QString &why);
    ddjvu_format_s *format(bool grey);
    void pump(bool wait) const;

    ddjvu_context_s *m_ctx = nullptr;
    ddjvu_document_s *m_doc = nullptr;
    ddjvu_format_s *m_format = nullptr;
    ddjvu_format_s *m_greyFormat = nullptr;
    mutable std::vector<QSizeF> m_sizes;
    mutable QString m_lastError;
};
