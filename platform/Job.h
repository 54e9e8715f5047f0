#pragma once
// Long work on a worker thread: its progress reported to the thread that started it,
// cancelled on request, and waited for before it goes.
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

// One piece of long work, run on a thread of its own as soon as the job is made. The
// work is handed a Job::Worker: the cancel flag to heed, and Report, which has a step's
// report run on the thread that made the job. Reports run there in the order the work
// made them; those made while that thread is busy gather and come in one go, so a
// quick job does not wake it once per step. Once the work has returned, the reports
// still waiting and then finished run there.
//
// Reports and finished run only while the job is heard: Abandon, Stop and the job's
// destruction silence it, and nothing of it runs afterwards, even a report already on
// its way. Destroying the job also cancels it and waits for its thread, so an owner
// that holds its jobs as members (after whatever the work reads) never leaves work
// running on a part of it that is gone. A report or finished may destroy the job.
class Job {
    struct State;

public:
    // What the work sees of its job, on the worker thread.
    class Worker {
    public:
        bool Cancelled() const { return m_cancel.load(std::memory_order_relaxed); }
        const std::atomic<bool> &CancelFlag() const { return m_cancel; }
        // Runs report on the job's own thread, after the reports made before it.
        void Report(std::function<void()> report);

    private:
        friend class Job;
        explicit Worker(State &state);
        State &m_state;
        const std::atomic<bool> &m_cancel;
    };

    explicit Job(std::function<void(Worker &)> work, std::function<void()> finished = {});
    ~Job();
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    // Asks the work to stop at its next check; its reports and finished still come.
    void Cancel();
    bool Cancelled() const;
    // Cancels and silences the job; its thread ends on its own (keep the job until
    // then, or destroy it, which waits).
    void Abandon();
    // Abandons the job and waits for its thread.
    void Stop();
    // Waits until the work has returned, at most ms milliseconds (-1: for as long as
    // it takes), without running any events; true when it has returned.
    bool Wait(int ms = -1);
    // The work has returned.
    bool Ended() const;

private:
    std::shared_ptr<State> m_state;
};
