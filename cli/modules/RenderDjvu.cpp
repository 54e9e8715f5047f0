// tomesifter-cli-djvu.so: DjVu pages for `render`, with DjVuLibre and Qt Core alone.
#include "cli/Render.h"
#include "viewer/DjvuDocument.h"
#include "viewer/PageBasics.h"

#include <QByteArray>

extern "C" Q_DECL_EXPORT int tome_cli_render_djvu(const RenderRequest &r) {
    DjvuDocument doc;
    QString error;
    if (!doc.open(r.file, &error))
        return Render::CannotOpen(r, OpenFailureText(OpenFailure::Damaged), error);
    if (!Render::PageInRange(r, doc.pageCount()))
        return 1;
    const QSize size = PageSizeForWidth(doc.pageSize(r.page - 1), r.width);
    QByteArray rows;
    int channels = 0;
    qsizetype rowStride = 0;
    const bool drawn = doc.render(r.page - 1, size, [&](bool grey, qsizetype *stride) {
        channels = grey ? 1 : 3;
        rowStride = (qsizetype(size.width()) * channels + 3) & ~qsizetype(3);
        rows = QByteArray(rowStride * size.height(), Qt::Uninitialized);
        *stride = rowStride;
        return reinterpret_cast<unsigned char *>(rows.data());
    });
    doc.close();
    if (!drawn)
        return Render::CannotDecode(r);
    return Render::WritePage(r, reinterpret_cast<const unsigned char *>(rows.constData()),
                             size.width(), size.height(), rowStride, channels);
}
