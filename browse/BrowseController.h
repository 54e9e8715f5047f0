#pragma once
// The document list's commands: scan, show, next/previous, go-to, open elsewhere.
#include "browse/DocumentList.h"
#include "browse/ShownDocument.h"

#include <QObject>
#include <QPointer>
#include <QString>

class BrowseView;
class TFormGoToDoc;

// Scans the documents folder into the list, shows the selected document (title,
// viewer) and moves through the list. It remembers the row last shown, which the
// refresh returns to and the settings keep between runs.
class BrowseController : public QObject {
    Q_OBJECT
public:
    explicit BrowseController(BrowseView &view, QObject *parent = nullptr);

    // The go-to dialog the go-to command asks.
    void SetGoToDialog(TFormGoToDoc *dialog);

    // The document list, which the window shows.
    DocumentList &Documents() { return m_documents; }
    const DocumentList &Documents() const { return m_documents; }
    // The selected document, the one every command acts on (IsNone() when none is).
    ShownDocument Current() const;

    // The row last shown (-1 for none), kept in the settings.
    int LastViewFile = 0;

    // Fills the list from the documents folder; nothing is selected or shown. A scan
    // that runs long shows its progress over the window and can be cancelled: the list
    // then stays as it was, and the result is false.
    bool Rescan();
    // Rescans and shows the row last shown again when it is still in the list.
    void Refresh();
    // Shows the selected document: the title names it, its number, the list's length
    // and its size, and the viewer opens it. A listed file that is gone leaves only
    // the plain title (the viewer stopped).
    void ShowCurrent();
    // Selects the next (previous) entry, if there is one, and shows the selected one.
    void Next();
    void Prev();
    // Asks the go-to dialog for a number and shows that entry; a number outside the
    // list selects nothing.
    void GoTo();
    // Opens the selected document with the desktop's application for it.
    void OpenElsewhere();
    // Hides the list's panel, or shows it again.
    void ToggleList();
    // The document at row left the folder: its entry goes, the entry that takes its
    // place (or the new last) is shown and the list gets the keyboard.
    void DropDocument(int row);

Q_SIGNALS:
    // A document is about to be shown (also one that turns out to be gone).
    void documentChosen(const ShownDocument &document);
    // The document is shown.
    void documentShown(const ShownDocument &document);

private:
    BrowseView &m_view;
    DocumentList m_documents;
    QPointer<TFormGoToDoc> m_goTo;
};
