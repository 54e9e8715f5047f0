// Long work on a worker thread, reported to the thread that started it.
#include "platform/Job.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

#include <deque>

struct Job::State {
    std::function<void(Worker &)> work;
    std::function<void()> finished;
    std::weak_ptr<State> self;
    QThread *thread = nullptr;
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    // On the job's own thread only.
    bool heard = true;
    int delivering = 0;
    // The reports made and not yet run; posted: a delivery is on its way.
    QMutex lock;
    std::deque<std::function<void()>> reports;
    bool posted = false;

    void post() {
        QMetaObject::invokeMethod(
            thread,
            [weak = self] {
                if (const std::shared_ptr<State> alive = weak.lock())
                    alive->deliver(false);
            },
            Qt::QueuedConnection);
    }

    // Runs the reports waiting, one at a time, so a report that runs events of its own
    // (and with them a delivery) keeps the order. A delivery runs only the reports that
    // were there when it began; newer ones come with the next, so a worker that reports
    // faster than they run never holds the thread. At the end every one runs.
    // The caller holds the state: a report may destroy the job.
    void deliver(bool all) {
        ++delivering;
        size_t count;
        {
            QMutexLocker hold(&lock);
            count = reports.size();
        }
        for (;;) {
            std::function<void()> report;
            {
                QMutexLocker hold(&lock);
                if (!heard)
                    reports.clear();
                if (reports.empty() || (!all && count-- == 0)) {
                    posted = !reports.empty();
                    if (posted)
                        post();
                    break;
                }
                report = std::move(reports.front());
                reports.pop_front();
            }
            report();
        }
        --delivering;
    }

    void end() {
        deliver(true);
        thread->wait();
        if (!heard || !finished)
            return;
        ++delivering;
        finished();
        --delivering;
    }
};

Job::Worker::Worker(State &state) : m_state(state), m_cancel(state.cancel) {}

void Job::Worker::Report(std::function<void()> report) {
    QMutexLocker hold(&m_state.lock);
    m_state.reports.push_back(std::move(report));
    if (!std::exchange(m_state.posted, true))
        m_state.post();
}

Job::Job(std::function<void(Worker &)> work, std::function<void()> finished) : m_state(std::make_shared<State>()) {
    State *s = m_state.get();
    s->self = m_state;
    s->work = std::move(work);
    s->finished = std::move(finished);
    s->thread = QThread::create([s] {
        Worker worker(*s);
        s->work(worker);
        s->ended = true;
    });
    QObject::connect(s->thread, &QThread::finished, s->thread, [weak = s->self] {
        if (const std::shared_ptr<State> alive = weak.lock())
            alive->end();
    });
    s->thread->start();
}

Job::~Job() {
    Stop();
    // A job destroyed by one of its own reports: its thread object is still at work
    // delivering them, and goes once that is done.
    if (m_state->delivering)
        m_state->thread->deleteLater();
    else
        delete m_state->thread;
}

void Job::Cancel() { m_state->cancel = true; }

bool Job::Cancelled() const { return m_state->cancel; }

void Job::Abandon() {
    m_state->heard = false;
    Cancel();
}

void Job::Stop() {
    Abandon();
    Wait();
}

bool Job::Wait(int ms) {
    return m_state->thread->wait(ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms));
}

bool Job::Ended() const { return m_state->ended; }
