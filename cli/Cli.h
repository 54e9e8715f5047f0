#pragma once
// The subcommands of tomesifter-cli: registration, arguments and output.
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>

// One subcommand of tomesifter-cli. Each cli/cmd_*.cpp defines one with
// TOME_CLI_COMMAND; arguments are those after the subcommand's name. A handler reads
// its few arguments itself: its usage line on standard error and exit code 2 for any
// wrong argument are the tool's interface (scripts and the manual rely on them), which
// QCommandLineParser's own messages and option rules would change.
namespace Cli {
// The tool's messages and usage lines, translated with the context "Cli"; what it
// prints as data (the found lines, true or false) is never translated.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

using Handler = int (*)(const QStringList &args);

struct Registrar {
    // ownApplication: the handler makes its own application object (a GUI one).
    // usage: the usage line, marked with QT_TRANSLATE_NOOP("Cli", ...).
    Registrar(const char *name, const char *usage, Handler handler, bool ownApplication = false);
};

// The process's arguments, for a handler that makes its own application object.
int &Argc();
char **&Argv();

// Output in UTF-8 with LF.
void Out(const QString &line);
void Err(const QString &line);
// A function of the module tomesifter-cli-MODULE.so beside the tool, loaded on first
// use; nullptr when the module or the function is missing.
void *ModuleSymbol(const char *module, const char *symbol);
// Prints "usage: tomesifter-cli <usage>" (translated) to standard error and returns 2.
int Usage(const char *usage);
}  // namespace Cli

#define TOME_CLI_COMMAND(ident, name, usage, handler) \
    static const Cli::Registrar tome_cli_registrar_##ident(name, usage, handler)
// A command whose handler makes its own application object (a GUI one, say) from
// Cli::Argc() and Cli::Argv().
#define TOME_CLI_GUI_COMMAND(ident, name, usage, handler) \
    static const Cli::Registrar tome_cli_registrar_##ident(name, usage, handler, true)
