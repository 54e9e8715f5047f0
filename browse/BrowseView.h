#pragma once
// What the browse controller reads from and shows on the main window.
#include "browse/UnitFindFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QWidget;

// The main window as the document list's commands see it: the list's selection, the
// title, the viewer and the list's panel. Rows are those of the document list, which
// the window shows.
class BrowseView {
public:
    virtual ~BrowseView() = default;

    // The scan's settings as the Options tab has them.
    virtual ScanRequest ScanSettings() const = 0;
    // The selected row, -1 for none.
    virtual int CurrentRow() const = 0;
    // Selects the row; a row outside the list leaves none selected.
    virtual void SelectDocument(int row) = 0;
    // The documents folder, a path text (NativeNames::PathText): the entries lie below it.
    virtual QString DocumentsFolder() const = 0;

    virtual void SetTitle(const QString &title) = 0;
    virtual void StopViewer() = 0;
    virtual void NavigateViewer(const QString &address) = 0;
    // Empties the strip's drop box (text and hint).
    virtual void ClearDropText() = 0;

    // The list's panel: hidden by the user or not; the keyboard goes to the list
    // only while it is on screen.
    virtual bool ListHidden() const = 0;
    virtual void SetListHidden(bool hidden) = 0;
    virtual void FocusList() = 0;

    // The parent of the boxes the commands show.
    virtual QWidget *DialogParent() = 0;
};
