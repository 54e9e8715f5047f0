#pragma once
// What filing a document into a book folder needs of the main window (FilingView).
#include "browse/ShownDocument.h"
#include "newbook/FilingDefaults.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings a filing follows, read from the Options tab when the filing starts.
struct FilingSettings {
    bool findRazd = FilingDefaults::findRazd;  // the separator rule is on
    QString razdel;         // the separator
    double porog = FilingDefaults::porog;      // the fuzzy-search threshold, 0..1
    QString fileBookmarks;  // the bookmarks file
    int speedHeight = 0;    // the main window's height, by which the New-book dialog sizes itself
    bool proposals = FilingDefaults::proposals;  // the dialog lists the names proposed for the document
};

// The main window as filing sees it: the current document, the settings and the
// release of the document by the viewer.
class FilingView {
public:
    virtual ~FilingView() = default;

    // The document list's current document (IsNone() when there is none).
    virtual ShownDocument CurrentDocument() const = 0;
    virtual FilingSettings Settings() const = 0;
    // Asked once the user has confirmed: false when a copy already in the library
    // was found and the user does not want the document filed.
    virtual bool ConfirmFiling(const QString &path) = 0;
    // Makes the viewer let go of the current document; false when it could not, and
    // nothing may move.
    virtual bool ReleaseDocument() = 0;
};
