// The limits of a decoding process: RLIMIT_AS, a seccomp filter, an alarm per request.
#include "decoder/Limits.h"

#include <seccomp.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Limits {

void LimitAddressSpace() {
#if defined(__SANITIZE_ADDRESS__)
    return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return;
#endif
#endif
    rlimit now{};
    if (getrlimit(RLIMIT_AS, &now) != 0)
        return;
    rlim_t limit = rlim_t(kAddressSpaceBytes);
    if (now.rlim_max != RLIM_INFINITY && now.rlim_max < limit)
        limit = now.rlim_max;
    if (now.rlim_cur != RLIM_INFINITY && now.rlim_cur < limit)
        return;
    now.rlim_cur = limit;
    setrlimit(RLIMIT_AS, &now);
}

namespace {
bool add(scmp_filter_ctx ctx, int syscall, unsigned count = 0, const scmp_arg_cmp *args = nullptr,
         int error = EACCES) {
    return seccomp_rule_add_array(ctx, SCMP_ACT_ERRNO(error), syscall, count, args) == 0;
}
bool add(scmp_filter_ctx ctx, int syscall, scmp_arg_cmp arg, int error = EACCES) {
    return add(ctx, syscall, 1, &arg, error);
}

// A call that opens with flagsArg for writing or creating fails.
bool noWritingOpen(scmp_filter_ctx ctx, int syscall, unsigned flagsArg) {
    bool ok = true;
    for (const scmp_datum_t flag : {scmp_datum_t(O_WRONLY), scmp_datum_t(O_RDWR), scmp_datum_t(O_CREAT),
                                    scmp_datum_t(O_TRUNC)})
        ok = add(ctx, syscall, scmp_arg_cmp{flagsArg, SCMP_CMP_MASKED_EQ, flag, flag}) && ok;
    return ok;
}

bool rules(scmp_filter_ctx ctx, int confinements) {
    bool ok = true;
    if (confinements & NoNetwork) {
        ok = add(ctx, SCMP_SYS(socket), SCMP_A0(SCMP_CMP_NE, AF_UNIX)) && ok;
    }
    if (confinements & NoWrites) {
        ok = noWritingOpen(ctx, SCMP_SYS(open), 1) && ok;
        ok = noWritingOpen(ctx, SCMP_SYS(openat), 2) && ok;
        // Its flags lie in a structure the filter cannot read: the C library falls back
        // to openat when it is missing.
        ok = add(ctx, SCMP_SYS(openat2), 0, nullptr, ENOSYS) && ok;
        ok = add(ctx, SCMP_SYS(io_uring_setup), 0, nullptr, ENOSYS) && ok;
        for (const int call : {SCMP_SYS(creat), SCMP_SYS(unlink), SCMP_SYS(unlinkat), SCMP_SYS(rename),
                               SCMP_SYS(renameat), SCMP_SYS(renameat2), SCMP_SYS(mkdir), SCMP_SYS(mkdirat),
                               SCMP_SYS(rmdir), SCMP_SYS(truncate), SCMP_SYS(link), SCMP_SYS(linkat),
                               SCMP_SYS(symlink), SCMP_SYS(symlinkat), SCMP_SYS(mknod), SCMP_SYS(mknodat),
                               SCMP_SYS(chmod), SCMP_SYS(fchmodat), SCMP_SYS(chown), SCMP_SYS(lchown),
                               SCMP_SYS(fchownat), SCMP_SYS(utimensat), SCMP_SYS(utimes), SCMP_SYS(utime),
                               SCMP_SYS(setxattr), SCMP_SYS(lsetxattr), SCMP_SYS(removexattr),
                               SCMP_SYS(lremovexattr)})
            ok = add(ctx, call) && ok;
        // The pages' shared memory is sized with ftruncate: only the standard streams,
        // which may be files the process was started with, are kept from it.
        ok = add(ctx, SCMP_SYS(ftruncate), SCMP_A0(SCMP_CMP_LE, 2)) && ok;
    }
    return ok;
}
}  // namespace

bool Confine(int confinements, std::string *why) {
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    if (!ctx) {
        *why = "seccomp_init failed";
        return false;
    }
    // Each call is looked up in a tree of the rules', not against them one after another:
    // the recognition engine's OpenMP runtime makes some 250,000 futex calls a page, each
    // through the filter (12 ms in a row, 6 ms in the tree). Left as it is where the
    // library cannot.
    seccomp_attr_set(ctx, SCMP_FLTATR_CTL_OPTIMIZE, 2);
    bool ok = rules(ctx, confinements);
    if (!ok)
        *why = "a seccomp rule could not be made";
    int rc = 0;
    if (ok && (rc = seccomp_load(ctx)) != 0) {
        *why = std::string("seccomp_load: ") + std::strerror(-rc);
        ok = false;
    }
    seccomp_release(ctx);
    return ok;
}

namespace {
char g_message[1024];
size_t g_messageLength = 0;

void onAlarm(int) {
    ssize_t ignored = write(STDERR_FILENO, g_message, g_messageLength);
    (void)ignored;
    _exit(1);
}
}  // namespace

void EndAfter(int seconds, const std::string &message) {
    alarm(0);
    if (seconds <= 0)
        return;
    g_messageLength = std::min(message.size(), sizeof g_message - 1);
    std::memcpy(g_message, message.data(), g_messageLength);
    if (g_messageLength == 0 || g_message[g_messageLength - 1] != '\n')
        g_message[g_messageLength++] = '\n';
    struct sigaction sa{};
    sa.sa_handler = onAlarm;
    sigaction(SIGALRM, &sa, nullptr);
    alarm(unsigned(seconds));
}

}  // namespace Limits
