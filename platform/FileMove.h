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
        // Copied across, but meanwhile another file took the source's name: the copy
        // is the document now, and that other file stays where it is; nothing is
        // removed (code EEXIST).
        SourceReplaced,
    };
    int code = 0;
    Step step = Step::Move;
};

// The second line of a failed move's message: "Причина: " and the reason in Russian.
QString MoveFailureReason(const MoveFailure &failure);
// The reason alone, as a phrase without a final full stop.
QString MoveFailureWords(const MoveFailure &failure);

// Whether the document reached its target although the move failed: its source's
// name was taken by another file meanwhile, which stays.
inline bool ReachedTarget(const MoveFailure &failure) { return failure.step == MoveFailure::Step::SourceReplaced; }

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
// Step::Cancelled, the source whole and neither the target nor a temporary left. A
// copy that is whole when its source has gone meanwhile is the only one left: it is
// published all the same.
struct Progress {
    // The bytes copied so far and the file's size: 0 first, the size last.
    std::function<void(qint64 done, qint64 total)> report;
    // Set from any thread to stop the move.
    const std::atomic<bool> *cancel = nullptr;
};

// The source of a move goes last, and only while its name still holds the file that
// was moved: a file that another program renamed onto that name meanwhile is kept,
// and the move fails with Step::SourceReplaced (the document is at the target).
bool MoveNative(const QByteArray &source, const QByteArray &target, QString *error = nullptr,
                Way way = Way::Auto, MoveFailure *failure = nullptr, Existing existing = Existing::Refuse,
                const Progress *progress = nullptr);

// Finishes a move cut short after its copy was published: removes the source when
// the file at copy is its identical copy (same size and bytes, or the same file under
// another name), by the same checked removal as a move's. False, with the reason,
// when the two differ or the source cannot go.
bool RemoveIdenticalSource(const QByteArray &source, const QByteArray &copy, QString *error = nullptr,
                           MoveFailure *failure = nullptr);

// Test seam: the call ("fchown", "fchmod" or "futimens") that gives a copy across
// file systems its owner, mode or times fails with err, as on a file system that
// keeps none of them; an empty call or 0 lets the calls run again.
void FailCopyAttributeCall(const QByteArray &call, int err);

}  // namespace FileMove
