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
// The tool's messages and usage lines, translated with the context "Cli": their source
// texts are English, their Russian is translations/tomesifter-cli_ru.ts, and they are
// printed in the language of the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), as are
// the library's texts they carry (Russian source texts, English from the program's
// catalogue). What it prints as data (the found lines, true or false) is never
// translated.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

using Handler = int (*)(const QStringList &args);

struct Registrar {
    // usage: the usage line, marked with QT_TRANSLATE_NOOP("Cli", ...).
    Registrar(const char *name, const char *usage, Handler handler);
};

// Whether the tool speaks Russian: for a text the library has in both languages apart
// (the system's English words, the program's Russian ones).
bool Russian();

// The process's arguments, for an application object made anew.
int &Argc();
char **&Argv();

// Every handler runs with a window-free application object whose texts speak the
// locale's language. A handler that needs a GUI one (fonts) has it made in its place:
// make is called once the old one is gone, and the texts carry over.
void ReplaceApplication(QCoreApplication *(*make)());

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
