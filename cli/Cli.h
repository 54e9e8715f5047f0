#pragma once
// The subcommands of tomesifter-cli: registration, arguments and output.
#include <QString>
#include <QStringList>

#include <cstdio>

// One subcommand of tomesifter-cli. Each cli/cmd_*.cpp defines one with
// TOME_CLI_COMMAND; arguments are those after the subcommand's name.
namespace Cli {
using Handler = int (*)(const QStringList &args);

struct Registrar {
    // ownApplication: the handler makes its own application object (a GUI one).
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
// Prints "usage: tomesifter-cli <usage>" to standard error and returns 2.
int Usage(const char *usage);
}  // namespace Cli

#define TOME_CLI_COMMAND(ident, name, usage, handler) \
    static const Cli::Registrar tome_cli_registrar_##ident(name, usage, handler)
// A command whose handler makes its own application object (a GUI one, say) from
// Cli::Argc() and Cli::Argv().
#define TOME_CLI_GUI_COMMAND(ident, name, usage, handler) \
    static const Cli::Registrar tome_cli_registrar_##ident(name, usage, handler, true)
