// A DjVu document through DjVuLibre: open, page sizes, rendering.
#include "viewer/DjvuDocument.h"

#include <QCoreApplication>

#include <libdjvu/ddjvuapi.h>
#include <libdjvu/miniexp.h>

#include <cstring>

namespace {
// Details for the notice and the command line, in English; context "DjvuDocument".
class DjvuTexts {
    Q_DECLARE_TR_FUNCTIONS(DjvuDocument)
};
}  // namespace

// Can be called again on an open object: the old document is closed and its sizes dropped first,
// which Close() itself does not do. Each failure after that goes through fail(), so no half-open
// document stays behind.
bool DjvuDocument::Open(const QString &path, QString *error) {
    Close();
    m_sizes.clear();
    m_ctx = ddjvu_context_create("tomesifter");
    if (!m_ctx)
        return fail(error, DjvuTexts::tr("cannot start the DjVu decoder"));
    m_doc = ddjvu_document_create_by_filename_utf8(m_ctx, path.toUtf8().constData(), 1);
    if (!m_doc)
        return fail(error, DjvuTexts::tr("cannot open the file"));
    // The decoder works in the background and reports by messages. Each pump(true) sleeps until
    // there is one, handles it, and the state is asked again; the other waiting loops here work
    // the same way.
    while (!ddjvu_document_decoding_done(m_doc))
        pump(true);
    if (ddjvu_document_decoding_error(m_doc))
        return fail(error, m_lastError);
    const int n = ddjvu_document_get_pagenum(m_doc);
    if (n <= 0)
        return fail(error, DjvuTexts::tr("no pages"));
    // An empty size marks a page not asked about yet; PageSize() fills it in on first use.
    m_sizes.assign(size_t(n), QSizeF());
    // A file cut short keeps its directory but loses its pages.
    ddjvu_pageinfo_t info;
    ddjvu_status_t r;
    // The status values are ordered: below DDJVU_JOB_OK the answer is still pending, from
    // DDJVU_JOB_FAILED up the job failed or was stopped.
    while ((r = ddjvu_document_get_pageinfo(m_doc, 0, &info)) < DDJVU_JOB_OK)
        pump(true);
    if (r >= DDJVU_JOB_FAILED)
        return fail(error, m_lastError.isEmpty() ? DjvuTexts::tr("the first page is missing") : m_lastError);
    return true;
}

QSizeF DjvuDocument::PageSize(int page) const {
    if (page < 0 || page >= PageCount() || !m_doc)
        return QSizeF();
    QSizeF &known = m_sizes[size_t(page)];
    if (known.isEmpty()) {
        ddjvu_pageinfo_t info;
        ddjvu_status_t r;
        while ((r = ddjvu_document_get_pageinfo(m_doc, page, &info)) < DDJVU_JOB_OK)
            pump(true);
        if (r >= DDJVU_JOB_FAILED || info.width <= 0 || info.height <= 0) {
            // A page that cannot be read gets 8.5 by 11 inches in points. Being non-empty, the
            // value is also remembered, so the decoder is not asked again.
            known = QSizeF(612, 792);
        } else {
            const double dpi = info.dpi > 0 ? info.dpi : 300;
            // Pixels to points, 72 to the inch: 2480 by 3508 pixels at 300 dpi give 595.2 by
            // 841.92, and an odd number of quarter turns swaps the two.
            known = QSizeF(info.width * 72.0 / dpi, info.height * 72.0 / dpi);
            if (info.rotation % 2)
                known.transpose();
        }
    }
    return known;
}

// Decodes the page first and asks target for memory only when that succeeded, so a broken page
// costs the caller no buffer. target learns whether rows are grey or RGB and sets the stride; a
// null pointer from it makes the result false.
bool DjvuDocument::Render(int page, const QSize &size, const Target &target) {
    if (!m_doc || page < 0 || page >= PageCount() || size.isEmpty())
        return false;
    ddjvu_page_t *p = ddjvu_page_create_by_pageno(m_doc, page);
    if (!p)
        return false;
    while (!ddjvu_page_decoding_done(p))
        pump(true);
    bool drawn = false;
    if (!ddjvu_page_decoding_error(p)) {
        // Black-and-white pages are drawn at one byte per pixel, all others at three.
        const bool grey = ddjvu_page_get_type(p) == DDJVU_PAGETYPE_BITONAL;
        qsizetype stride = 0;
        if (unsigned char *rows = target(grey, &stride)) {
            // The same rectangle serves as page and as visible part, so the whole page is scaled
            // to the size asked for.
            ddjvu_rect_t rect{0, 0, unsigned(size.width()), unsigned(size.height())};
            if (!ddjvu_page_render(p, DDJVU_RENDER_COLOR, &rect, &rect, format(grey),
                                   static_cast<unsigned long>(stride), reinterpret_cast<char *>(rows)))
                std::memset(rows, 0xff, size_t(stride) * size_t(size.height()));
            drawn = true;
        }
    }
    ddjvu_page_release(p);
    return drawn;
}

// Releases the document before the context it was made in. The pointers are cleared so that a
// second call does nothing and the methods that test m_doc refuse to work; m_sizes keeps its
// contents.
void DjvuDocument::Close() {
    for (ddjvu_format_t *f : {m_format, m_greyFormat})
        if (f)
            ddjvu_format_release(f);
    if (m_doc)
        ddjvu_document_release(m_doc);
    if (m_ctx)
        ddjvu_context_release(m_ctx);
    m_format = nullptr;
    m_greyFormat = nullptr;
    m_doc = nullptr;
    m_ctx = nullptr;
}

bool DjvuDocument::fail(QString *error, const QString &why) {
    // Copied before Close(), and always false afterwards, so Open() can return the call directly.
    if (error)
        *error = why;
    Close();
    return false;
}

ddjvu_format_t *DjvuDocument::format(bool grey) {
    // A reference to the member, so the format made below is kept for later pages until Close().
    ddjvu_format_t *&f = grey ? m_greyFormat : m_format;
    if (!f) {
        f = ddjvu_format_create(grey ? DDJVU_FORMAT_GREY8 : DDJVU_FORMAT_RGB24, 0, nullptr);
        // DjVuLibre counts rows and the y axis from the bottom by default; both are turned to run
        // from the top, as the target's rows do.
        ddjvu_format_set_row_order(f, 1);
        ddjvu_format_set_y_direction(f, 1);
    }
    return f;
}

// Handles the decoder's messages, waiting for one first when asked.
void DjvuDocument::pump(bool wait) const {
    if (wait)
        ddjvu_message_wait(m_ctx);
    while (const ddjvu_message_t *msg = ddjvu_message_peek(m_ctx)) {
        // Of several errors the last one stays. The text is copied because popping the message
        // frees it.
        if (msg->m_any.tag == DDJVU_ERROR && msg->m_error.message)
            m_lastError = QString::fromUtf8(msg->m_error.message);
        ddjvu_message_pop(m_ctx);
    }
}

namespace {
// The strings of a text zone and its children: a blank after a word, a line break
// after every larger zone.
void collectText(miniexp_t zone, QString &out) {
    if (miniexp_stringp(zone)) {
        out += QString::fromUtf8(miniexp_to_str(zone));
        return;
    }
    // Covers a page without text and a status symbol returned in place of text: neither adds
    // anything.
    if (!miniexp_consp(zone) || !miniexp_symbolp(miniexp_car(zone)))
        return;
    const char *type = miniexp_to_name(miniexp_car(zone));
    // (type x0 y0 x1 y1 children...)
    miniexp_t child = zone;
    // Steps over the type and four coordinates; a shorter list simply leaves no children.
    for (int k = 0; k < 5 && miniexp_consp(child); ++k)
        child = miniexp_cdr(child);
    for (; miniexp_consp(child); child = miniexp_cdr(child))
        collectText(miniexp_car(child), out);
    if (std::strcmp(type, "word") == 0 || std::strcmp(type, "char") == 0) {
        out += QLatin1Char(' ');
        return;
    }
    // A line with the words "Hello" and "world" has produced "Hello world " by now; the last blank
    // goes and a line break follows. The enclosing zones add a break each, so the text ends with
    // several.
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    out += QLatin1Char('\n');
}
}  // namespace

QString DjvuDocument::PageText(int page) {
    if (!m_doc || page < 0 || page >= PageCount())
        return QString();
    miniexp_t text;
    // miniexp_dummy means the text has not been decoded yet, unlike nil, which means there is
    // none.
    while ((text = ddjvu_document_get_pagetext(m_doc, page, "word")) == miniexp_dummy)
        pump(true);
    QString out;
    collectText(text, out);
    ddjvu_miniexp_release(m_doc, text);
    return out;
}

QString DjvuDocument::Metadata(const char *key) {
    if (!m_doc)
        return QString();
    const miniexp_t symbol = miniexp_symbol(key);
    auto from = [&](miniexp_t anno) {
        QString value;
        if (miniexp_consp(anno))
            if (const char *s = ddjvu_anno_get_metadata(anno, symbol))
                value = QString::fromUtf8(s);
        // Released only after the value was copied, since the string found lies inside the
        // annotation.
        ddjvu_miniexp_release(m_doc, anno);
        return value;
    };
    miniexp_t anno;
    while ((anno = ddjvu_document_get_anno(m_doc, 1)) == miniexp_dummy)
        pump(true);
    QString value = from(anno);
    // The document's own annotations come first; those of the first page are tried when they give
    // no value or an empty one.
    if (value.isEmpty() && PageCount() > 0) {
        while ((anno = ddjvu_document_get_pageanno(m_doc, 0)) == miniexp_dummy)
            pump(true);
        value = from(anno);
    }
    return value;
}

namespace {
// The words of a zone and its children with their boxes in the page's pixels (from
// its bottom left); a zone that holds a string of its own counts as a word. A new line
// begins with every zone that holds words directly.
struct WordWalk {
    const DjvuDocument::AddWord &add;
    double width, height;
    int rotation;  // the page's own, in quarter turns counter-clockwise
    // Raised before a line's first word is placed, so numbering starts at 0.
    int line = -1;
    bool lineHasWords = false;

    void place(const QString &text, int x0, int y0, int x1, int y1) {
        // From the bottom-left pixel frame to fractions from the top left.
        double l = x0 / width, r = x1 / width, t = 1 - y1 / height, b = 1 - y0 / height;
        // One turn takes left 0.1, top 0.1, right 0.3, bottom 0.2 to left 0.1, top 0.7, right 0.2,
        // bottom 0.9. Top comes from the old right edge, which keeps it above the bottom. All four
        // are computed before any is replaced.
        for (int k = 0; k < rotation; ++k) {
            // A quarter turn counter-clockwise: (x, y) goes to (y, 1 - x).
            const double nl = t, nr = b, nt = 1 - r, nb = 1 - l;
            l = nl; r = nr; t = nt; b = nb;
        }
        add(text, l, t, r, b, line);
    }
    void walk(miniexp_t zone) {
        if (!miniexp_consp(zone) || !miniexp_symbolp(miniexp_car(zone)))
            return;
        int box[4] = {0, 0, 0, 0};
        miniexp_t child = miniexp_cdr(zone);
        // A missing or non-numeric coordinate becomes 0.
        for (int k = 0; k < 4 && miniexp_consp(child); ++k, child = miniexp_cdr(child))
            box[k] = miniexp_numberp(miniexp_car(child)) ? miniexp_to_int(miniexp_car(child)) : 0;
        bool opened = false;
        for (; miniexp_consp(child); child = miniexp_cdr(child)) {
            const miniexp_t c = miniexp_car(child);
            if (miniexp_stringp(c)) {
                const QString text = QString::fromUtf8(miniexp_to_str(c)).trimmed();
                if (text.isEmpty())
                    continue;
                // Outside a "line" zone, the first non-blank string of a zone opens a line and its
                // other strings share it. Two word zones directly under a paragraph thus get two
                // numbers, while under a "line" they share one.
                if (!opened && !inLine) {
                    ++line;
                    opened = true;
                }
                place(text, box[0], box[1], box[2], box[3]);
            } else {
                // An atom that is no string has no type and gets ""; walk() then returns at once.
                const char *type = miniexp_symbolp(miniexp_car(c)) ? miniexp_to_name(miniexp_car(c)) : "";
                const bool isLine = std::strcmp(type, "line") == 0;
                const bool wasInLine = inLine;
                if (isLine) {
                    // Raised even if the line turns out to hold no words, so the numbers given to
                    // add() may have gaps.
                    ++line;
                    inLine = true;
                }
                walk(c);
                inLine = wasInLine;
            }
        }
    }
    // True while inside a "line" zone at any depth; walk() restores the old value after each
    // child.
    bool inLine = false;
};
}  // namespace

bool DjvuDocument::PageWords(int page, const AddWord &add) {
    if (!m_doc || page < 0 || page >= PageCount())
        return false;
    ddjvu_pageinfo_t info;
    ddjvu_status_t r;
    while ((r = ddjvu_document_get_pageinfo(m_doc, page, &info)) < DDJVU_JOB_OK)
        pump(true);
    // The sizes are divisors in place(), so a page without them gives no words.
    if (r >= DDJVU_JOB_FAILED || info.width <= 0 || info.height <= 0)
        return false;
    miniexp_t text;
    while ((text = ddjvu_document_get_pagetext(m_doc, page, "word")) == miniexp_dummy)
        pump(true);
    bool any = false;
    // Notes that a word arrived while passing it on. WordWalk keeps a reference to this wrapper,
    // so it must live until the walk is over.
    const AddWord counting = [&](const QString &t, double x0, double y0, double x1, double y1, int line) {
        any = true;
        add(t, x0, y0, x1, y1, line);
    };
    // Brings the rotation into 0 to 3, negative values too: -1 becomes 3, and 5 becomes 1.
    WordWalk walk{counting, double(info.width), double(info.height), ((info.rotation % 4) + 4) % 4};
    walk.walk(text);
    ddjvu_miniexp_release(m_doc, text);
    return any;
}
