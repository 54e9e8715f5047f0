// mapwait RUNS PROGRAM [ARGS...]
// Starts the program RUNS times and measures, for each run, the time from exec to the
// first normal top-level window mapped on the X server, and the resident memory one
// second after that. Prints: "<mean ms> <min ms> <mean RSS MB>".
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

static double rssMb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mapwait RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwait: no X server\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    double sum = 0, best = 1e9, rssSum = 0;
    for (int r = 0; r < runs; ++r) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c))
            free(e);
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        double ms = -1;
        while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
            const uint8_t type = e->response_type & ~0x80;
            if (type == XCB_MAP_NOTIFY) {
                auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
                if (!m->override_redirect) {
                    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                    free(e);
                    break;
                }
            }
            free(e);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double rss = rssMb(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (ms < 0) {
            std::fprintf(stderr, "mapwait: the X connection ended\n");
            return 1;
        }
        sum += ms;
        best = ms < best ? ms : best;
        rssSum += rss;
    }
    std::printf("%.1f %.1f %.1f\n", sum / runs, best, rssSum / runs);
    return 0;
}
