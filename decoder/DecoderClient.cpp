// Starting the decoder helper and asking it, with a time limit per request.
#include "decoder/DecoderClient.h"

#include "decoder/Limits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace {
class Texts {
    Q_DECLARE_TR_FUNCTIONS(DecoderClient)
};
// A request given up when cancelled waits this long first: most answers come sooner,
// and a helper killed must be started again.
constexpr int kCancelGraceMs = 1000;

// The window's environment, with the helper's Tesseract held to one OpenMP thread (its
// runtime reads the limit once, as the helper starts): recognition works at low
// priority beside the user, where more threads took three times the processor time for
// no sooner a page. A limit the user has set stands.
std::vector<char *> helperEnvironment() {
    static char oneThread[] = "OMP_THREAD_LIMIT=1";
    std::vector<char *> environment;
    bool limited = false;
    for (char **entry = environ; *entry; ++entry) {
        environment.push_back(*entry);
        limited = limited || std::strncmp(*entry, "OMP_THREAD_LIMIT=", 17) == 0;
    }
    if (!limited)
        environment.push_back(oneThread);
    environment.push_back(nullptr);
    return environment;
}
}  // namespace

QString DecoderFailureText(DecoderFailure failure) {
    switch (failure) {
    case DecoderFailure::None: return QString();
    case DecoderFailure::TimeLimit: return Texts::tr("превышено время разбора");
    case DecoderFailure::MemoryLimit: return Texts::tr("не хватило памяти");
    case DecoderFailure::Crashed: return Texts::tr("программа разбора завершилась аварийно");
    case DecoderFailure::Abandoned: return Texts::tr("разбор прерван");
    case DecoderFailure::Missing: return Texts::tr("программа разбора не найдена");
    }
    return QString();
}

DecoderClient::Reply::Reply(Reply &&other) noexcept
    : failure(other.failure), body(std::move(other.body)), fd(other.fd) {
    other.fd = -1;
}
DecoderClient::Reply &DecoderClient::Reply::operator=(Reply &&other) noexcept {
    if (this != &other) {
        if (fd >= 0)
            close(fd);
        failure = other.failure;
        body = std::move(other.body);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}
DecoderClient::Reply::~Reply() {
    if (fd >= 0)
        close(fd);
}
int DecoderClient::Reply::TakeFd() {
    const int taken = fd;
    fd = -1;
    return taken;
}

DecoderClient::DecoderClient(const QString &program) : DecoderClient(program, 0, Limits::kRequestSeconds) {}

DecoderClient::DecoderClient(const QString &program, int niceness, int requestSeconds)
    : m_program(program), m_niceness(niceness), m_requestSeconds(requestSeconds) {
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::lock_guard<std::mutex> state(m_state);
    spawnLocked();
}

DecoderClient::~DecoderClient() {
    Stop();
    std::lock_guard<std::mutex> request(m_request);
    std::lock_guard<std::mutex> state(m_state);
    killLocked(DecoderFailure::Abandoned);
    if (m_wake >= 0)
        close(m_wake);
}

pid_t DecoderClient::Pid() const {
    std::lock_guard<std::mutex> state(m_state);
    return m_pid;
}

void DecoderClient::spawnLocked() {
    if (m_stopped || m_program.isEmpty())
        return;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return;
    // The helper's end becomes its descriptor 3; dup2 onto itself would keep close-on-exec.
    if (sv[1] == 3) {
        const int moved = fcntl(sv[1], F_DUPFD_CLOEXEC, 10);
        close(sv[1]);
        sv[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sv[1], 3);
    const QByteArray program = QFile::encodeName(m_program);
    char socketArg[] = "--socket=3";
    QByteArray niceArg = "--nice=" + QByteArray::number(m_niceness);
    char *argv[] = {const_cast<char *>(program.constData()), socketArg, m_niceness > 0 ? niceArg.data() : nullptr,
                    nullptr};
    pid_t pid = 0;
    std::vector<char *> environment = helperEnvironment();
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(sv[1]);
    if (rc != 0) {
        close(sv[0]);
        return;
    }
    m_pid = pid;
    m_socket = sv[0];
    ++m_epoch;
}

DecoderFailure DecoderClient::killLocked(DecoderFailure why) {
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    if (m_pid <= 0)
        return why;
    // A helper that ended by itself tells why by its status; one still running is killed.
    // (One whose socket has just closed may still be ending: its own status stands.)
    int status = 0;
    pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == 0) {
        kill(m_pid, SIGKILL);
        while ((done = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
        }
    }
    if (why == DecoderFailure::Crashed && done == m_pid && WIFEXITED(status) &&
        WEXITSTATUS(status) == DecoderProtocol::kExitNoMemory)
        why = DecoderFailure::MemoryLimit;
    m_pid = 0;
    return why;
}

void DecoderClient::Interrupt(int afterMs) {
    m_interruptAfter = afterMs;
    const quint64 one = 1;
    ssize_t ignored = write(m_wake, &one, sizeof one);
    (void)ignored;
}

void DecoderClient::Stop() {
    m_stopped = true;
    Interrupt(0);
    std::lock_guard<std::mutex> state(m_state);
    if (m_pid > 0)
        kill(m_pid, SIGKILL);
}

void DecoderClient::Restart() {
    std::lock_guard<std::mutex> request(m_request);
    std::lock_guard<std::mutex> state(m_state);
    killLocked(DecoderFailure::Abandoned);
    spawnLocked();
}

DecoderClient::Reply DecoderClient::Ask(const QByteArray &request, const std::atomic<bool> *cancel) {
    Reply reply;
    std::lock_guard<std::mutex> turn(m_request);
    int socket = -1;
    {
        std::lock_guard<std::mutex> state(m_state);
        // A helper that ended between requests (killed from outside, say) is replaced
        // before it is asked: the document asked for now is not its loss.
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = 0;
            killLocked(DecoderFailure::Crashed);
        }
        if (!m_stopped && m_pid <= 0)
            spawnLocked();
        socket = m_socket;
    }
    if (m_stopped || socket < 0) {
        reply.failure = m_stopped ? DecoderFailure::Abandoned : DecoderFailure::Missing;
        m_lastFailure = reply.failure;
        return reply;
    }
    // An interrupt meant for the request before this one is forgotten.
    m_interruptAfter = -1;
    quint64 drained = 0;
    while (read(m_wake, &drained, sizeof drained) > 0) {
    }
    if (m_stopped)
        reply.failure = DecoderFailure::Abandoned;

    QElapsedTimer running;
    running.start();
    const int limitMs = m_requestSeconds * 1000;
    DecoderProtocol::Incoming in;
    DecoderFailure failure = reply.failure;
    if (failure == DecoderFailure::None && !DecoderProtocol::Send(socket, request))
        failure = DecoderFailure::Crashed;
    while (failure == DecoderFailure::None) {
        const int elapsed = int(running.elapsed());
        const int interruptAfter = m_interruptAfter.load();
        const bool cancelled = cancel && cancel->load();
        if (m_stopped || (interruptAfter >= 0 && elapsed >= interruptAfter) ||
            (cancelled && elapsed >= kCancelGraceMs)) {
            failure = DecoderFailure::Abandoned;
            break;
        }
        if (elapsed >= limitMs) {
            failure = DecoderFailure::TimeLimit;
            break;
        }
        int wait = limitMs - elapsed;
        if (interruptAfter >= 0)
            wait = std::min(wait, interruptAfter - elapsed);
        if (cancel)
            wait = std::min(wait, cancelled ? kCancelGraceMs - elapsed : 100);
        switch (DecoderProtocol::Receive(socket, &in, std::max(wait, 0), m_wake)) {
        case DecoderProtocol::Received::Message:
            reply.body = in.Body();
            reply.fd = in.fd;
            in.fd = -1;
            return reply;
        case DecoderProtocol::Received::Woken:
            while (read(m_wake, &drained, sizeof drained) > 0) {
            }
            break;
        case DecoderProtocol::Received::TimedOut:
            break;
        case DecoderProtocol::Received::Closed:
            failure = DecoderFailure::Crashed;
            break;
        }
    }
    // No answer: this helper is done with; the next is started now, so that it is
    // ready by the next request.
    {
        std::lock_guard<std::mutex> state(m_state);
        failure = killLocked(failure);
        spawnLocked();
    }
    reply.failure = failure;
    m_lastFailure = failure;
    return reply;
}
