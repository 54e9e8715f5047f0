// Recognising scanned documents ahead of the user, through the decoder's helper.
#include "names/OcrAhead.h"

#include "decoder/DecoderClient.h"
#include "decoder/RemoteDecoding.h"
#include "names/DocumentNames.h"
#include "names/OcrCache.h"
#include "ocr/OcrPages.h"

// Turns a list of wanted paths into recognised ISBNs on one worker thread. Look replaces the queue
// and wakes work, which takes the first path, tries the cache, and otherwise has the helper
// recognise the pages. The answer is posted to this object's thread, where finish stores it for
// Known and emits recognised. The mutex guards m_queue and m_quit, while m_enabled and m_known
// stay with the object's thread. The destructor has to set m_quit before it joins the worker.
OcrAhead::OcrAhead(QObject *parent) : QObject(parent) { m_thread = std::thread([this] { work(); }); }

OcrAhead::~OcrAhead() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so that the worker cannot miss it between testing its wait condition
        // and falling asleep, which would leave the join waiting forever.
        m_quit = true;
        m_queue.clear();
    }
    // A page being recognised is given up rather than waited for.
    if (DecoderClient *client = m_asking.load())
        client->Interrupt(0);
    m_wake.notify_all();
    m_thread.join();
}

void OcrAhead::Look(const QStringList &paths) {
    if (!m_enabled)
        return;
    if (!Ocr::DataPresent(QLatin1String(Ocr::kLanguages))) {
        turnOff();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        for (const QString &path : paths)
            if (!path.isEmpty() && !m_queue.contains(path))
                m_queue << path;
    }
    m_wake.notify_all();
}

void OcrAhead::SetEnabled(bool on) {
    m_enabled = on;
    m_on = on;
    if (!on) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
    }
}

std::optional<QVector<FoundIsbn>> OcrAhead::Known(const QString &path) const {
    const auto it = m_known.constFind(path);
    if (it == m_known.cend())
        return std::nullopt;
    return *it;
}

void OcrAhead::turnOff() {
    SetEnabled(false);
    if (!m_saidUnavailable) {
        m_saidUnavailable = true;
        Q_EMIT unavailable();
    }
}

bool OcrAhead::wanted(const QString &path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_quit && m_on && m_queue.contains(path);
}

void OcrAhead::work() {
    for (;;) {
        QString path;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_queue.isEmpty(); });
            if (m_quit)
                return;
            // The path stays queued while it is worked on, because wanted looks for it there: a
            // new list without it is what stops the document.
            path = m_queue.first();
        }
        // Known before (and the file as it was then): nothing to recognise.
        const QByteArray key = OcrCache::Key(path);
        std::optional<QVector<FoundIsbn>> isbns = OcrCache::Read(key);
        DecoderClient *client = isbns ? nullptr : RemoteDecoding::OcrClient();
        m_asking = client;
        if (!isbns && client && wanted(path)) {
            const RemoteDecoding::OcrPlan plan = RemoteDecoding::PlanRecognition(*client, path);
            DocumentFindings findings;
            bool ready = true;
            if (plan.failure == DecoderFailure::None && plan.needed) {
                findings.textless = plan.textless;
                FindByRecognition(
                    findings, plan.pageCount,
                    [&](int page) {
                        const RemoteDecoding::RecognisedPage got = RemoteDecoding::RecognisePage(*client, path, page);
                        // Cleared by a page that comes back without a failure and yet not ready; a
                        // page that merely fails leaves recognition on.
                        ready = ready && (got.failure != DecoderFailure::None || got.ready);
                        ++m_pagesRecognised;
                        return got.text;
                    },
                    [&] { return !ready || !wanted(path); });
            }
            if (!ready) {
                m_on = false;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_queue.clear();
                // The worker has already stopped itself through m_on; m_enabled and the signal
                // belong to the object's thread, so turnOff is posted there.
                QMetaObject::invokeMethod(this, [this] { turnOff(); }, Qt::QueuedConnection);
                continue;
            }
            // A document left for another before it was done is taken up again when
            // it is wanted again.
            if (!wanted(path))
                continue;
            // A document that needs no recognition gets here with an empty list, which is cached
            // as well; after a failed plan the empty list is only reported.
            isbns = findings.isbns;
            // One that could not be read is tried again in a later run.
            if (plan.failure == DecoderFailure::None)
                OcrCache::Write(key, *isbns);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Removed by value and not from the front, since Look may have put other paths first
            // meanwhile.
            m_queue.removeOne(path);
        }
        if (isbns)
            QMetaObject::invokeMethod(
                this, [this, path, found = *isbns] { finish(path, found); }, Qt::QueuedConnection);
    }
}

void OcrAhead::finish(const QString &path, const QVector<FoundIsbn> &isbns) {
    m_known.insert(path, isbns);
    Q_EMIT recognised(path);
}
