// Long work on a worker thread: reports in order on the thread that made the job, a
// cancel the work heeds, and nothing of a job that is silenced or gone.
#include "platform/Job.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// What one job did, seen from both threads.
struct Run {
    QSemaphore go, paused, resume;
    std::atomic<int> worked{0};
    std::atomic<bool> sawCancel{false}, ended{false};
    // On the test's thread.
    std::vector<int> seen;
    int finished = 0;
    int afterOwner = 0;  // reports or finished that came once the owner was gone
    bool ownerGone = false;
    int destroyAt = 0;   // the report that destroys the job
    int eventsAt = 0;    // the report that runs events while the work goes on
};

// An owner that holds its job as a member, as the program's controllers do.
struct Owner {
    Run &run;
    std::unique_ptr<Job> job;
    explicit Owner(Run &r) : run(r) {}
    ~Owner() {
        job.reset();
        run.ownerGone = true;
    }

    void start(int steps, int pauseAt) {
        Run &r = run;
        job = std::make_unique<Job>(
            [&r, this, steps, pauseAt](Job::Worker &worker) {
                r.go.acquire();
                for (int i = 1; i <= steps; ++i) {
                    if (worker.Cancelled()) {
                        r.sawCancel = true;
                        break;
                    }
                    worker.Report([&r, this, i] { reported(r, i); });
                    r.worked = i;
                    // A paused work still heeds a cancel.
                    if (i == pauseAt) {
                        r.paused.release();
                        while (!r.resume.tryAcquire(1, 1)) {
                            if (worker.Cancelled()) {
                                QThread::msleep(20);  // a step that takes its time to stop
                                break;
                            }
                        }
                    }
                }
                r.ended = true;
            },
            [&r] {
                r.afterOwner += r.ownerGone;
                ++r.finished;
            });
    }

    void reported(Run &r, int i) {
        r.afterOwner += r.ownerGone;
        r.seen.push_back(i);
        if (i == r.destroyAt)
            job.reset();
        if (i == r.eventsAt) {
            // The later steps and the end are reported while this report, and those
            // that came with it, still wait to run.
            r.resume.release();
            while (!r.ended)
                QThread::msleep(1);
            QCoreApplication::processEvents();
        }
    }
};

std::vector<int> upTo(int n) {
    std::vector<int> steps;
    for (int i = 1; i <= n; ++i)
        steps.push_back(i);
    return steps;
}

}  // namespace

class TestJob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lifetime_data();
    void lifetime();
};

void TestJob::lifetime_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("pauseAt");  // the step after which the work waits for the test
    QTest::addColumn<int>("seen");     // the steps reported: 1 to this, in order
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("worked");   // the steps the work made (-1: any)
    QTest::newRow("runs to the end") << "" << 10 << 0 << 10 << 1 << 10;
    QTest::newRow("many quick steps, every one in order") << "" << 20000 << 0 << 20000 << 1 << 20000;
    QTest::newRow("cancel before the work begins") << "cancel first" << 10 << 0 << 0 << 1 << 0;
    QTest::newRow("cancel while running: reports and the end still come")
        << "cancel" << 10 << 5 << 5 << 1 << 5;
    QTest::newRow("abandon while running: not even the steps on their way")
        << "abandon" << 10 << 5 << 0 << 0 << -1;
    QTest::newRow("stop while running: waited for") << "stop" << 10 << 5 << 0 << 0 << -1;
    QTest::newRow("owner destroyed while running") << "destroy owner" << 10 << 5 << 0 << 0 << -1;
    QTest::newRow("a report destroys its job") << "destroy in report" << 10 << 0 << 3 << 0 << -1;
    QTest::newRow("a report runs events: the order holds") << "events in report" << 10 << 3 << 10 << 1 << 10;
}

void TestJob::lifetime() {
    QFETCH(QString, action);
    QFETCH(int, steps);
    QFETCH(int, pauseAt);
    QFETCH(int, seen);
    QFETCH(int, finished);
    QFETCH(int, worked);
    Run run;
    if (action == "destroy in report")
        run.destroyAt = 3;
    if (action == "events in report")
        run.eventsAt = 2;
    auto owner = std::make_unique<Owner>(run);
    owner->start(steps, pauseAt);
    if (action == "cancel first")
        owner->job->Cancel();
    run.go.release();

    if (pauseAt) {
        QVERIFY(run.paused.tryAcquire(1, 10000));
        if (action == "cancel") {
            QTRY_COMPARE(int(run.seen.size()), pauseAt);  // what came before, on its own
            owner->job->Cancel();
            QVERIFY(owner->job->Cancelled());
            run.resume.release();
        } else if (action == "abandon") {
            owner->job->Abandon();
            run.resume.release();
            QVERIFY(owner->job->Wait(10000));
            QVERIFY(owner->job->Ended());
        } else if (action == "stop") {
            owner->job->Stop();
            QVERIFY(owner->job->Ended());
        } else if (action == "destroy owner") {
            owner.reset();
            QVERIFY(run.ended);  // waited for, not left running
        }
    }

    QTRY_VERIFY(run.ended);
    if (finished)
        QTRY_COMPARE(run.finished, finished);
    QTest::qWait(50);  // whatever is still on its way has come by now
    QCOMPARE(run.seen, upTo(seen));
    QCOMPARE(run.finished, finished);
    QCOMPARE(run.afterOwner, 0);
    if (worked >= 0)
        QCOMPARE(run.worked.load(), worked);
    if (action.startsWith("cancel"))
        QVERIFY(run.sawCancel);
    if (owner && owner->job)
        QVERIFY(owner->job->Ended());
}

QTEST_GUILESS_MAIN(TestJob)
#include "tst_job.moc"
