// tomesifter-cli-pdftext.so: a PDF's text layer and document information for `isbn-find`,
// with poppler and Qt Core alone.
#include "viewer/DocumentText.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT DocumentText *tome_cli_open_pdf_text(const QString &path, QString *error) {
    return OpenPdfText(path, error).release();
}
