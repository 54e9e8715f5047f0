#pragma once
// The New-book dialog's title searches on a worker thread, their progress and results
// reported by signals on the thread that owns the search.
#include "newbook/BookTitles.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Job;

// Runs one title search at a time on a thread of its own. A newer search stops the older
// one and waits for it before it starts (both read the same title buffer); the older's
// signals then never come. The title buffer must stay unchanged from the start of a
// search until it has finished or been stopped.
class TitleSearch : public QObject {
    Q_OBJECT
public:
    explicit TitleSearch(QObject *parent = nullptr);
    ~TitleSearch() override;

    // The exact search of the titles by the name text as a search expression.
    void StartExact(const TitleBuffer &titles, const QString &nameText);
    // The fuzzy search: the titles whose likeness to the name text exceeds porog.
    void StartFuzzy(const TitleBuffer &titles, const QString &nameText, double porog);

    bool Running() const { return bool(m_job); }
    // Stops the running search and waits for its thread; no signal of it comes afterwards.
    void Stop();

    // How many progress steps a search reports at most (besides the first title and the
    // last): every title of a buffer up to this size.
    static constexpr int kProgressSteps = 250;

Q_SIGNALS:
    // The number of the title reached (from 1) and the number of titles: for the first
    // title, every title of a small buffer or every n/kProgressSteps-th of a large one,
    // and the last title.
    void progress(int title, int titles);
    // The search is over: the buffer positions it found, in the list's order.
    void exactFinished(const std::vector<int> &positions);
    void fuzzyFinished(const FuzzyTitleRows &rows);

private:
    struct Found;
    void start(std::function<void(Found &, const TitleProgress &, const std::atomic<bool> &stop)> work);

    std::unique_ptr<Job> m_job;
};
