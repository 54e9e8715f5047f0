#pragma once
// Work the user waits for, run on a worker thread, that shows its progress when it runs
// long and can be cancelled: a document's move above all.
#include "platform/FileMove.h"

#include <atomic>
#include <functional>

class BusyProgress;
class QWidget;

// Runs work(cancel) on a worker thread and returns once it has ended. For the first
// half second the caller waits as for a plain call (nothing shown, no input taken);
// work still running then shows the caption, a bar and "Отмена" in a small modal
// window over the parent until it ends, and update (when given) feeds that window on
// the caller's thread every tenth of a second. The button, Escape and the window's
// close box set cancel, which the work heeds as soon as it safely can. Returns whether
// the user cancelled.
bool WaitWithProgress(QWidget *parent, const QString &caption,
                      const std::function<void(const std::atomic<bool> &cancel)> &work,
                      const std::function<void(BusyProgress &)> &update = {});

// FileMove::MoveNative on its Auto way, through WaitWithProgress: a move still running
// after half a second (a big file copied across file systems) shows its bar. Returns
// what the plain call would, or false with MoveFailure::Step::Cancelled when the user
// cancelled it: the source whole, neither the target nor a temporary left.
bool MoveWithProgress(QWidget *parent, const QByteArray &source, const QByteArray &target,
                      const QString &caption, MoveFailure *failure = nullptr,
                      FileMove::Existing existing = FileMove::Existing::Refuse);

// The caption of a document's move: "Перенос файла" and the file's name.
QString MoveCaption(const QByteArray &source);
