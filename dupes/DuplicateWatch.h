// The duplicate check in the background: the trees indexed and documents checked on a thread of its own.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QThread;

// What a check found. Paths are full path texts (NativeNames::PathText); the shown
// forms are relative to the root folder (or the documents folder) that holds them.
struct DuplicateReport {
    QString document;
    bool ok = false;  // the document was read and compared
    QStringList library, libraryShown;
    QStringList inbox, inboxShown;
};

// Owns the index of the library's root folders and of the documents folder. Work runs
// on a thread of low priority; the caller's thread never waits for it, except for
// the end of a step when the watch is destroyed.
class DuplicateWatch : public QObject {
    Q_OBJECT
public:
    // cacheFolder: where the indexes are kept between runs ("" keeps them in memory only).
    explicit DuplicateWatch(const QString &cacheFolder, QObject *parent = nullptr);
    ~DuplicateWatch() override;

    // Starts indexing the folders (path texts, NativeNames::PathText).
    void Prepare(const QStringList &roots, const QString &documentsFolder);
    // Checks the document; a newer request replaces one not yet begun. The indexes
    // are refreshed first when older than RefreshAfterMs.
    void Check(const QString &document, const QStringList &roots, const QString &documentsFolder);
    // A file the program moved; applied before any later check.
    void Moved(const QString &from, const QString &to);

    static constexpr qint64 RefreshAfterMs = 10000;

Q_SIGNALS:
    void checked(const DuplicateReport &report);

private:
    class Worker;
    Worker *m_worker;
    QThread *m_thread;
};

// Sorts what a check found into the library and the documents folder: a path belongs
// to the innermost folder that holds it.
DuplicateReport ClassifyDuplicates(const QString &document, const QList<QByteArray> &paths,
                                   const QStringList &roots, const QString &documentsFolder);
