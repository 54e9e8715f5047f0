// Loads and searches of the ISBN database on worker threads, reported by signals.
#include "names/IsbnController.h"

#include "names/IsbnDatabase.h"
#include "names/IsbnFoundModel.h"
#include "platform/Job.h"
#include "platform/StepSeam.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <utility>

// A load: the database filled aside, and how it went.
struct IsbnController::Loaded {
    IsbnDatabase database;
    bool ok = false;
    QString error;
};

IsbnController::IsbnController(IsbnDatabase &database, QObject *parent)
    : QObject(parent), m_database(database), m_found(new IsbnFoundModel(database, this)) {}

IsbnController::~IsbnController() { Stop(); }

void IsbnController::keepUntilEnded(std::unique_ptr<Job> job) {
    job->Abandon();
    m_ending.erase(std::remove_if(m_ending.begin(), m_ending.end(), [](const std::unique_ptr<Job> &j) { return j->Ended(); }),
                   m_ending.end());
    m_ending.push_back(std::move(job));
}

void IsbnController::CancelLoad() {
    if (!m_load)
        return;
    // The load goes its way on its own copy and is forgotten; the tables come back.
    keepUntilEnded(std::move(m_load));
    if (m_before)
        m_database.Swap(*m_before);
    m_before.reset();
    Q_EMIT loadCanceled();
}

void IsbnController::CancelSearch() {
    if (m_search)
        m_search->Cancel();
}

void IsbnController::Stop() {
    m_before.reset();
    // Every job stops at once; then each is waited for.
    for (Job *job : {m_load.get(), m_search.get()})
        if (job)
            job->Abandon();
    for (const std::unique_ptr<Job> &job : m_ending)
        job->Abandon();
    m_load.reset();
    m_search.reset();
    m_ending.clear();
}

bool IsbnController::Load(const QString &fileName) {
    if (m_search)
        return false;
    // The older load stops at its next step and goes its way; nothing of it is shown.
    if (m_load)
        keepUntilEnded(std::move(m_load));
    // What was found was found in the tables that go now.
    m_found->Clear();
    // The tables in use are kept aside for a cancel, once: a load that replaces a
    // running one finds them there already.
    if (!m_before) {
        m_before = std::make_unique<IsbnDatabase>();
        m_database.Swap(*m_before);
    }
    m_database.Clear();
    auto loaded = std::make_shared<Loaded>();
    m_load = std::make_unique<Job>(
        [this, loaded, fileName](Job::Worker &worker) {
            loaded->ok = loaded->database.LoadIsbnDatabase(
                fileName,
                [this, &worker, &fileName](IsbnDatabase::Stage stage, qsizetype records) {
                    if (stage == IsbnDatabase::Stage::Lines) {
                        worker.Report([this, records] { Q_EMIT loadProgress(records); });
                        StepSeam::Reach("isbn lines", QFile::encodeName(fileName));
                    } else if (stage == IsbnDatabase::Stage::Sorting) {
                        worker.Report([this] { Q_EMIT loadSorting(); });
                    }
                },
                &loaded->error, &worker.CancelFlag());
        },
        [this, loaded, fileName] {
            m_load.reset();
            m_before.reset();
            if (loaded->ok)
                m_database.Swap(loaded->database);
            Q_EMIT loadFinished(loaded->ok, fileName, loaded->error);
        });
    return true;
}

bool IsbnController::Search(const QString &expression) {
    if (m_load)
        return false;
    // Two searches never read at once: the older one is stopped (within one step of
    // 500 records) before the newer one starts.
    m_search.reset();
    m_found->Clear();
    m_search = std::make_unique<Job>(
        [this, expression](Job::Worker &worker) {
            // The records found since the last report go with the next one: at the first
            // step, then at the first step after a few hundredths of a second, so that
            // the window takes them in a few large pieces and in between stays free.
            constexpr qint64 kReportMs = 40;
            std::vector<std::uint32_t> batch;
            QElapsedTimer sinceReport;
            sinceReport.start();
            const auto report = [this, &worker, &batch, &sinceReport](bool step, qsizetype records) {
                sinceReport.restart();
                worker.Report([this, step, records, found = std::move(batch)] {
                    m_found->Append(found);
                    if (step)
                        Q_EMIT searchProgress(records);
                });
                batch = {};
            };
            m_database.SearchIsbnRecords(
                expression, [&batch](std::uint32_t record) { batch.push_back(record); },
                [&](qsizetype records) {
                    if (records == 0 || sinceReport.elapsed() >= kReportMs)
                        report(true, records);
                    StepSeam::Reach("isbn records");
                },
                &worker.CancelFlag());
            if (!batch.empty())
                report(false, 0);
        },
        [this] {
            m_search.reset();
            Q_EMIT searchFinished();
        });
    return true;
}
