#pragma once
#include <QString>
#include <QStringList>

#include <cstdio>

// One subcommand of tomesifter-cli. Each cli/cmd_*.cpp defines one with
// TOME_CLI_COMMAND; arguments are those after the subcommand's name.
namespace Cli {
using Handler = int (*)(const QStringList &args);

struct Registrar {
    Registrar(const char *name, const char *usage, Handler handler);
};

// Output in UTF-8 with LF.
void Out(const QString &line);
void Err(const QString &line);
// Prints "usage: tomesifter-cli <usage>" to standard error and returns 2.
int Usage(const char *usage);
}  // namespace Cli

#define TOME_CLI_COMMAND(ident, name, usage, handler) \
    static const Cli::Registrar tome_cli_registrar_##ident(name, usage, handler)
