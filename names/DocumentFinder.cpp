// The shown document's ISBNs and own title, read on a thread of their own.
#include "names/DocumentFinder.h"

#include "viewer/DocumentFormats.h"
#include "viewer/DocumentText.h"
#include "viewer/DocumentViewer.h"

#include <QTimer>

// Waits on a timer, then reads one document on a worker thread and hands the findings back to this
// object's thread. Find and Cancel raise a generation number; a job carries the number it was
// started under, and a mismatch stops the reading or drops its result. The mutex guards the
// one-job slot and the quit flag.
DocumentFinder::DocumentFinder(DocumentViewer *viewer, QObject *parent)
    : QObject(parent), m_viewer(viewer), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { start(); });
    // The document's first pages are on screen: finding may begin once they have
    // been painted and the user has stayed on the document for a moment.
    connect(m_viewer, &DocumentViewer::readyStateChanged, this, [this](int state) {
        // Only a pending long wait is shortened: a repeated signal does not begin the 200 ms
        // again, nor restart a timer that has fired.
        if (state == 4 && !m_path.isEmpty() && m_viewer->CurrentPath() == m_path && m_timer->isActive() &&
            m_timer->interval() != kSettleMs)
            m_timer->start(kSettleMs);
    });
    m_thread = std::thread([this] { work(); });
}

DocumentFinder::~DocumentFinder() {
    {
        // Without the lock the worker could test the flag, miss the wake-up and sleep on while
        // join waits.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        ++m_generation;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DocumentFinder::Find(const QString &path) {
    Cancel();
    m_path = path;
    const bool shown = m_viewer->ReadyState() == 4 && m_viewer->CurrentPath() == path;
    m_timer->start(shown ? kSettleMs : kLatestMs);
}

void DocumentFinder::Cancel() {
    ++m_generation;
    m_timer->stop();
    m_path.clear();
    m_done = false;
    m_findings = DocumentFindings();
}

void DocumentFinder::start() {
    if (m_path.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One slot: a newer path replaces one the worker has not taken yet.
        m_job = m_path;
        m_jobGeneration = m_generation;
    }
    m_wake.notify_all();
}

void DocumentFinder::work() {
    for (;;) {
        QString path;
        quint64 generation = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_job.isEmpty(); });
            if (m_quit)
                return;
            // The swap empties the slot, so the next wait sleeps until start fills it.
            path.swap(m_job);
            generation = m_jobGeneration;
        }
        auto cancelled = [this, generation] { return m_generation != generation; };
        std::unique_ptr<DocumentText> text;
        QString error;  // a document that cannot be read has its name and side file still
        const DocumentFormat *format = FindDocumentFormat(path);
        if (format && format->textModule)
            text = OpenDocumentText(*format, path, &error);
        const DocumentFindings findings = FindInDocument(path, text.get(), cancelled);
        text.reset();
        if (cancelled())
            continue;
        QMetaObject::invokeMethod(
            this, [this, generation, findings] { deliver(generation, findings); }, Qt::QueuedConnection);
    }
}

void DocumentFinder::deliver(quint64 generation, const DocumentFindings &findings) {
    // Find or Cancel may run after the result was queued: one of generation 1 arriving at
    // generation 2 is dropped.
    if (generation != m_generation || m_path.isEmpty())
        return;
    m_findings = findings;
    m_done = true;
    Q_EMIT found();
}
