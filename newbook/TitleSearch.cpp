// The title searches on a worker thread, reported by signals.
#include "newbook/TitleSearch.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <utility>

struct TitleSearch::Job {
    std::weak_ptr<Job> self;
    QThread *thread = nullptr;
    std::atomic<bool> stop{false};
    // The steps reached and not yet reported on the owner's thread. One report is posted
    // for all the steps that gather until the owner takes them, so a quick search does
    // not wake the owner's thread once per step; every step is still reported, in order.
    QMutex stepsLock;
    std::vector<int> steps;
    int titles = 0;
    bool posted = false;
    bool fuzzy = false;
    std::vector<int> positions;
    FuzzyTitleRows rows;
};

TitleSearch::TitleSearch(QObject *parent) : QObject(parent) {}

TitleSearch::~TitleSearch() { Stop(); }

void TitleSearch::start(std::function<void(Job &, const TitleProgress &)> work) {
    Stop();  // the older search reads the same titles
    auto job = std::make_shared<Job>();
    job->self = job;
    Job *raw = job.get();
    job->thread = QThread::create([this, raw, work = std::move(work)] {
        // Posted at each step; it reaches the owner's thread while the job is the one
        // running there.
        const TitleProgress progress = [this, raw](int i, int n) {
            const int step = (n + kProgressSteps - 1) / kProgressSteps;
            const int next = (i / step + 1) * step;
            {
                QMutexLocker hold(&raw->stepsLock);
                raw->steps.push_back(i);
                raw->titles = n;
                if (std::exchange(raw->posted, true))
                    return next;
            }
            QMetaObject::invokeMethod(
                this, [this, weak = raw->self] { reportSteps(weak.lock()); }, Qt::QueuedConnection);
            return next;
        };
        work(*raw, progress);
    });
    connect(job->thread, &QThread::finished, this, [this, job] { finished(job); });
    m_job = job;
    job->thread->start();
}

void TitleSearch::reportSteps(const std::shared_ptr<Job> &job) {
    if (!job || job != m_job)
        return;
    std::vector<int> steps;
    int titles;
    {
        QMutexLocker hold(&job->stepsLock);
        steps.swap(job->steps);
        titles = job->titles;
        job->posted = false;
    }
    for (const int i : steps) {
        if (job != m_job)
            return;  // stopped by a receiver of the step before
        Q_EMIT progress(i, titles);
    }
}

void TitleSearch::StartExact(const TitleBuffer &titles, const QString &nameText) {
    start([&titles, nameText](Job &job, const TitleProgress &progress) {
        job.positions = ExactTitlePositions(titles, nameText, progress, &job.stop);
    });
}

void TitleSearch::StartFuzzy(const TitleBuffer &titles, const QString &nameText, double porog) {
    start([&titles, nameText, porog](Job &job, const TitleProgress &progress) {
        job.fuzzy = true;
        job.rows = FuzzyTitleSearchRows(titles, nameText, porog, progress, &job.stop);
    });
}

void TitleSearch::finished(const std::shared_ptr<Job> &job) {
    if (job != m_job || !job->thread)
        return;  // stopped and waited for already
    job->thread->wait();
    delete job->thread;
    job->thread = nullptr;
    m_job.reset();
    if (job->fuzzy)
        Q_EMIT fuzzyFinished(job->rows);
    else
        Q_EMIT exactFinished(job->positions);
}

void TitleSearch::Stop() {
    const std::shared_ptr<Job> job = std::move(m_job);
    if (!job)
        return;
    job->stop = true;
    if (job->thread) {
        job->thread->wait();
        delete job->thread;
        job->thread = nullptr;
    }
}
