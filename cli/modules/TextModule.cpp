// The entry of a text module (tomesifter-cli-djvu.so, tomesifter-cli-pdftext.so): the
// text layer and metadata of a document for `isbn-find` and the window's document finder,
// through the readers the module links.
#include "viewer/DocumentText.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT DocumentText *tome_cli_open_text(const char *format, const QString &path, QString *error) {
    return OpenRegisteredText(format, path, error).release();
}
