// tomesifter-cli: finds the subcommand, and loads the renderer modules when asked.
#include "cli/Cli.h"
#include "platform/Language.h"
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
    const QByteArray file = QFile::encodeName(path);
    void *handle = dlopen(file.constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        std::fprintf(stderr, "tomesifter-cli: cannot load %s: %s\n", file.constData(), dlerror());
    return handle;
}

void printHelp() {
    const QString text =
        QCoreApplication::translate("CommandLine", "tomesifter-cli: операции Tomesifter, которым не нужно окно") +
        QStringLiteral("\n\n") +
        QCoreApplication::translate("CommandLine", "использование: tomesifter-cli КОМАНДА [АРГУМЕНТЫ]\n"
                                                   "               tomesifter-cli --help | --version") +
        QStringLiteral("\n\n") +
        QCoreApplication::translate("CommandLine", "команды:") + QLatin1Char('\n');
    std::fputs(text.toUtf8().constData(), stdout);
    for (const auto &c : commands())
        std::printf("  %s\n", c.second.usage);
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
    std::fprintf(stderr, "usage: tomesifter-cli %s\n", usage);
    return 2;
}
}  // namespace Cli

int main(int argc, char **argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        // The help speaks the language of the user's locale.
        QCoreApplication app(argc, argv);
        Language::Install(Language::Choose());
        printHelp();
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0) {
        std::printf("tomesifter-cli %s\n", TOMESIFTER_VERSION);
        return 0;
    }
    auto it = commands().find(argv[1]);
    if (it == commands().end()) {
        std::fprintf(stderr, "tomesifter-cli: unknown command '%s' (see tomesifter-cli --help)\n", argv[1]);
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
