#pragma once
// A document's move that shows its progress when it runs long and can be cancelled.
#include "platform/FileMove.h"

class QWidget;

// FileMove::MoveNative on its Auto way, run on a worker thread. For the first half
// second the caller waits as for the plain call (nothing shown, no input taken); a
// move still running then (a big file copied across file systems) shows the caption,
// a bar and "Отмена" in a small modal window over the parent until it ends. Returns
// what the plain call would, or false with MoveFailure::Step::Cancelled when the user
// cancelled it: the source whole, neither the target nor a temporary left.
bool MoveWithProgress(QWidget *parent, const QByteArray &source, const QByteArray &target,
                      const QString &caption, MoveFailure *failure = nullptr,
                      FileMove::Existing existing = FileMove::Existing::Refuse);

// The caption of a document's move: "Перенос файла" and the file's name.
QString MoveCaption(const QByteArray &source);
