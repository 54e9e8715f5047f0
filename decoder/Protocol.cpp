// The messages between the window and its decoder helper, over a Unix stream socket.
#include "decoder/Protocol.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DecoderProtocol {

namespace {
// Needs at least four bytes in the array, so Receive looks at its result only once have >= 4. The
// length is in the machine's own byte order, which serves since both ends of a Unix socket run on
// one machine.
quint32 lengthOf(const QByteArray &bytes) {
    quint32 n = 0;
    std::memcpy(&n, bytes.constData(), 4);
    return n;
}
// Messages larger than this are a broken stream, not a page's words.
constexpr quint32 kMaxBody = 256u * 1024 * 1024;
}  // namespace

// A stream socket may take only part of a message, so done counts what has gone. With a body of 10
// bytes 14 are to go; if the first call takes 6, the next starts at offset 6.
bool Send(int socket, const QByteArray &body, int fd) {
    QByteArray bytes(4, '\0');
    const quint32 n = quint32(body.size());
    std::memcpy(bytes.data(), &n, 4);
    bytes += body;
    qsizetype done = 0;
    while (done < bytes.size()) {
        iovec iov{bytes.data() + done, size_t(bytes.size() - done)};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        // The descriptor goes with the first bytes only. A call that failed with EINTR or EAGAIN
        // leaves done at 0, so it is attached again; after a partial send it is not passed twice.
        if (fd >= 0 && done == 0) {
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            cmsghdr *c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
        }
        // Without MSG_NOSIGNAL a peer that has gone would raise SIGPIPE, which by default ends the
        // process, instead of returning EPIPE.
        const ssize_t sent = sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{socket, POLLOUT, 0};
                poll(&p, 1, 1000);
                continue;
            }
            return false;
        }
        done += sent;
    }
    return true;
}

void Incoming::Reset() {
    bytes.clear();
    if (fd >= 0)
        close(fd);
    fd = -1;
}

Received Receive(int socket, Incoming *message, int timeoutMs, int wakeFd) {
    for (;;) {
        const qsizetype have = message->bytes.size();
        const qsizetype want = have < 4 ? 4 : 4 + qsizetype(lengthOf(message->bytes));
        // Checked before the resize below, so that a broken length is never allocated.
        if (have >= 4 && lengthOf(message->bytes) > kMaxBody)
            return Received::Closed;
        // An empty body is a whole message too: have and want are both 4.
        if (have >= 4 && have == want)
            return Received::Message;
        pollfd fds[2] = {{socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Received::Closed;
        if (ready == 0)
            return Received::TimedOut;
        // Looked at before the socket, so a wake wins over data that is also ready. The caller
        // must drain wakeFd, or the next call returns Woken at once.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return Received::Woken;
        // Read no further than this message's end: the next one is another reply's.
        message->bytes.resize(want);
        iovec iov{message->bytes.data() + have, size_t(want - have)};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(socket, &msg, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (got <= 0) {
            // The size of bytes is the count of what has arrived, so the room added for this read
            // is taken back.
            message->bytes.resize(have);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return Received::Closed;
        }
        message->bytes.resize(have + got);
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
                int passed = -1;
                std::memcpy(&passed, CMSG_DATA(c), sizeof(int));
                // Only the last descriptor is kept; an earlier one would otherwise leak.
                if (message->fd >= 0)
                    close(message->fd);
                message->fd = passed;
            }
    }
}

}  // namespace DecoderProtocol

QDataStream &operator<<(QDataStream &out, const PageWord &word) { return out << word.text << word.box << qint32(word.line); }
QDataStream &operator>>(QDataStream &in, PageWord &word) {
    qint32 line = 0;
    in >> word.text >> word.box >> line;
    word.line = line;
    return in;
}
QDataStream &operator<<(QDataStream &out, const OutlineEntry &e) {
    return out << e.title << qint32(e.level) << qint32(e.page) << e.y;
}
QDataStream &operator>>(QDataStream &in, OutlineEntry &e) {
    qint32 level = 0, page = -1;
    in >> e.title >> level >> page >> e.y;
    e.level = level;
    e.page = page;
    return in;
}
QDataStream &operator<<(QDataStream &out, const DocumentInfo &i) {
    return out << i.path << i.format << i.size << i.title << i.author << i.producer << i.created << i.outline
               << i.outlineRead;
}
// The stream carries no field names, so the order here must match the writing operator's exactly.
QDataStream &operator>>(QDataStream &in, DocumentInfo &i) {
    return in >> i.path >> i.format >> i.size >> i.title >> i.author >> i.producer >> i.created >> i.outline >>
           i.outlineRead;
}
