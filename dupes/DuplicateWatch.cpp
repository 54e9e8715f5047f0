// The duplicate check's thread: moves applied, indexes refreshed, the newest document checked.
#include "dupes/DuplicateWatch.h"

#include "dupes/DuplicateFinder.h"
#include "platform/NativeNames.h"

#include <QThread>

#include <atomic>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Learned hashes are written out at most this often (and at the end).
constexpr qint64 kSaveEveryNs = 60'000'000'000LL;

// Reading for the index waits behind every other reader of the disk.
void idleDiskPriority() {
#ifdef SYS_ioprio_set
    constexpr int kWhoProcess = 1, kClassIdle = 3, kClassShift = 13;
    ::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassIdle << kClassShift);
#endif
}

QByteArray keyOf(const QString &folder) { return DuplicateFinder::TreeKey(folder); }

bool inside(const QByteArray &path, const QByteArray &folder) {
    return path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == '/';
}
}  // namespace

DuplicateReport ClassifyDuplicates(const QString &document, const QList<QByteArray> &paths,
                                   const QStringList &roots, const QString &documentsFolder) {
    DuplicateReport r;
    r.document = document;
    r.ok = true;
    const QByteArray docs = documentsFolder.trimmed().isEmpty() ? QByteArray() : keyOf(documentsFolder);
    QList<QByteArray> rootKeys;
    for (const QString &root : roots)
        if (!root.trimmed().isEmpty())
            rootKeys << keyOf(root);
    for (const QByteArray &p : paths) {
        QByteArray best;
        bool found = false;
        for (const QByteArray &k : rootKeys)
            if (inside(p, k) && (!found || k.size() > best.size())) {
                best = k;
                found = true;
            }
        const bool inInbox = !documentsFolder.trimmed().isEmpty() && inside(p, docs) &&
                             (!found || docs.size() > best.size());
        const QByteArray base = inInbox ? docs : best;
        const QString shown = NativeNames::Display(p.mid(base.size() + 1));
        if (inInbox) {
            r.inbox << NativeNames::PathText(p);
            r.inboxShown << shown;
        } else if (found) {
            r.library << NativeNames::PathText(p);
            r.libraryShown << shown;
        }
    }
    return r;
}

// Requests reach the thread as queued calls, in the order they were made, so a move
// is in the index before any check asked for after it. Nothing is shared with the
// window's thread but a counter: a thread of the lowest priority never holds a lock
// the window could wait for.
class DuplicateWatch::Worker : public QObject {
public:
    Worker(DuplicateWatch *watch, const QString &cache) : m_watch(watch), m_finder(cache) {}

    struct Request {
        QString document;  // empty: only index
        QStringList roots;
        QString documentsFolder;
    };

    void request(const Request &r) {
        const quint64 generation = ++m_latest;
        QMetaObject::invokeMethod(this, [this, r, generation] { work(r, generation); }, Qt::QueuedConnection);
    }
    void moved(const QString &from, const QString &to) {
        QMetaObject::invokeMethod(this, [this, from, to] {
            if (!m_cancel)
                m_finder.Moved(from, to);
        }, Qt::QueuedConnection);
    }

    // Cancels the step in progress; the thread is ended by the caller.
    void stop() { m_cancel = true; }
    // Once the thread has ended: what was learned is written out.
    void save() { m_finder.Save(); }

private:
    // A newer request has been made: this one is not worth finishing.
    bool superseded(quint64 generation) const { return generation != m_latest.load(); }

    void work(const Request &request, quint64 generation) {
        if (m_cancel || superseded(generation))
            return;
        QStringList trees = request.roots;
        if (!request.documentsFolder.trimmed().isEmpty())
            trees << request.documentsFolder;
        m_finder.SetTrees(trees);
        if (!m_finder.Refresh(request.document.isEmpty() ? 0 : RefreshAfterMs, &m_cancel))
            return;
        if (request.document.isEmpty()) {
            m_finder.Save();
            m_savedAt = NowNs();
            return;
        }
        const DuplicateCheck check = m_finder.Check(request.document, &m_cancel);
        if (m_cancel)
            return;
        DuplicateReport report;
        // Every empty file equals every other: nothing worth a word.
        if (check.ok && check.documentStamp.size > 0)
            report = ClassifyDuplicates(request.document, check.duplicates, request.roots,
                                        request.documentsFolder);
        report.document = request.document;
        QMetaObject::invokeMethod(m_watch, [w = m_watch, report] { Q_EMIT w->checked(report); },
                                  Qt::QueuedConnection);
        // What the check learned waits behind a newer request.
        if (!superseded(generation))
            m_finder.LearnHashes(check, &m_cancel);
        if (NowNs() - m_savedAt > kSaveEveryNs) {
            m_finder.Save();
            m_savedAt = NowNs();
        }
    }

    DuplicateWatch *m_watch;
    DuplicateFinder m_finder;
    std::atomic_bool m_cancel{false};
    std::atomic<quint64> m_latest{0};
    qint64 m_savedAt = 0;
};

DuplicateWatch::DuplicateWatch(const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_worker(new Worker(this, cacheFolder)), m_thread(new QThread) {
    m_thread->setObjectName(QStringLiteral("DuplicateWatch"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_thread, [] { idleDiskPriority(); }, Qt::DirectConnection);
    m_thread->start(QThread::IdlePriority);
}

DuplicateWatch::~DuplicateWatch() {
    m_worker->stop();
    m_thread->quit();
    m_thread->wait();
    m_worker->save();
    delete m_worker;
    delete m_thread;
}

void DuplicateWatch::Prepare(const QStringList &roots, const QString &documentsFolder) {
    m_worker->request(Worker::Request{QString(), roots, documentsFolder});
}

void DuplicateWatch::Check(const QString &document, const QStringList &roots, const QString &documentsFolder) {
    m_worker->request(Worker::Request{document, roots, documentsFolder});
}

void DuplicateWatch::Moved(const QString &from, const QString &to) { m_worker->moved(from, to); }
