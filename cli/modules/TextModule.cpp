// The entry of a module that links text readers (tomesifter-cli-djvu.so, -pdftext.so,
// -pages.so): the text layer and metadata of a document for `isbn-find` and the window's
// document finder, through the reader registered for its format.
#include "viewer/DocumentText.h"

#include <QtGlobal>

#ifdef TOME_TEXT_LAID_OUT
#include "cli/Cli.h"
#include "viewer/PageSource.h"

#include <QGuiApplication>
#endif

extern "C" Q_DECL_EXPORT DocumentText *tome_cli_open_text(const char *format, const QString &path, QString *error) {
#ifdef TOME_TEXT_LAID_OUT
    // A book whose pages are laid out with fonts is read in its pages, which needs a GUI
    // application (on no screen) in a program that has none.
    if (PagesNeedGuiApplication(format) && !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        Cli::ReplaceApplication([]() -> QCoreApplication * { return new QGuiApplication(Cli::Argc(), Cli::Argv()); });
    }
#endif
    return OpenRegisteredText(format, path, error).release();
}
