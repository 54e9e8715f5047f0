#pragma once
// Named points on the way of a file operation, where a test can watch it or stop it.
#include <QByteArray>

#include <functional>

namespace StepSeam {

// Steps reached today:
//   "written"   bytes of a program file written, not yet on disk (path: the file)
//   "synced"    a program file (or the folder that holds it) flushed to disk
//   "move"      a document's move starts (path: the source)
//   "copied"    across file systems: the copy is whole and on disk, not yet published
//   "published" across file systems: the copy has its name, the source is still there
//   "removing source" a move's source name was found to hold the moved file, and is
//               about to be put aside and removed (path: the source)
//   "moved"     a document's move is done, before its journal line is finished
//   "folder read" the document list's scan has read another folder
//   "isbn lines" an ISBN database's load has cut another 1000 lines (path: the file;
//               reached on the thread that loads)
//   "isbn records" a search of the ISBN database has gone through another 500 records
//               (on the thread that searches)
using Hook = std::function<void(const char *step, const QByteArray &path)>;

// Installs the hook (an empty one removes it); the program itself installs none. A
// step reached on another thread meanwhile still runs the hook it found.
void SetHook(Hook hook);
void Reach(const char *step, const QByteArray &path = QByteArray());

// fsync(fd), reaching "synced" with the path when it succeeded: the sync and its
// report are one call, so that a sync cannot go missing unseen.
int Fsync(int fd, const QByteArray &path);

}  // namespace StepSeam
