// tomesifter-cli-core.so: finds the subcommand, and loads the renderer modules when asked.
// The tool (cli/Start.cpp) loads it and calls tome_cli_main.
#include "cli/Cli.h"
#include "platform/Language.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
// The tool's own executable, for the modules beside it.
QByteArray toolPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0)
        return QByteArray(buf, qsizetype(n));
    return Cli::Argv() && Cli::Argv()[0] ? QByteArray(Cli::Argv()[0]) : QByteArray();
}

struct Command {
    const char *usage;
    Cli::Handler handler;
};
std::map<std::string, Command> &commands() {
    static std::map<std::string, Command> table;
    return table;
}

// A module lies beside the tool as tomesifter-cli-NAME.so, or in the private module
// folder of an installed tool; nullptr when it cannot be loaded (why is printed when it
// is there but broken). Its symbols are global: a module's readers register themselves
// with the core. Qt is loaded by now, so QLibrary costs the start nothing.
QLibrary *loadModule(const char *name) {
    if (std::strchr(name, '/') || std::strchr(name, '.'))
        return nullptr;
    const QString path = ProgramFolder::FindModule(QFileInfo(QFile::decodeName(toolPath())).absolutePath(),
                                                   QStringLiteral("tomesifter-cli-%1.so").arg(QLatin1String(name)));
    if (path.isEmpty())
        return nullptr;
    auto *module = new QLibrary(path);  // kept loaded until the tool ends
    module->setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::ExportExternalSymbolsHint);
    if (module->load())
        return module;
    Cli::Err(Cli::Texts::tr("tomesifter-cli: cannot load %1: %2").arg(path, module->errorString()));
    delete module;
    return nullptr;
}

// The catalogue for the locale's language, installed on every application object the
// run makes: the tool's own texts are English, the library's Russian, so English needs
// the program's catalogue and Russian the tool's.
void installLanguage() {
    const QString catalogue =
        Cli::Russian() ? QStringLiteral(":/i18n/tomesifter-cli_ru") : QStringLiteral(":/i18n/tomesifter_en");
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(catalogue))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

std::unique_ptr<QCoreApplication> &application() {
    static std::unique_ptr<QCoreApplication> app;
    return app;
}

void startApplication() {
    if (application())
        return;
    application().reset(new QCoreApplication(Cli::Argc(), Cli::Argv()));
    installLanguage();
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
Registrar::Registrar(const char *name, const char *usage, Handler handler) {
    commands()[name] = Command{usage, handler};
}

int &Argc() {
    static int argc = 0;
    return argc;
}
char **&Argv() {
    static char **argv = nullptr;
    return argv;
}

bool Russian() {
    static const bool russian = Language::Choose() == QLatin1String("ru");
    return russian;
}

namespace {
QtMessageHandler g_toolkitHandler = nullptr;
// Making a GUI application looks for the session's runtime folder, and makes it where
// it is missing; the tool draws off screen and never uses it, and a tool that reads a
// document is confined to no writing, where the making fails. Either way the toolkit's
// warnings about that folder say nothing of the command, so they are not shown.
void withoutRuntimeFolderWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (g_toolkitHandler)
        g_toolkitHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
}  // namespace

void ReplaceApplication(QCoreApplication *(*make)()) {
    application().reset();
    g_toolkitHandler = qInstallMessageHandler(withoutRuntimeFolderWarnings);
    application().reset(make());
    qInstallMessageHandler(g_toolkitHandler);
    installLanguage();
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
    // Each module is loaded once (or found missing once) for the whole run.
    static std::map<std::string, QLibrary *> loadedModules;
    const auto known = loadedModules.find(module);
    QLibrary *loaded = known != loadedModules.end() ? known->second : (loadedModules[module] = loadModule(module));
    return loaded ? reinterpret_cast<void *>(loaded->resolve(symbol)) : nullptr;
}

int Usage(const char *usage) {
    Err(Texts::tr("usage: tomesifter-cli %1").arg(Texts::tr(usage)));
    return 2;
}
}  // namespace Cli

namespace {
int runCommand(int argc, char **argv) {
    if (argc < 2) {
        printHelp();
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printHelp();
        return 0;
    }
    auto it = commands().find(argv[1]);
    if (it == commands().end()) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli: unknown command '%1' (see tomesifter-cli --help)")
                     .arg(QString::fromLocal8Bit(argv[1])));
        return 2;
    }
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return it->second.handler(args);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int tome_cli_main(int argc, char **argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("tomesifter-cli %s\n", TOMESIFTER_VERSION);
        return 0;
    }
    Cli::Argc() = argc;
    Cli::Argv() = argv;
    startApplication();
    const int rc = runCommand(argc, argv);
    std::fflush(stdout);
    application().reset();
    return rc;
}
