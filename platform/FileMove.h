#pragma once
// File moves that never replace an existing file.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

// Why a move failed: the system's error number and the step it failed at.
struct MoveFailure {
    enum class Step {
        Move,          // the move or the copy itself
        NotAFile,      // the source is no regular file
        RemoveSource,  // copied across, but the source could not be removed
        Cancelled,     // stopped on the user's word; nothing was moved (code ECANCELED)
    };
    int code = 0;
    Step step = Step::Move;
};

// The second line of a failed move's message: "Причина: " and the reason in Russian.
QString MoveFailureReason(const MoveFailure &failure);
// The reason alone, as a phrase without a final full stop.
QString MoveFailureWords(const MoveFailure &failure);

namespace FileMove {

// How the move is made. Auto tries a rename first and copies only across file
// systems; the other two force one road, so that each can be tried on any machine.
enum class Way {
    Auto,
    LinkUnlink,  // as on a file system that refuses a rename without replacing
    Copy,        // as across file systems
    CopyNamed,   // as across into a file system without unnamed temporary files
};

// Whether a copy across file systems may use an unnamed temporary file (O_TMPFILE).
// Off, it always uses a hidden named one, as on a file system without them (vfat,
// NFS, SMB); tests turn it off to try that road anywhere.
void SetUnnamedTemporaries(bool allowed);

// Removes from the folder the named temporaries that moves of this program left when
// they were cut short: ".ts-" and eight of 0-9, a-z, plain files of this user, not
// locked by a move that is writing them. Nothing else is touched. Returns how many.
// A named temporary is made only after this ran in its folder.
int RemoveStaleTemporaries(const QByteArray &folder);

// The same move on the paths' bytes as the system has them, so that a name that is
// not valid UTF-8 still moves.
// What a move does when the target name is taken: refuse, or, when the file there is
// the source's identical copy (same size and bytes, or the same file), finish the move
// by removing the source, as a move cut short after publishing its copy would have.
enum class Existing { Refuse, FinishIfIdentical };

// What a long move tells while it copies, and how it is stopped. Both are used from
// the thread that moves. A stop is heeded before the copy starts, between its pieces
// and once it is whole, never after the copy has its name: a stopped move fails with
// Step::Cancelled, the source whole and neither the target nor a temporary left.
struct Progress {
    // The bytes copied so far and the file's size: 0 first, the size last.
    std::function<void(qint64 done, qint64 total)> report;
    // Set from any thread to stop the move.
    const std::atomic<bool> *cancel = nullptr;
};

bool MoveNative(const QByteArray &source, const QByteArray &target, QString *error = nullptr,
                Way way = Way::Auto, MoveFailure *failure = nullptr, Existing existing = Existing::Refuse,
                const Progress *progress = nullptr);

}  // namespace FileMove
