#pragma once
// The ISBNs of scanned documents, recognised ahead of the user: the shown document
// first, then the next ones of the list, page by page in the decoder's recognition
// helper (a low-priority process of its own), on a thread of their own. What is
// recognised is kept in the user's cache (OcrCache), so a document is recognised once.
#include "names/IsbnFinder.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class DecoderClient;

class OcrAhead : public QObject {
    Q_OBJECT
public:
    // How many of the documents after the shown one are recognised ahead.
    static constexpr int kAhead = 5;

    explicit OcrAhead(QObject *parent = nullptr);
    ~OcrAhead() override;

    // The documents to recognise, most wanted first, taken in this order (one known from
    // the cache comes at once); one no longer listed is given up after the page being
    // recognised.
    void Look(const QStringList &paths);
    // Off: nothing more is recognised (what is known stays known).
    void SetEnabled(bool on);
    bool Enabled() const { return m_enabled; }

    // The ISBNs recognised in the document (an empty list: none), when known.
    std::optional<QVector<FoundIsbn>> Known(const QString &path) const;
    // The pages recognised so far (for tests).
    int PagesRecognised() const { return m_pagesRecognised.load(); }

Q_SIGNALS:
    // The document's recognised ISBNs are known (on the window's thread).
    void recognised(const QString &path);
    // The engine or its language data are missing: recognition is off. Said once.
    void unavailable();

private:
    void work();
    void finish(const QString &path, const QVector<FoundIsbn> &isbns);
    bool wanted(const QString &path);
    void turnOff();


    bool m_enabled = true;
    bool m_saidUnavailable = false;
    QHash<QString, QVector<FoundIsbn>> m_known;  // the window's thread's

    // Shared with the worker thread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QStringList m_queue;
    bool m_quit = false;
    std::atomic<bool> m_on{true};
    std::atomic<int> m_pagesRecognised{0};
    std::atomic<DecoderClient *> m_asking{nullptr};  // the helper asked now, if any
    std::thread m_thread;
};
