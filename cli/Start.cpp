// tomesifter-cli itself: the start of the tool, which links neither Qt nor the library
// core. A move that one rename makes is made here; every other subcommand (and a move
// that is more than a rename) runs in tomesifter-cli-core.so, the module beside the
// tool (or in the private module folder of an installed tool), loaded once the
// subcommand is known.
//
// Why not QCommandLineParser and QLibrary here: they would load Qt Core with its
// fifteen libraries (ICU, glib, pcre2, zstd, the OpenMP runtime...) before anything is
// parsed. 1,000 one-process moves took 2.06 times mv that way (QtCore linked and an
// application object made), against 1.05 times for a tool that loads only the C
// library; each subcommand's arguments are read in its own handler, as before.
#include <initializer_list>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// Whether the messages are to be Russian, as the core chooses (Qt's list of the user's
// languages): the languages of LANGUAGE in order, or else the one of LC_ALL,
// LC_MESSAGES or LANG (the first set); the first that is Russian or English wins, and
// English when none is.
bool russian() {
    const char *list = getenv("LANGUAGE");
    if (!list || !*list) {
        list = getenv("LC_ALL");
        if (!list || !*list)
            list = getenv("LC_MESSAGES");
        if (!list || !*list)
            list = getenv("LANG");
        if (!list)
            return false;
    }
    for (const char *entry = list; *entry;) {
        // An entry ends at ':'; its language is the letters before "_", "-", "." or "@".
        const size_t length = strcspn(entry, ":");
        const size_t language = strcspn(entry, ":_-.@");
        if (language == 2 && strncmp(entry, "ru", 2) == 0)
            return true;
        if (language == 2 && strncmp(entry, "en", 2) == 0)
            return false;
        entry += length;
        if (*entry == ':')
            ++entry;
    }
    return false;
}

// The starter's messages: it reads no catalogue, so it carries both languages.
const char *say(const char *english, const char *russianText) { return russian() ? russianText : english; }

// The module's path in buf: beside the executable, else in the module folder below it.
bool findCore(const char *argv0, char *buf, size_t size) {
    char dir[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", dir, sizeof dir - 1);
    if (n > 0) {
        dir[n] = 0;
    } else {
        snprintf(dir, sizeof dir, "%s", argv0 ? argv0 : "");
    }
    char *slash = strrchr(dir, '/');
    if (slash)
        *slash = 0;
    else
        snprintf(dir, sizeof dir, ".");
    for (const char *below : {"", "/" TOMESIFTER_MODULE_DIR}) {
        snprintf(buf, size, "%s%s/tomesifter-cli-core.so", dir, below);
        if (access(buf, R_OK) == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    // The move's first step, as the program's own move takes it (a rename that never
    // replaces); what fails here is tried again and reported by the whole move.
    if (argc == 4 && strcmp(argv[1], "move") == 0 && argv[2][0] && argv[3][0] &&
        renameat2(AT_FDCWD, argv[2], AT_FDCWD, argv[3], RENAME_NOREPLACE) == 0)
        return 0;
    char path[PATH_MAX + 64];
    if (!findCore(argv[0], path, sizeof path)) {
        fputs(say("tomesifter-cli: cannot find tomesifter-cli-core.so beside the tool\n",
                  "tomesifter-cli: рядом с программой нет tomesifter-cli-core.so\n"),
              stderr);
        return 2;
    }
    // Tesseract's OpenMP runtime reads its thread limit once, as it is loaded with the
    // recogniser: one thread per engine, as Tesseract advises for a program that runs
    // it on its own. On a 300-dpi page its threads took more than three times the
    // processor time and ended no sooner than one thread. A limit the user has set stands.
    setenv("OMP_THREAD_LIMIT", "1", 0);
    // Global, so that the modules it loads in turn find the core's functions.
    void *core = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    using Main = int (*)(int, char **);
    Main run = core ? reinterpret_cast<Main>(dlsym(core, "tome_cli_main")) : nullptr;
    if (!run) {
        fprintf(stderr, say("tomesifter-cli: cannot load %s: %s\n", "tomesifter-cli: не удалось загрузить %s: %s\n"),
                path, dlerror());
        return 2;
    }
    return run(argc, argv);
}
