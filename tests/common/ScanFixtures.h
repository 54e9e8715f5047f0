#pragma once
// Scans made by the tests: grey page images of printed lines at 300 dpi, and documents
// of them without a text layer (a PDF that draws the images, a DjVu made by c44).
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace Scans {

constexpr int kDpi = 300;

// A page image inches large with the lines printed in the font family (DejaVu Sans) of
// pointSize from its top left; noise: the share of its pixels (0 to 1) set to random greys.
[[maybe_unused]] inline QImage Page(const QStringList &lines, QSizeF inches = QSizeF(4, 0.6), int pointSize = 12,
                                    double noise = 0, const QString &family = QStringLiteral("DejaVu Sans")) {
    QImage image(qRound(inches.width() * kDpi), qRound(inches.height() * kDpi), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    {
        QPainter p(&image);
        QFont font(family);
        font.setPixelSize(pointSize * kDpi / 72);
        p.setFont(font);
        p.setPen(Qt::black);
        const int line = p.fontMetrics().lineSpacing();
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(kDpi / 6, kDpi / 8 + line * (i + 1), lines[i]);
    }
    QRandomGenerator random(7);
    const qint64 count = qint64(noise * image.width() * image.height());
    for (qint64 i = 0; i < count; ++i)
        image.scanLine(int(random.bounded(image.height())))[random.bounded(image.width())] =
            uchar(random.bounded(256));
    return image;
}

// A PDF whose pages are the images, each its own size at 300 dpi; a null image makes an
// empty page of the size of the first.
[[maybe_unused]] inline bool Pdf(const QString &path, const QList<QImage> &pages) {
    auto sizeOf = [&](int i) {
        const QImage &image = pages[i].isNull() ? pages.first() : pages[i];
        return QPageSize(QSizeF(image.width() * 72.0 / kDpi, image.height() * 72.0 / kDpi), QPageSize::Point);
    };
    QPdfWriter pdf(path);
    pdf.setResolution(kDpi);
    pdf.setPageMargins(QMarginsF());
    pdf.setPageSize(sizeOf(0));
    QPainter painter(&pdf);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            pdf.setPageSize(sizeOf(i));
            pdf.newPage();
        }
        if (!pages[i].isNull())
            painter.drawImage(QPoint(0, 0), pages[i]);
    }
    return painter.end();
}

// A PDF of one page 4,800 points a side (20,000 pixels at 300 dpi) with a letter on it.
[[maybe_unused]] inline bool HugePdf(const QString &path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(4800, 4800), QPageSize::Point));
    QPainter p(&pdf);
    p.drawText(100, 100, QStringLiteral("x"));
    return p.end();
}

// A DjVu of the images (c44 for each page, djvm to bind more than one) without a text
// layer; empty, or why it could not be made.
[[maybe_unused]] inline QString Djvu(const QString &path, const QList<QImage> &pages, const QString &scratch) {
    if (QStandardPaths::findExecutable(QStringLiteral("c44")).isEmpty())
        return QStringLiteral("c44 is missing (djvulibre-bin)");
    QDir().mkpath(scratch);
    QStringList made;
    for (int i = 0; i < pages.size(); ++i) {
        const QString pgm = scratch + QStringLiteral("/p%1.pgm").arg(i);
        const QString djvu = scratch + QStringLiteral("/p%1.djvu").arg(i);
        if (!pages[i].save(pgm, "PGM"))
            return QStringLiteral("cannot write ") + pgm;
        QProcess c44;
        c44.start(QStringLiteral("c44"), {QStringLiteral("-dpi"), QString::number(kDpi), pgm, djvu});
        if (!c44.waitForFinished(60000) || c44.exitCode() != 0)
            return QStringLiteral("c44: ") + QString::fromLocal8Bit(c44.readAllStandardError());
        made << djvu;
    }
    if (made.size() == 1)
        return QFile::copy(made.first(), path) ? QString() : QStringLiteral("cannot copy to ") + path;
    QProcess djvm;
    djvm.start(QStringLiteral("djvm"), QStringList{QStringLiteral("-c"), path} + made);
    if (!djvm.waitForFinished(60000) || djvm.exitCode() != 0)
        return QStringLiteral("djvm: ") + QString::fromLocal8Bit(djvm.readAllStandardError());
    return QString();
}

}  // namespace Scans
