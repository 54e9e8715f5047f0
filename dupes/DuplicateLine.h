// The line beside the viewer's page counter that names a copy already in the library, and the filing question.
#pragma once
#include "dupes/DuplicateWatch.h"

#include <QLabel>
#include <QTimer>

class DocumentViewer;

// "Уже в библиотеке: <path below its root>" (the first of several, with their count);
// a copy elsewhere in the documents folder is named the same way. A click opens the
// copy's folder. The check of a document starts once its first page is up.
class DuplicateLine : public QLabel {
    Q_OBJECT
public:
    // Places itself on the viewer's counter line.
    explicit DuplicateLine(DocumentViewer *viewer);
    ~DuplicateLine() override;

    // Where the indexes are kept: TOMESIFTER_CACHE when set, else the per-user cache folder.
    static QString CacheFolder();

    // Starts indexing the library's root folders and the documents folder.
    void Prepare(const QStringList &roots, const QString &documentsFolder);
    // A document is being shown: the line empties and the document is checked.
    void DocumentShown(const QString &path, const QStringList &roots, const QString &documentsFolder);
    // A file the program moved (filed, deleted, restored).
    void Moved(const QString &from, const QString &to);
    // Asked once the user has confirmed filing the document: a document the line
    // names as already in the library is filed only when the user says so (Enter: no).
    bool ConfirmFiling(const QString &path, QWidget *parent);

    // The whole text of the line (the label may show it shortened).
    QString Text() const { return m_text; }

Q_SIGNALS:
    // A check's report for the document shown has arrived.
    void reported();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void send();
    void report(const DuplicateReport &r);
    void showText(const QString &text);

    DocumentViewer *m_viewer;
    DuplicateWatch *m_watch;
    QTimer m_fallback;
    QString m_shown;    // the document shown
    QString m_pending;  // shown, not yet sent for checking
    QStringList m_roots;
    QString m_documents;
    DuplicateReport m_report;
    QString m_text;
};
