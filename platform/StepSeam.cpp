// The test seam of file operations: a hook called at named steps.
#include "platform/StepSeam.h"

#include <memory>

#include <unistd.h>

namespace StepSeam {
namespace {
// Steps are reached on worker threads too: each call holds its own reference to the
// hook, which a change of hook meanwhile does not take away.
std::shared_ptr<const Hook> &hook() {
    static std::shared_ptr<const Hook> h;
    return h;
}
}  // namespace

void SetHook(Hook h) {
    std::atomic_store(&hook(), h ? std::make_shared<const Hook>(std::move(h)) : std::shared_ptr<const Hook>());
}

void Reach(const char *step, const QByteArray &path) {
    if (const std::shared_ptr<const Hook> h = std::atomic_load(&hook()))
        (*h)(step, path);
}

int Fsync(int fd, const QByteArray &path) {
    const int r = ::fsync(fd);
    if (r == 0)
        Reach("synced", path);
    return r;
}

}  // namespace StepSeam
