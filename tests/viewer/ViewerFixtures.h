#pragma once
// Small documents made at test time: PDFs with Qt's PDF writer, DjVu pages with
// DjVuLibre's own encoders (c44, djvm).
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace ViewerFixtures {

// A picture with enough going on to tell a drawn page from a blank one.
inline QImage TestPicture(int w, int h, int seed) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor::fromHsv((seed * 40 + i * 30) % 360, 200, 90 + i * 10));
        p.drawRect(w * i / 14 + w / 28, h / 8 + (i % 3) * h / 4, w / 16, h / 5);
    }
    return img;
}

// A PDF of the given number of pages, each with a large number and a dark band.
// With orientations given, page i is landscape where landscape[i] is true.
inline bool MakePdf(const QString &path, int pages, const QPageSize &size = QPageSize(QPageSize::A4),
                    const QList<bool> &landscape = {}) {
    QPdfWriter writer(path);
    writer.setPageSize(size);
    writer.setResolution(72);
    auto orient = [&](int i) {
        writer.setPageOrientation(i < landscape.size() && landscape[i] ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    };
    orient(0);
    QPainter p(&writer);
    if (!p.isActive())
        return false;
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            orient(i);
            writer.newPage();
        }
        const QRect r = p.viewport();
        p.fillRect(QRect(r.width() / 10, r.height() / 10, r.width() * 8 / 10, r.height() / 6), QColor(20, 40, 120));
        QFont f;
        f.setPixelSize(r.height() / 8);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QString::number(i + 1));
    }
    return p.end();
}

// A DjVu document of the given number of pages, encoded by c44 (and bundled by djvm).
// Returns an empty text on success, or what went wrong.
inline QString MakeDjvu(const QString &path, int pages, const QString &scratch) {
    const QString c44 = QStandardPaths::findExecutable(QStringLiteral("c44"));
    const QString djvm = QStandardPaths::findExecutable(QStringLiteral("djvm"));
    if (c44.isEmpty() || djvm.isEmpty())
        return QStringLiteral("c44/djvm missing: install djvulibre-bin (scripts/install-deps.sh test)");
    QStringList parts;
    for (int i = 0; i < pages; ++i) {
        const QString ppm = scratch + QStringLiteral("/page%1.ppm").arg(i);
        const QString one = scratch + QStringLiteral("/page%1.djvu").arg(i);
        if (!TestPicture(600, 800, i).save(ppm, "PPM"))
            return QStringLiteral("cannot write ") + ppm;
        if (QProcess::execute(c44, {QStringLiteral("-dpi"), QStringLiteral("100"), ppm, one}) != 0)
            return QStringLiteral("c44 failed");
        parts << one;
    }
    if (pages == 1)
        return QFile::copy(parts.first(), path) ? QString() : QStringLiteral("copy failed");
    QStringList args{QStringLiteral("-c"), path};
    args += parts;
    return QProcess::execute(djvm, args) == 0 ? QString() : QStringLiteral("djvm failed");
}

// A one-page black-and-white DjVu encoded by cjb2.
inline QString MakeBitonalDjvu(const QString &path, const QString &scratch) {
    const QString cjb2 = QStandardPaths::findExecutable(QStringLiteral("cjb2"));
    if (cjb2.isEmpty())
        return QStringLiteral("cjb2 missing: install djvulibre-bin (scripts/install-deps.sh test)");
    const QString pbm = scratch + QStringLiteral("/mono.pbm");
    const QImage mono = TestPicture(600, 800, 3).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    if (!mono.save(pbm, "PBM"))
        return QStringLiteral("cannot write ") + pbm;
    return QProcess::execute(cjb2, {QStringLiteral("-dpi"), QStringLiteral("100"), pbm, path}) == 0
               ? QString()
               : QStringLiteral("cjb2 failed");
}

// Whether an image has real content: more than a share of its pixels (sampled)
// far from the colour of its top-left corner.
inline bool NotBlank(const QImage &image, double share = 0.02) {
    if (image.isNull())
        return false;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = img.pixel(0, 0);
    int different = 0;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            const QRgb c = img.pixel(x, y);
            if (qAbs(qGray(c) - qGray(first)) > 60)
                ++different;
        }
    return different > (img.width() / 3) * (img.height() / 3) * share;
}

}  // namespace ViewerFixtures
