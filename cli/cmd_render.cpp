// tomesifter-cli render: one page through the viewer's page sources into a PNG.
#include "cli/Cli.h"
#include "cli/DocumentCli.h"
#include "cli/Render.h"
#include "viewer/DocumentFormats.h"
#include "viewer/PngFile.h"

#include <QFileInfo>

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "render FILE PAGE OUT.png [--width PIXELS]");

int runRender(const QStringList &args) {
    RenderRequest r;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--width")) {
            bool ok = false;
            r.width = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || r.width < 1 || r.width > 20000)
                return Cli::Usage(kUsage);
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 3)
        return Cli::Usage(kUsage);
    bool ok = false;
    r.page = positional[1].toInt(&ok);
    if (!ok)
        return Cli::Usage(kUsage);
    r.file = positional[0];
    r.out = positional[2];
    if (!QFileInfo(r.file).isFile())
        return Render::CannotOpen(r, OpenFailureText(OpenFailure::Missing), QString());
    // The page is written once it is drawn: files may be written here.
    Cli::LimitDocumentWork(r.file, Limits::NoNetwork);

    // A file the table does not claim may still be a picture: the page sources tell.
    const DocumentFormat *format = FindDocumentFormat(r.file);
    if (format)
        r.format = format->name;
    const char *module = format && format->pagesModule ? format->pagesModule : "pages";
    auto render = reinterpret_cast<RenderFunction>(
        Cli::ModuleSymbol(module, (QByteArrayLiteral("tome_cli_render_") + module).constData()));
    if (!render) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli: the renderer tomesifter-cli-%1.so is missing beside the tool")
                     .arg(QLatin1String(module)));
        return 1;
    }
    return render(r);
}
}  // namespace

namespace Render {
int CannotOpen(const RenderRequest &r, const QString &why, const QString &detail) {
    QString text = why;
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    Cli::Err(Cli::Texts::tr("tomesifter-cli: cannot open %1: %2").arg(r.file, text));
    return 1;
}

bool PageInRange(const RenderRequest &r, int count) {
    if (r.page >= 1 && r.page <= count)
        return true;
    Cli::Err(Cli::Texts::tr("tomesifter-cli: page %1 is out of range: %2 has pages 1 to %3")
                 .arg(r.page)
                 .arg(r.file)
                 .arg(count));
    return false;
}

int CannotDecode(const RenderRequest &r) {
    Cli::Err(Cli::Texts::tr("tomesifter-cli: page %1 of %2 cannot be decoded").arg(r.page).arg(r.file));
    return 1;
}

int CannotWrite(const RenderRequest &r, const QString &why) {
    Cli::Err(Cli::Texts::tr("tomesifter-cli: cannot write %1: %2").arg(r.out, why));
    return 1;
}

int WritePage(const RenderRequest &r, const unsigned char *rows, int width, int height,
              qsizetype stride, int channels) {
    QString error;
    return WritePng(r.out, rows, width, height, stride, channels, &error) ? 0 : CannotWrite(r, error);
}
}  // namespace Render

// A renderer that needs a GUI application (text pages) puts one in place of the tool's.
TOME_CLI_COMMAND(render, "render", kUsage, runRender);
