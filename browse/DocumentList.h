#pragma once
// The document list: the entries of the documents folder that the scan found.
#include "browse/UnitFindFiles.h"
#include "platform/LineList.h"

// Entries below the documents folder ("/sub/book.pdf"), in the scan's order, each by
// its text and, where the text does not say them, its bytes. LBFiles shows it.
class DocumentList : public LineList {
public:
    using LineList::LineList;
    void SetEntries(const QList<DocumentEntry> &entries) {
        QList<Line> lines;
        lines.reserve(entries.size());
        for (const DocumentEntry &e : entries)
            lines.append(Line{e.text, e.bytes});
        Reset(std::move(lines));
    }
};
