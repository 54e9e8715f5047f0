// Loads and searches of the ISBN database on worker threads, reported by signals.
#include "names/IsbnController.h"

#include "names/IsbnDatabase.h"
#include "platform/StepSeam.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <utility>

struct IsbnController::Job {
    std::weak_ptr<Job> self;
    QThread *thread = nullptr;
    std::atomic<bool> stop{false};
    // A load: the database filled aside, and how it went.
    std::unique_ptr<IsbnDatabase> loaded;
    bool ok = false;
    QString fileName, error;
    // A search: the texts found after its last progress step.
    QStringList batch;
    bool first = true;
};

IsbnController::IsbnController(IsbnDatabase &database, QObject *parent)
    : QObject(parent), m_database(database) {}

IsbnController::~IsbnController() { Stop(); }

template <typename Report>
void IsbnController::post(const Job &job, Report report) {
    QMetaObject::invokeMethod(
        this,
        [weak = job.self, report = std::move(report)] {
            if (const std::shared_ptr<Job> alive = weak.lock())
                report(alive);
        },
        Qt::QueuedConnection);
}

std::shared_ptr<IsbnController::Job> IsbnController::start(std::function<void(Job &)> work) {
    auto job = std::make_shared<Job>();
    job->self = job;
    Job *raw = job.get();
    job->thread = QThread::create([raw, work = std::move(work)] { work(*raw); });
    connect(job->thread, &QThread::finished, this, [this, job] { finished(job); });
    m_jobs.push_back(job);
    job->thread->start();
    return job;
}

void IsbnController::finished(const std::shared_ptr<Job> &job) {
    if (!job->thread)
        return;  // stopped and waited for already
    job->thread->wait();
    delete job->thread;
    job->thread = nullptr;
    m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
    if (job == m_load) {
        m_load.reset();
        m_before.reset();
        if (job->ok)
            m_database.Swap(*job->loaded);
        job->loaded.reset();
        Q_EMIT loadFinished(job->ok, job->fileName, job->error);
    } else if (job == m_search) {
        m_search.reset();
        if (!job->batch.isEmpty())
            Q_EMIT searchFound(job->batch, job->first);
        Q_EMIT searchFinished();
    }
}

void IsbnController::stopAndWait(const std::shared_ptr<Job> &job) {
    job->stop = true;
    if (job->thread) {
        job->thread->wait();
        delete job->thread;
        job->thread = nullptr;
    }
    m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
}

void IsbnController::CancelLoad() {
    if (!m_load)
        return;
    // The load goes its way on its own copy and is forgotten; the tables come back.
    m_load->stop = true;
    m_load.reset();
    if (m_before)
        m_database.Swap(*m_before);
    m_before.reset();
    Q_EMIT loadCanceled();
}

void IsbnController::CancelSearch() {
    if (m_search)
        m_search->stop = true;
}

void IsbnController::Stop() {
    m_before.reset();
    m_load.reset();
    m_search.reset();
    for (const std::shared_ptr<Job> &job : m_jobs)
        job->stop = true;
    while (!m_jobs.empty())
        stopAndWait(m_jobs.back());
}

bool IsbnController::Load(const QString &fileName) {
    if (m_search)
        return false;
    // The older load stops at its next step and goes its way; nothing of it is shown.
    if (m_load) {
        m_load->stop = true;
        m_load.reset();
    }
    // The tables in use are kept aside for a cancel, once: a load that replaces a
    // running one finds them there already.
    if (!m_before) {
        m_before = std::make_unique<IsbnDatabase>();
        m_database.Swap(*m_before);
    }
    m_database.Clear();
    m_load = start([this, fileName](Job &job) {
        job.fileName = fileName;
        job.loaded = std::make_unique<IsbnDatabase>();
        job.ok = job.loaded->LoadIsbnDatabase(
            fileName,
            [this, &job](IsbnDatabase::Stage stage, qsizetype records) {
                if (stage == IsbnDatabase::Stage::Lines) {
                    post(job, [this, records](const std::shared_ptr<Job> &j) {
                        if (j == m_load)
                            Q_EMIT loadProgress(records);
                    });
                    StepSeam::Reach("isbn lines", QFile::encodeName(job.fileName));
                } else if (stage == IsbnDatabase::Stage::Sorting)
                    post(job, [this](const std::shared_ptr<Job> &j) {
                        if (j == m_load)
                            Q_EMIT loadSorting();
                    });
            },
            &job.error, &job.stop);
    });
    return true;
}

bool IsbnController::Search(const QString &expression) {
    if (m_load)
        return false;
    // Two searches never read at once: the older one is stopped (within one step of
    // 500 records) before the newer one starts.
    if (m_search) {
        std::shared_ptr<Job> older = std::move(m_search);
        stopAndWait(older);
    }
    m_search = start([this, expression](Job &job) {
        m_database.SearchIsbnDatabase(
            expression, [&job](const QString &text) { job.batch << text; },
            [this, &job](qsizetype records) {
                QStringList texts;
                texts.swap(job.batch);
                const bool first = job.first;
                job.first = job.first && texts.isEmpty();
                post(job, [this, records, texts, first](const std::shared_ptr<Job> &j) {
                    if (j != m_search)
                        return;
                    if (!texts.isEmpty())
                        Q_EMIT searchFound(texts, first);
                    Q_EMIT searchProgress(records);
                });
                StepSeam::Reach("isbn records");
            },
            &job.stop);
    });
    return true;
}
