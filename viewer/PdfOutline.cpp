// A PDF's bookmarks through Qt PDF, which tells the page and place of each.
#include "viewer/DocumentOutline.h"

#include <QPdfBookmarkModel>
#include <QPdfDocument>

namespace {
// Walks the tree depth first: an entry is appended before its children, so the outline becomes one
// flat list in which only the level tells the nesting.
void collect(const QPdfBookmarkModel &model, const QModelIndex &parent, Outline *outline) {
    using Role = QPdfBookmarkModel::Role;
    for (int row = 0, n = model.rowCount(parent); row < n; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        OutlineEntry e;
        e.title = model.data(index, int(Role::Title)).toString().simplified();
        e.level = model.data(index, int(Role::Level)).toInt();
        e.page = model.data(index, int(Role::Page)).toInt();
        const QPointF at = model.data(index, int(Role::Location)).toPointF();
        // A place at or above the top edge leaves y as OutlineEntry sets it.
        if (at.y() > 0)
            e.y = at.y();
        outline->append(e);
        collect(model, index, outline);
    }
}

bool ReadPdfOutline(const QString &path, Outline *outline, QString *error) {
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None) {
        *error = QStringLiteral("not a readable PDF");
        return false;
    }
    QPdfBookmarkModel model;
    model.setDocument(&doc);
    // The invalid index stands for the model's root, so the walk starts at the top-level
    // bookmarks.
    collect(model, QModelIndex(), outline);
    // Pages count from 0: in a document of 10 pages, 9 stays and 10 becomes -1.
    for (OutlineEntry &e : *outline)
        if (e.page >= doc.pageCount())
            e.page = -1;
    return true;
}
}  // namespace

TOME_OUTLINE_READER(pdf, ReadPdfOutline);
