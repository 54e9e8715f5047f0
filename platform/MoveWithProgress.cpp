// Work on a worker thread, with a modal progress window once it runs long.
#include "platform/MoveWithProgress.h"

#include "platform/BusyProgress.h"
#include "platform/NativeNames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

bool WaitWithProgress(QWidget *parent, const QString &caption,
                      const std::function<void(const std::atomic<bool> &cancel)> &work,
                      const std::function<void(BusyProgress &)> &update) {
    std::atomic<bool> cancel{false};
    std::unique_ptr<QThread> worker(QThread::create([&] { work(cancel); }));
    worker->start();

    if (!worker->wait(QDeadlineTimer(BusyProgress::kShowAfterMs))) {
        BusyProgress box(parent, BusyProgress::Form::OverParent);
        QObject::connect(&box, &BusyProgress::canceled, [&cancel] { cancel = true; });
        QTimer tick;
        if (update)
            QObject::connect(&tick, &QTimer::timeout, &box, [&] { update(box); });
        QEventLoop loop;
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        box.start(caption, 0);
        if (update)
            update(box);
        tick.start(100);
        // Finished before the connection was made: the loop would wait for nothing.
        if (!worker->isFinished())
            loop.exec();
        box.finish();
    }
    worker->wait();
    return cancel;
}

bool MoveWithProgress(QWidget *parent, const QByteArray &source, const QByteArray &target,
                      const QString &caption, MoveFailure *failure, FileMove::Existing existing) {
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
    if (failure && !moved)
        *failure = why;
    return moved;
}

QString MoveCaption(const QByteArray &source) {
    return QCoreApplication::translate("MoveWithProgress", "Перенос файла %1")
        .arg(NativeNames::TextPath(source.mid(source.lastIndexOf('/') + 1)));
}
