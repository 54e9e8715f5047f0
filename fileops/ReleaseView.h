#pragma once
// What the release controller reads from and shows on the main window.
#include "browse/ShownDocument.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QWidget;

// The main window as release, delete and the Restore tab see it. The Restore tab's
// list shows the controller's journal.
class ReleaseView {
public:
    virtual ~ReleaseView() = default;

    // The document list's current document (IsNone() when there is none).
    virtual ShownDocument CurrentDocument() const = 0;

    // The Options tab: the holding folder (a path text, NativeNames::PathText) and the
    // wait before a document is moved.
    virtual QString HoldingFolder() const = 0;
    virtual int ReleaseDelay() const = 0;  // milliseconds

    // The viewer, and the window's input held off while the handle lives.
    virtual void StopViewer() = 0;
    virtual void NavigateViewer(const QString &address) = 0;
    virtual int ViewerReadyState() const = 0;
    virtual std::shared_ptr<void> HoldInput() = 0;
    // The window a long move shows its progress over.
    virtual QWidget *DialogParent() = 0;

    // The Restore tab: the chosen line (-1 for none), and the two paths of the chosen
    // line, each told there as a file or not.
    virtual int CurrentJournalRow() const = 0;
    virtual void ShowRestorePaths(const QString &from, bool fromIsFile, const QString &to, bool toIsFile) = 0;
};
