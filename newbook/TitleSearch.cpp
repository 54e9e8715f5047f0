// The title searches on a worker thread, reported by signals.
#include "newbook/TitleSearch.h"

#include "platform/Job.h"

#include <utility>

// Runs an exact or a fuzzy search in a Job and turns its outcome into signals. Each Start function
// hands start() a closure that fills a shared Found, and the fuzzy flag set there picks the signal
// sent at the end. The titles are captured by reference, so the buffer has to outlive the search.
struct TitleSearch::Found {
    bool fuzzy = false;
    std::vector<int> positions;
    FuzzyTitleRows rows;
};

TitleSearch::TitleSearch(QObject *parent) : QObject(parent) {}

TitleSearch::~TitleSearch() { Stop(); }

void TitleSearch::start(std::function<void(Found &, const TitleProgress &, const std::atomic<bool> &stop)> work) {
    Stop();  // the older search reads the same titles
    auto found = std::make_shared<Found>();
    m_job = std::make_unique<Job>(
        [this, found, work = std::move(work)](Job::Worker &worker) {
            const TitleProgress reach = [this, &worker](int i, int n) {
                worker.Report([this, i, n] { Q_EMIT progress(i, n); });
                // Rounded up, so up to 250 titles give step 1. With 1000 titles the step is 4, and
                // i = 5 returns 8, the next multiple of 4.
                const int step = (n + kProgressSteps - 1) / kProgressSteps;
                return (i / step + 1) * step;
            };
            work(*found, reach, worker.CancelFlag());
        },
        [this, found] {
            // Reset first, so Running() is already false when the slots run.
            m_job.reset();
            if (found->fuzzy)
                Q_EMIT fuzzyFinished(found->rows);
            else
                Q_EMIT exactFinished(found->positions);
        });
}

void TitleSearch::StartExact(const TitleBuffer &titles, const QString &nameText) {
    start([&titles, nameText](Found &found, const TitleProgress &progress, const std::atomic<bool> &stop) {
        found.positions = ExactTitlePositions(titles, nameText, progress, &stop);
    });
}

void TitleSearch::StartFuzzy(const TitleBuffer &titles, const QString &nameText, double porog) {
    start([&titles, nameText, porog](Found &found, const TitleProgress &progress, const std::atomic<bool> &stop) {
        found.fuzzy = true;
        found.rows = FuzzyTitleSearchRows(titles, nameText, porog, progress, &stop);
    });
}

void TitleSearch::Stop() { m_job.reset(); }
