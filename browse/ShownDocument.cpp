// The current document of the document list: its entry and its paths.
#include "browse/ShownDocument.h"

#include "platform/NativeNames.h"

ShownDocument ShownDocument::Of(int row, const QString &folder, const QString &entry, const QByteArray &entryBytes) {
    ShownDocument d;
    d.row = row;
    d.entry = entry;
    d.entryBytes = entryBytes.isEmpty() ? entry.toUtf8() : entryBytes;
    d.path = NativeNames::PathBytes(folder) + d.entryBytes;
    d.shownPath = NativeNames::Shown(folder) + entry;
    d.openPath = NativeNames::TextPath(d.path);
    return d;
}
