#pragma once
// `render`: the tool parses the request, then loads the renderer that the format table
// names for the file's format beside it: tomesifter-cli-djvu.so (DjVuLibre alone) for
// DjVu, tomesifter-cli-pages.so (the viewer's page sources with Qt's GUI libraries) for
// everything else. A DjVu page is thus rendered without loading any GUI library.
#include "viewer/PageBasics.h"

#include <QByteArray>
#include <QString>

struct RenderRequest {
    QString file;
    int page = 1;  // from 1
    QString out;   // the PNG to write
    int width = 1000;
    QByteArray format;  // its name in the format table as the tool found it; empty for none
};

using RenderFunction = int (*)(const RenderRequest &request);

// Messages and exit codes shared by the renderers (they live in the tool).
namespace Render {
// "cannot open FILE: why (detail)", exit 1.
int CannotOpen(const RenderRequest &r, const QString &why, const QString &detail);
// Checks the page number against count; prints why and returns false when out of range.
bool PageInRange(const RenderRequest &r, int count);
// "page N of FILE cannot be decoded", exit 1.
int CannotDecode(const RenderRequest &r);
// "cannot write OUT: why", exit 1.
int CannotWrite(const RenderRequest &r, const QString &why);
// Writes the rows as the PNG asked for (see WritePng): 0, or 1 with a message.
int WritePage(const RenderRequest &r, const unsigned char *rows, int width, int height,
              qsizetype stride, int channels);
}  // namespace Render
