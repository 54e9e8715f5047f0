#pragma once
// The window's side of a decoder helper: starts the helper program, asks it one request
// at a time, and gives up on a request that takes too long (killing the helper, which
// is started again at once so that the next request finds it ready).
#include "decoder/Protocol.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <sys/types.h>

// Why a request got no answer.
enum class DecoderFailure {
    None,
    TimeLimit,    // not answered within the time a request may take
    MemoryLimit,  // the helper could not get the memory the document needs
    Crashed,      // the helper ended (a signal, a broken reply)
    Abandoned,    // given up for a newer request, or the program is ending
    Missing,      // no helper program to start
};

// The short words that tell the user why a document could not be read.
QString DecoderFailureText(DecoderFailure failure);

class DecoderClient {
public:
    // program: the helper's executable. Starts it at once, without waiting for it.
    explicit DecoderClient(const QString &program);
    // A helper that runs at the niceness given (0 to 19) and whose requests may take
    // requestSeconds each.
    DecoderClient(const QString &program, int niceness, int requestSeconds);
    ~DecoderClient();  // kills the helper
    DecoderClient(const DecoderClient &) = delete;
    DecoderClient &operator=(const DecoderClient &) = delete;

    struct Reply {
        DecoderFailure failure = DecoderFailure::None;
        QByteArray body;   // the reply's body
        int fd = -1;       // a descriptor that came with it; closed with the reply unless taken
        Reply() = default;
        Reply(Reply &&other) noexcept;
        Reply &operator=(Reply &&other) noexcept;
        Reply(const Reply &) = delete;
        Reply &operator=(const Reply &) = delete;
        ~Reply();
        int TakeFd();
    };

    // Sends the request and waits for its reply, at most the request time; a cancel flag
    // set while it waits gives it up once it has run for a second. Any thread; one
    // request at a time (others wait their turn).
    Reply Ask(const QByteArray &request, const std::atomic<bool> *cancel = nullptr);

    // From any thread: the request running now (if any) is given up once it has run
    // afterMs milliseconds, the helper killed and started afresh.
    void Interrupt(int afterMs);
    // Kills the helper and answers every request, now and later, with Abandoned.
    void Stop();
    // The helper has grown: it is started afresh (the caller is between requests).
    void Restart();

    // Why the last request that failed did.
    DecoderFailure LastFailure() const { return m_lastFailure.load(); }
    // Which helper is running: each start counts one on. A handle from an earlier
    // helper means nothing to this one.
    quint64 Epoch() const { return m_epoch.load(); }
    // The helper's process id (for tests); 0 when none runs.
    pid_t Pid() const;

private:
    void spawnLocked();
    // Kills the helper and tells why it ended (by its exit, or why it was killed).
    DecoderFailure killLocked(DecoderFailure why);

    const QString m_program;
    const int m_niceness = 0;
    const int m_requestSeconds;
    std::mutex m_request;          // one request at a time
    mutable std::mutex m_state;    // the process and socket
    pid_t m_pid = 0;
    int m_socket = -1;
    int m_wake = -1;               // an eventfd that Interrupt and Stop write
    std::atomic<quint64> m_epoch{0};
    std::atomic<int> m_interruptAfter{-1};
    std::atomic<bool> m_stopped{false};
    std::atomic<DecoderFailure> m_lastFailure{DecoderFailure::None};
};
