// tomesifter-cli-core.so: finds the subcommand, and loads the renderer modules when asked.
// The tool (cli/Start.cpp) loads it and calls tome_cli_main.
#include "cli/Cli.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <memory>
#include <map>
#include <string>

namespace {
struct Command {
    const char *usage;
    Cli::Handler handler;
    bool ownApplication;
};
std::map<std::string, Command> &commands() {
    static std::map<std::string, Command> table;
    return table;
}

// A module lies beside the tool as tomesifter-cli-NAME.so, or in the private module
// folder of an installed tool; nullptr when it cannot be loaded (why is printed when it
// is there but broken).
void *loadModule(const char *name) {
    if (std::strchr(name, '/') || std::strchr(name, '.'))
        return nullptr;
    std::string dir = "/proc/self/exe";
    char buf[4096];
    const ssize_t n = readlink(dir.c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        dir = buf;
    } else if (Cli::Argv() && Cli::Argv()[0]) {
        dir = Cli::Argv()[0];
    }
    const auto slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    const QString path = ProgramFolder::FindModule(QString::fromLocal8Bit(dir.c_str()),
                                                   QStringLiteral("tomesifter-cli-%1.so").arg(QLatin1String(name)));
    if (path.isEmpty())
        return nullptr;
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        Cli::Err(Cli::Texts::tr("tomesifter-cli: cannot load %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
    return handle;
}

void printHelp() {
    Cli::Out(Cli::Texts::tr("tomesifter-cli: the window-free operations of Tomesifter\n\n"
                            "usage: tomesifter-cli COMMAND [ARGUMENTS]\n"
                            "       tomesifter-cli --help | --version\n\ncommands:"));
    for (const auto &c : commands())
        Cli::Out(QStringLiteral("  ") + Cli::Texts::tr(c.second.usage));
}
}  // namespace

namespace Cli {
Registrar::Registrar(const char *name, const char *usage, Handler handler, bool ownApplication) {
    commands()[name] = Command{usage, handler, ownApplication};
}

int &Argc() {
    static int argc = 0;
    return argc;
}
char **&Argv() {
    static char **argv = nullptr;
    return argv;
}

void Out(const QString &line) {
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fputc('\n', stdout);
}

void Err(const QString &line) {
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
    std::fputc('\n', stderr);
}

void *ModuleSymbol(const char *module, const char *symbol) {
    void *handle = loadModule(module);
    return handle ? dlsym(handle, symbol) : nullptr;
}

int Usage(const char *usage) {
    Err(Texts::tr("usage: tomesifter-cli %1").arg(Texts::tr(usage)));
    return 2;
}
}  // namespace Cli

extern "C" __attribute__((visibility("default"))) int tome_cli_main(int argc, char **argv) {
    if (argc < 2) {
        printHelp();
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printHelp();
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0) {
        std::printf("tomesifter-cli %s\n", TOMESIFTER_VERSION);
        return 0;
    }
    auto it = commands().find(argv[1]);
    if (it == commands().end()) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli: unknown command '%1' (see tomesifter-cli --help)")
                     .arg(QString::fromLocal8Bit(argv[1])));
        return 2;
    }
    Cli::Argc() = argc;
    Cli::Argv() = argv;
    std::unique_ptr<QCoreApplication> app;
    if (!it->second.ownApplication)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const int rc = it->second.handler(args);
    std::fflush(stdout);
    return rc;
}
