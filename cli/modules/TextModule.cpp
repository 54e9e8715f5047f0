// The entry of a module that links text readers (tomesifter-cli-djvu.so, -pdftext.so,
// -pages.so): the text layer and metadata of a document for `isbn-find` and the window's
// document finder, through the reader registered for its format.
#include "viewer/DocumentText.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT DocumentText *tome_cli_open_text(const char *format, const QString &path, QString *error) {
    return OpenRegisteredText(format, path, error).release();
}
