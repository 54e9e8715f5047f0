// tomesifter-cli itself: the start of the tool, which links neither Qt nor the library
// core. A move that one rename makes is made here, and so is a scan without a filter
// (through the document list's walk, which needs no toolkit); every other subcommand
// (and a move that is more than a rename, a scan that the module reads otherwise) runs
// in tomesifter-cli-core.so, the module beside the tool (or in the private module
// folder of an installed tool), loaded once the subcommand is known.
//
// Why not QCommandLineParser and QLibrary here: they would load Qt Core with its
// fifteen libraries (ICU, glib, pcre2, zstd, the OpenMP runtime...) before anything is
// parsed. 1,000 one-process moves took 2.06 times mv that way (QtCore linked and an
// application object made), against 1.05 times for a tool that loads only the C
// library; each subcommand's arguments are read in its own handler, as before.
#include "browse/DocumentWalk.h"

#include <initializer_list>
#include <string>
#include <vector>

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

// Whether the core module would read the argument back as these same bytes: UTF-8
// that does not begin with a byte-order mark (which its decoding drops).
bool plainArgument(const char *arg) {
    const size_t n = strlen(arg);
    return DocumentWalk::IsUtf8(arg, n) && !(n >= 3 && memcmp(arg, "\xEF\xBB\xBF", 3) == 0);
}

// "scan DIR MASKS [--subdirs]", printed as the core module prints it: a path's bytes
// where they are UTF-8, else the path as shown. -1 where the module is to run it: a
// filter, a usage error, an argument it would read as other bytes.
int scan(int argc, char **argv) {
    bool subdirs = false;
    const char *positional[2];
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        if (!plainArgument(argv[i]) || strcmp(argv[i], "--filter") == 0)
            return -1;
        if (strcmp(argv[i], "--subdirs") == 0)
            subdirs = true;
        else if (count == 2)
            return -1;
        else
            positional[count++] = argv[i];
    }
    if (count != 2)
        return -1;
    std::u32string text;
    DocumentWalk::NameCodePoints(positional[1], strlen(positional[1]), text);
    std::vector<DocumentWalk::Mask> masks;
    for (const std::u32string &mask : DocumentWalk::MaskList(text))
        masks.emplace_back(mask);
    const std::vector<DocumentWalk::Block> paths = DocumentWalk::Walk(positional[0], masks, subdirs);
    std::string shown;
    for (const DocumentWalk::Block &block : paths) {
        uint32_t from = 0;
        for (const uint32_t end : block.ends) {
            const char *path = block.bytes.data() + from;
            const size_t n = end - from;
            from = end;
            if (DocumentWalk::IsUtf8(path, n)) {
                fwrite(path, 1, n, stdout);
            } else {
                shown.clear();
                DocumentWalk::AppendShown(path, n, shown);
                fwrite(shown.data(), 1, shown.size(), stdout);
            }
            fputc('\n', stdout);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // The move's first step, as the program's own move takes it (a rename that never
    // replaces); what fails here is tried again and reported by the whole move.
    if (argc == 4 && strcmp(argv[1], "move") == 0 && argv[2][0] && argv[3][0] &&
        renameat2(AT_FDCWD, argv[2], AT_FDCWD, argv[3], RENAME_NOREPLACE) == 0)
        return 0;
    if (argc >= 2 && strcmp(argv[1], "scan") == 0) {
        const int scanned = scan(argc, argv);
        if (scanned >= 0)
            return scanned;
    }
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
