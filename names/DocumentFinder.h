#pragma once
// Reads the shown document's ISBNs and own title on a thread of its own, once the
// viewer has painted the document's first pages, so that finding never holds them up.
#include "names/DocumentNames.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class DocumentViewer;
class QTimer;

class DocumentFinder : public QObject {
    Q_OBJECT
public:
    // Finding starts this long after the viewer shows the document's first pages, so
    // that paging quickly through documents reads none of those passed by.
    static constexpr int kSettleMs = 200;
    // ... or this long after Find when the viewer never gets there.
    static constexpr int kLatestMs = 3000;

    explicit DocumentFinder(DocumentViewer *viewer, QObject *parent = nullptr);
    ~DocumentFinder() override;

    // Forgets the findings of the document before and finds those of path; the newest
    // call wins, a finding still running for another document is stopped.
    void Find(const QString &path);
    // Stops finding and forgets the document.
    void Cancel();

    QString Path() const { return m_path; }
    // Whether the findings of Path() have arrived.
    bool Done() const { return m_done; }
    const DocumentFindings &Findings() const { return m_findings; }

Q_SIGNALS:
    // The findings of Path() have arrived (on the window's thread).
    void found();

private:
    void start();
    void work();
    void deliver(quint64 generation, const DocumentFindings &findings);

    DocumentViewer *m_viewer;
    QTimer *m_timer;
    QString m_path;
    bool m_done = false;
    DocumentFindings m_findings;

    // Shared with the worker thread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QString m_job;
    quint64 m_jobGeneration = 0;
    bool m_quit = false;
    std::atomic<quint64> m_generation{0};
    std::thread m_thread;
};
