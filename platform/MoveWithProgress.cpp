// Work on a worker thread, with a modal progress window once it runs long.
#include "platform/MoveWithProgress.h"

#include "platform/BusyProgress.h"
#include "platform/Job.h"
#include "platform/NativeNames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

// Runs work in a Job and blocks without events at first; only work that outlasts that wait gets a
// window and a local event loop, which the job's finished callback quits. The move is built on
// this, sharing its counters and result with the worker by reference.
bool WaitWithProgress(QWidget *parent, const QString &caption,
                      const std::function<void(const std::atomic<bool> &cancel)> &work,
                      const std::function<void(BusyProgress &)> &update) {
    QEventLoop loop;
    Job job([&work](Job::Worker &worker) { work(worker.CancelFlag()); }, [&loop] { loop.quit(); });
    if (!job.Wait(BusyProgress::kShowAfterMs)) {
        BusyProgress box(parent, BusyProgress::Form::OverParent);
        QObject::connect(&box, &BusyProgress::canceled, [&job] { job.Cancel(); });
        QTimer tick;
        if (update)
            QObject::connect(&tick, &QTimer::timeout, &box, [&] { update(box); });
        box.start(caption, 0);
        // Fills the window at once instead of leaving it empty until the first tick.
        if (update)
            update(box);
        tick.start(100);
        // The loop ends with the job; one that has ended already would leave it waiting
        // for nothing.
        if (!job.Ended())
            loop.exec();
        box.finish();
    }
    // Ended is set just before the thread finishes, so this wait is still needed before the caller
    // reads what the work wrote.
    job.Wait();
    // Tells that cancelling was asked for, not that the work stopped early.
    return job.Cancelled();
}

bool MoveWithProgress(QWidget *parent, const QByteArray &source, const QByteArray &target,
                      const QString &caption, MoveFailure *failure, FileMove::Existing existing) {
    // Atomic because the timer reads them while the worker writes; moved and why are read only
    // after the thread has ended.
    std::atomic<qint64> done{0}, total{0};
    bool moved = false;
    MoveFailure why;
    WaitWithProgress(
        parent, caption,
        [&](const std::atomic<bool> &cancel) {
            FileMove::Progress progress;
            progress.cancel = &cancel;
            progress.report = [&](qint64 d, qint64 t) {
                total = t;
                done = d;
            };
            moved = FileMove::MoveNative(source, target, nullptr, FileMove::Way::Auto, &why, existing, &progress);
        },
        [&](BusyProgress &box) { box.setProgress(done, total); });
    // A successful move leaves the caller's failure untouched.
    if (failure && !moved)
        *failure = why;
    return moved;
}

QString MoveCaption(const QByteArray &source) {
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    return QCoreApplication::translate("MoveWithProgress", "Перенос файла %1")
        .arg(NativeNames::TextPath(source.mid(source.lastIndexOf('/') + 1)));
}
