#include "cli/Cli.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>
#include <map>
#include <string>

namespace {
struct Command {
    const char *usage;
    Cli::Handler handler;
};
std::map<std::string, Command> &commands() {
    static std::map<std::string, Command> table;
    return table;
}

void printHelp() {
    std::fputs("tomesifter-cli: the window-free operations of Tomesifter\n\n"
               "usage: tomesifter-cli COMMAND [ARGUMENTS]\n"
               "       tomesifter-cli --help | --version\n\ncommands:\n",
               stdout);
    for (const auto &c : commands())
        std::printf("  %s\n", c.second.usage);
}
}  // namespace

namespace Cli {
Registrar::Registrar(const char *name, const char *usage, Handler handler) {
    commands()[name] = Command{usage, handler};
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

int Usage(const char *usage) {
    std::fprintf(stderr, "usage: tomesifter-cli %s\n", usage);
    return 2;
}
}  // namespace Cli

int main(int argc, char **argv) {
    if (argc < 2) {
        printHelp();
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printHelp();
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("tomesifter-cli %s\n", TOMESIFTER_VERSION);
        return 0;
    }
    auto it = commands().find(argv[1]);
    if (it == commands().end()) {
        std::fprintf(stderr, "tomesifter-cli: unknown command '%s' (see tomesifter-cli --help)\n", argv[1]);
        return 2;
    }
    // Rendering pages needs a GUI application object; everything else a core one.
    const bool needsGui = std::strcmp(argv[1], "render") == 0;
    if (needsGui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (needsGui)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const int rc = it->second.handler(args);
    std::fflush(stdout);
    return rc;
}
