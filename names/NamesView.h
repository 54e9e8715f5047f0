#pragma once
// What the name sources need of the main window (NamesView).
#include "browse/ShownDocument.h"

#include <QString>

class BusyProgress;
class QAbstractItemModel;

// The main window as the name sources see it: the shown document, the strip's ISBN and
// use-name buttons, the drop box, and the ISBN tab.
class NamesView {
public:
    virtual ~NamesView() = default;

    // The document list's current document (IsNone() when there is none); the
    // document finder knows it by its openPath.
    virtual ShownDocument CurrentDocument() const = 0;

    // The strip's ISBN button: its hint, and whether it is drawn as having found ISBNs.
    virtual void ShowIsbnButton(const QString &hint, bool found) = 0;
    // The button that uses a name suggestion.
    virtual void EnableUseName(bool enabled) = 0;
    // The drop box; its hint shows the whole text.
    virtual QString DropBoxText() const = 0;
    virtual void SetDropBoxText(const QString &text) = 0;

    // The ISBN tab: the database file, the load's log line (a short text beside the
    // load button; its hint tells more, when there is more), the search expression,
    // the found records and the search button.
    virtual QString IsbnFileName() const = 0;
    virtual void SetIsbnFileName(const QString &path) = 0;
    virtual void ShowLoadLog(const QString &text, const QString &more) = 0;
    virtual QString SearchExpression() const = 0;
    // The list of the records found, given once: it shows that model's rows.
    virtual void ShowFound(QAbstractItemModel *found) = 0;
    virtual void SetSearchCaption(const QString &caption) = 0;
    virtual void EnableSearch(bool enabled) = 0;
    // The tab's progress rows, a bar and "Отмена" each: the load's, beside the log line
    // that is its caption, and the search's, beside the search button.
    virtual BusyProgress *IsbnLoadProgress() = 0;
    virtual BusyProgress *IsbnSearchProgress() = 0;
};
