// mapwait [--page] RUNS PROGRAM [ARGS...]
// Starts the program RUNS times and measures, for each run, the time from exec to the
// first normal top-level window mapped on the X server, and the resident memory one
// second after that. Prints: "<mean ms> <min ms> <mean RSS MB>".
// With --page the program is given a document whose page is black all over, and each
// run also measures the time from the map to that page painted in the window: the first
// time a run of dark pixels crosses the window's middle row beside a light run that the
// window painted (before it paints, its area shows what lay under it). Prints a fourth column, its mean in ms.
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

namespace {
using Clock = std::chrono::steady_clock;

double rssMb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// What the window's middle row shows: 0 nothing of the window yet, 1 something the window
// painted (a light run of at least 64 pixels), 2 a dark run of at least 64 pixels too.
int middleRow(xcb_connection_t *c, xcb_window_t w) {
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return 0;
    const uint16_t width = g->width, height = g->height;
    free(g);
    xcb_get_image_reply_t *img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, int16_t(height / 2), width, 1, ~0u), nullptr);
    if (!img)
        return 0;
    const int bytes = xcb_get_image_data_length(img);
    const uint8_t *p = xcb_get_image_data(img);
    int dark = 0, light = 0, longestDark = 0, longestLight = 0;
    const int pixels = bytes / 4 < width ? bytes / 4 : width;  // 32 bits a pixel at depth 24
    for (int x = 0; x < pixels; ++x, p += 4) {
        dark = p[0] < 48 && p[1] < 48 && p[2] < 48 ? dark + 1 : 0;
        light = p[0] > 160 && p[1] > 160 && p[2] > 160 ? light + 1 : 0;
        longestDark = dark > longestDark ? dark : longestDark;
        longestLight = light > longestLight ? light : longestLight;
    }
    free(img);
    return longestLight < 64 ? 0 : longestDark >= 64 ? 2 : 1;
}
}  // namespace

int main(int argc, char **argv) {
    const bool page = argc > 1 && std::strcmp(argv[1], "--page") == 0;
    if (page) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: mapwait [--page] RUNS PROGRAM [ARGS...]\n");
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

    double sum = 0, best = 1e9, rssSum = 0, pageSum = 0;
    for (int r = 0; r < runs; ++r) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c))
            free(e);
        const auto t0 = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        double ms = -1;
        xcb_window_t window = 0;
        while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
            const uint8_t type = e->response_type & ~0x80;
            if (type == XCB_MAP_NOTIFY) {
                auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
                if (!m->override_redirect) {
                    ms = msSince(t0);
                    window = m->window;
                    free(e);
                    break;
                }
            }
            free(e);
        }
        if (page && ms >= 0) {
            const auto mapped = Clock::now();
            double pageMs = -1;
            while (msSince(mapped) < 20000) {
                if (middleRow(c, window) == 2) {
                    pageMs = msSince(mapped);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (pageMs < 0) {
                std::fprintf(stderr, "mapwait: the page was not painted\n");
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                return 1;
            }
            pageSum += pageMs;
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
    if (page)
        std::printf("%.1f %.1f %.1f %.1f\n", sum / runs, best, rssSum / runs, pageSum / runs);
    else
        std::printf("%.1f %.1f %.1f\n", sum / runs, best, rssSum / runs);
    return 0;
}
