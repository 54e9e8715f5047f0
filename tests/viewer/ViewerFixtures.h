#pragma once
// Small documents made at test time: PDFs with Qt's PDF writer, DjVu pages with
// DjVuLibre's own encoders (c44, djvm).
#include "../common/PdfObjects.h"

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

struct PdfBookmark {
    QString title;
    int page;        // from 0
    int level = 0;   // 0 top, 1 under the top entry before it
};

// A PDF of empty A4 pages written by hand, with an outline (/Outlines, every entry's
// /Dest the top of its page) and the document information given (Title, Author, ...).
inline QByteArray PdfWithOutline(int pages, const QList<PdfBookmark> &outline,
                                 const QList<QPair<QByteArray, QString>> &info = {}) {
    // UTF-16 with its byte order mark, as PDF writes text outside Latin-1.
    const auto text = PdfObjects::Utf16;
    QList<QByteArray> objs;  // object i + 1
    const int firstPage = 3, firstItem = firstPage + 2 * pages;
    const int outlinesObj = firstItem + int(outline.size());
    objs << "<< /Type /Catalog /Pages 2 0 R" + (outline.isEmpty() ? QByteArray() : " /Outlines " + QByteArray::number(outlinesObj) + " 0 R /PageMode /UseOutlines") + " >>";
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(firstPage + 2 * i) + " 0 R ";
    objs << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    for (int i = 0; i < pages; ++i) {
        const QByteArray content = "0.2 0.3 0.6 rg 60 600 475 150 re f";
        objs << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + QByteArray::number(firstPage + 2 * i + 1) + " 0 R >>";
        objs << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    // Each entry's parent, and its siblings before and after.
    QList<int> parent(outline.size(), outlinesObj), prev(outline.size(), 0), next(outline.size(), 0);
    QList<int> first(outline.size(), 0), last(outline.size(), 0), count(outline.size(), 0);
    int topFirst = 0, topLast = 0, lastTop = -1, lastChild = -1;
    for (int i = 0; i < outline.size(); ++i) {
        const int obj = firstItem + i;
        if (outline[i].level == 0 || lastTop < 0) {
            if (lastTop >= 0) {
                next[lastTop] = obj;
                prev[i] = firstItem + lastTop;
            } else {
                topFirst = obj;
            }
            topLast = obj;
            lastTop = i;
            lastChild = -1;
        } else {
            parent[i] = firstItem + lastTop;
            if (lastChild >= 0) {
                next[lastChild] = obj;
                prev[i] = firstItem + lastChild;
            } else {
                first[lastTop] = obj;
            }
            last[lastTop] = obj;
            ++count[lastTop];
            lastChild = i;
        }
    }
    for (int i = 0; i < outline.size(); ++i) {
        QByteArray item = "<< /Title " + text(outline[i].title) + " /Parent " + QByteArray::number(parent[i]) + " 0 R";
        item += " /Dest [" + QByteArray::number(firstPage + 2 * outline[i].page) + " 0 R /XYZ 0 842 0]";
        for (auto [key, obj] : {std::pair<const char *, int>{"Prev", prev[i]}, {"Next", next[i]}, {"First", first[i]}, {"Last", last[i]}})
            if (obj)
                item += QByteArray(" /") + key + " " + QByteArray::number(obj) + " 0 R";
        if (count[i])
            item += " /Count " + QByteArray::number(count[i]);
        objs << item + " >>";
    }
    if (!outline.isEmpty())
        objs << "<< /Type /Outlines /First " + QByteArray::number(topFirst) + " 0 R /Last " + QByteArray::number(topLast) + " 0 R /Count " + QByteArray::number(outline.size()) + " >>";
    QByteArray infoDict;
    for (const auto &[key, value] : info)
        infoDict += "/" + key + " " + (key == "CreationDate" ? "(" + value.toLatin1() + ")" : text(value)) + " ";
    if (!info.isEmpty())
        objs << "<< " + infoDict + ">>";
    return PdfObjects::File(objs, info.isEmpty() ? 0 : int(objs.size()));
}

// Sets a DjVu document's outline with djvused (its "bookmarks" expression, e.g.
// ("Глава" "#2")); an empty text on success, or what went wrong.
inline QString SetDjvuOutline(const QString &path, const QString &bookmarks, const QString &scratch) {
    const QString djvused = QStandardPaths::findExecutable(QStringLiteral("djvused"));
    if (djvused.isEmpty())
        return QStringLiteral("djvused missing: install djvulibre-bin (scripts/install-deps.sh test)");
    const QString file = scratch + QStringLiteral("/outline.txt");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + file;
    f.write("(bookmarks\n" + bookmarks.toUtf8() + ")\n");
    f.close();
    return QProcess::execute(djvused, {path, QStringLiteral("-e"), QStringLiteral("set-outline ") + file, QStringLiteral("-s")}) == 0
               ? QString()
               : QStringLiteral("djvused failed");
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
