#pragma once
// The current document of the document list, as every command that acts on it sees it.
#include <QByteArray>
#include <QString>

// The document at a row of the document list: its entry, its path by the file
// system's exact bytes and the text path that opens it. Made only by Of(), so that
// the viewer, filing, release, the name sources and the duplicate check all speak of
// the very same file.
struct ShownDocument {
    int row = -1;           // its row in the document list; -1: there is none
    QString entry;          // the list's entry as shown ("/sub/book.pdf")
    QByteArray entryBytes;  // that entry by the file system's bytes
    QByteArray path;        // the documents folder's and the entry's bytes: the full path
    QString shownPath;      // the documents folder as shown and the entry: what messages show
    // A text path that opens the very file: the path itself when its bytes are UTF-8,
    // else a link to it (NativeNames::TextPath). The viewer, the name sources and the
    // duplicate check know the document by it.
    QString openPath;

    bool IsNone() const { return row < 0; }

    // The document at row, listed as entry below the documents folder (a path text,
    // NativeNames::PathText); entryBytes are the entry's own bytes, empty when they are
    // the entry's UTF-8.
    static ShownDocument Of(int row, const QString &folder, const QString &entry, const QByteArray &entryBytes);
};
