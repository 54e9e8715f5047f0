#pragma once
// Release and delete of the shown document, and the Restore tab's commands.
#include "fileops/RestoreList.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class ReleaseView;
struct MoveFailure;

// Lets the viewer go of the shown document before it moves; moves the document to the
// holding folder with the restore journal written ahead; and on the Restore tab shows
// a journal line's paths, moves a document back, opens it, or clears the journal.
class ReleaseController : public QObject {
    Q_OBJECT
public:
    explicit ReleaseController(ReleaseView &view, QObject *parent = nullptr);

    // The restore journal's lines, which the Restore tab shows and filing adds to too.
    RestoreList &Journal() { return m_journal; }

    // Writes the placeholder file, shows it in the viewer and waits (taking no input)
    // until the viewer has let go of the document, at least the delay, at most a bound.
    // False, the error shown, when the placeholder cannot be written.
    bool ReleaseDocument();
    // Moves the selected document to the holding folder, journaled ahead, with its
    // side files gone. Does nothing after a release that failed, without a document or
    // with no holding folder set, and says so when the holding folder is not there; when
    // it stops after the release, the document is to be shown again (documentKept).
    void DeleteCurrentDocument();

    // The Restore tab: shows the chosen line's paths; moves the document back from To
    // to From; opens the file at To; empties the list and the journal file.
    void ShowJournalLine();
    void Restore();
    void ViewHeld();
    void ClearJournal();

Q_SIGNALS:
    // A document moved from one path to another (a delete or a restore).
    void documentMoved(const QString &from, const QString &to);
    // The document at this row of the list left the documents folder.
    void documentRemoved(int row);
    // The viewer let go of the document, but the delete stopped and the document stays
    // in the documents folder: it is to be shown again.
    void documentKept();

private:
    // A move that failed: its journal line withdrawn (kept when the document reached
    // its target all the same), the failure shown.
    void notMoved(const QString &path, const QByteArray &line, const MoveFailure &failure);
    // The delete proper; true when the document left the documents folder.
    bool deleteCurrent();

    ReleaseView &m_view;
    RestoreList m_journal;
    bool m_releaseFailed = false;
    bool m_released = false;  // the viewer let go of the document, and no delete has followed
    // The paths of the line the Restore tab shows, by their bytes; whether they are
    // only pieces of a line whose paths hold ";" and cannot be told apart by the files
    // (Restore then refuses); and the line's marker (a filing's restore takes away the
    // book folder the filing made, once it is empty).
    QByteArray m_from, m_to;
    bool m_inPieces = false;
    QString m_marker;
};
