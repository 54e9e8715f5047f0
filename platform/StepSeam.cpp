// The test seam of file operations: a hook called at named steps.
#include "platform/StepSeam.h"

#include <unistd.h>

namespace StepSeam {
namespace {
Hook &hook() {
    static Hook h;
    return h;
}
}  // namespace

void SetHook(Hook h) { hook() = std::move(h); }

void Reach(const char *step, const QByteArray &path) {
    if (const Hook &h = hook())
        h(step, path);
}

int Fsync(int fd, const QByteArray &path) {
    const int r = ::fsync(fd);
    if (r == 0)
        Reach("synced", path);
    return r;
}

}  // namespace StepSeam
