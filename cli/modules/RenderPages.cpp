// tomesifter-cli-pages.so: pages for `render` through the viewer's page sources (every
// format whose table line names this module, and images), with Qt's GUI libraries.
#include "cli/Cli.h"
#include "cli/Render.h"
#include "viewer/PageSource.h"

#include <QGuiApplication>

extern "C" Q_DECL_EXPORT int tome_cli_render_pages(const RenderRequest &r) {
    // PDF pages need no GUI application; text pages are laid out with fonts, which do
    // (drawn on no screen at all). Starting one costs a fifth of a render.
    if (PagesNeedGuiApplication(r.format.constData())) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        Cli::ReplaceApplication([]() -> QCoreApplication * { return new QGuiApplication(Cli::Argc(), Cli::Argv()); });
    }
    OpenedSource opened = OpenPageSource(r.file);
    if (!opened.source)
        return Render::CannotOpen(r, OpenFailureText(opened.failure), opened.detail);
    if (!Render::PageInRange(r, opened.source->PageCount()))
        return 1;
    const QSize size = PageSizeForWidth(opened.source->PageSize(r.page - 1), r.width);
    QImage image = opened.source->Render(r.page - 1, size);
    opened.source->Close();
    if (image.isNull())
        return Render::CannotDecode(r);
    const bool grey = image.format() == QImage::Format_Grayscale8;
    if (!grey)
        image = std::move(image).convertToFormat(QImage::Format_RGB888);
    return Render::WritePage(r, image.constBits(), image.width(), image.height(),
                             image.bytesPerLine(), grey ? 1 : 3);
}
