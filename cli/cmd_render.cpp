// tomesifter-cli render: one page through the viewer's page sources into a PNG.
#include "cli/Cli.h"
#include "viewer/PageSource.h"

#include <QFile>
#include <QGuiApplication>

#include <memory>
#include <QImageWriter>

namespace {
bool NeedsFonts(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(8);
    return !head.startsWith("%PDF-") && !head.startsWith("AT&TFORM");
}

const char kUsage[] = "render FILE PAGE OUT.png [--width PIXELS]";

// A page without colour is written as grey: a third of the data to compress.
QImage withoutNeedlessColour(const QImage &image) {
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x]))
                return image;
    }
    return rgb.convertToFormat(QImage::Format_Grayscale8);
}

int runRender(const QStringList &args) {
    // PDF and DjVu pages need no GUI application; text pages are laid out with fonts,
    // which do (drawn on no screen at all). Starting one costs a fifth of a render.
    std::unique_ptr<QCoreApplication> app;
    if (args.isEmpty() || NeedsFonts(args.first())) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(Cli::Argc(), Cli::Argv());
    } else {
        app = std::make_unique<QCoreApplication>(Cli::Argc(), Cli::Argv());
    }
    QStringList positional;
    int width = 1000;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--width")) {
            bool ok = false;
            width = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || width < 1 || width > 20000)
                return Cli::Usage(kUsage);
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 3)
        return Cli::Usage(kUsage);
    bool ok = false;
    const int page = positional[1].toInt(&ok);
    if (!ok)
        return Cli::Usage(kUsage);
    const QString file = positional[0];

    OpenedSource opened = OpenPageSource(file);
    if (!opened.source) {
        QString why = OpenFailureText(opened.failure);
        if (!opened.detail.isEmpty())
            why += QStringLiteral(" (") + opened.detail + QLatin1Char(')');
        Cli::Err(QStringLiteral("tomesifter-cli: cannot open %1: %2").arg(file, why));
        return 1;
    }
    const int count = opened.source->pageCount();
    if (page < 1 || page > count) {
        Cli::Err(QStringLiteral("tomesifter-cli: page %1 is out of range: %2 has pages 1 to %3")
                     .arg(positional[1], file)
                     .arg(count));
        return 1;
    }
    const QSize size = PageSizeForWidth(opened.source->pageSize(page - 1), width);
    const QImage image = opened.source->render(page - 1, size);
    opened.source->close();
    if (image.isNull()) {
        Cli::Err(QStringLiteral("tomesifter-cli: page %1 of %2 cannot be decoded").arg(page).arg(file));
        return 1;
    }
    QImageWriter writer(positional[2], "png");
    writer.setQuality(80);  // the lightest zlib level: fast, and still small for a page
    if (!writer.write(withoutNeedlessColour(image))) {
        Cli::Err(QStringLiteral("tomesifter-cli: cannot write %1: %2").arg(positional[2], writer.errorString()));
        return 1;
    }
    return 0;
}
}  // namespace

TOME_CLI_GUI_COMMAND(render, "render", kUsage, runRender);
