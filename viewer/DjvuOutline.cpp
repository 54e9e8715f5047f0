// A DjVu document's outline (its "bookmarks"), with DjVuLibre alone.
#include "viewer/DjvuDocument.h"
#include "viewer/DocumentOutline.h"

#include <libdjvu/ddjvuapi.h>
#include <libdjvu/miniexp.h>

namespace {
// The page a link leads to: "#12" is the twelfth page, "#name" the page of that file
// (by its id, name or title); -1 for any other.
int linkedPage(ddjvu_document_t *doc, int pages, const char *link) {
    if (!link || link[0] != '#')
        return -1;
    const QString target = QString::fromUtf8(link + 1);
    bool number = false;
    const int n = target.toInt(&number);
    // toInt also accepts a sign, so "#+3" parses as a number; signed targets go on to the search
    // by name instead. An unsigned number is settled here: "#12" gives 11 in a book of 12 pages or
    // more and -1 in a shorter one, even if a file is named "12".
    if (number && !target.startsWith(QLatin1Char('+')) && !target.startsWith(QLatin1Char('-')))
        return n >= 1 && n <= pages ? n - 1 : -1;
    const QByteArray wanted = target.toUtf8();
    for (int i = 0, files = ddjvu_document_get_filenum(doc); i < files; ++i) {
        ddjvu_fileinfo_t info;
        // Only files of type 'P' are pages; the others have no page to lead to.
        if (ddjvu_document_get_fileinfo(doc, i, &info) != DDJVU_JOB_OK || info.type != 'P')
            continue;
        for (const char *s : {info.id, info.name, info.title})
            if (s && wanted == s)
                return info.pageno;
    }
    return -1;
}

// (title link child...) and its children, in order.
void collect(ddjvu_document_t *doc, int pages, miniexp_t entries, int level, Outline *outline) {
    for (; miniexp_consp(entries); entries = miniexp_cdr(entries)) {
        const miniexp_t entry = miniexp_car(entries);
        // An entry without a title string is dropped along with its children, and the walk goes on
        // with its next sibling.
        if (!miniexp_consp(entry) || !miniexp_stringp(miniexp_car(entry)))
            continue;
        OutlineEntry e;
        e.title = QString::fromUtf8(miniexp_to_str(miniexp_car(entry))).simplified();
        e.level = level;
        const miniexp_t link = miniexp_cadr(entry);
        // An entry without a link string keeps its place in the outline with page -1, so a heading
        // that leads nowhere still holds its children.
        e.page = miniexp_stringp(link) ? linkedPage(doc, pages, miniexp_to_str(link)) : -1;
        outline->append(e);
        // The parent is appended before its children, so the flat list reads top to bottom and the
        // level alone carries the nesting: 0, then 1 for its children, then 0 for the next top
        // entry.
        collect(doc, pages, miniexp_cddr(entry), level + 1, outline);
    }
}
}  // namespace

Outline DjvuDocument::ReadOutline() {
    Outline outline;
    if (!m_doc)
        return outline;
    miniexp_t exp;
    // The dummy value means that the outline is not decoded yet, so wait for the decoder's
    // messages and ask again.
    while ((exp = ddjvu_document_get_outline(m_doc)) == miniexp_dummy)
        pump(true);
    // (bookmarks entry...)
    if (miniexp_consp(exp) && miniexp_car(exp) == miniexp_symbol("bookmarks"))
        collect(m_doc, PageCount(), miniexp_cdr(exp), 0, &outline);
    // The expression stays held for the document until released; collect has already copied its
    // strings, so nothing in the outline points into it.
    ddjvu_miniexp_release(m_doc, exp);
    return outline;
}

namespace {
bool ReadDjvuOutline(const QString &path, Outline *outline, QString *error) {
    DjvuDocument doc;
    // The caller's outline is left untouched when the file cannot be opened; a document without
    // bookmarks still succeeds, with an empty one.
    if (!doc.Open(path, error))
        return false;
    *outline = doc.ReadOutline();
    return true;
}
}  // namespace

TOME_OUTLINE_READER(djvu, ReadDjvuOutline);
