#pragma once
// Documents with a text layer made at test time: a PDF by Qt's PDF writer, a DjVu page
// by c44 with its text set by djvused. Each has a page of text and a page without.
#include "../common/PdfObjects.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QStringList>

#include <functional>

namespace TextFixtures {

// A PDF of A4 pages at 72 dots an inch, no margins, the font DejaVu Sans pixelSize
// high; draw(painter, page) draws each page (from 1).
inline bool WritePdf(const QString &path, int pages, int pixelSize,
                     const std::function<void(QPainter &, int page)> &draw) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    if (!p.isActive())
        return false;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    p.setFont(f);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        draw(p, page);
    }
    return p.end();
}

// Lines from (x, y) down, step points apart.
inline void DrawLines(QPainter &p, const QStringList &lines, int x, int y, int step) {
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPointF(x, y + i * step), lines[i]);
}

// The lines of the text page, and where each word stands on it in fractions of the
// page from its top left.
inline QList<QStringList> Lines() {
    return {{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")},
            {QStringLiteral("Delta"), QStringLiteral("Epsilon")},
            {QStringLiteral("Война"), QStringLiteral("и"), QStringLiteral("мир")}};
}

// A4 at 72 dots an inch: 595 x 842 points. Page 1 holds the lines, 72 points from the
// left and 60 apart from 120 down; page 2 only a picture; page 3 a last line.
inline bool MakeTextPdf(const QString &path) {
    return WritePdf(path, 3, 24, [](QPainter &p, int page) {
        if (page == 1) {
            QStringList lines;
            for (const QStringList &line : Lines())
                lines << line.join(QLatin1Char(' '));
            DrawLines(p, lines, 72, 120, 60);
        } else if (page == 2) {
            p.fillRect(QRect(100, 100, 300, 200), QColor(20, 40, 120));
        } else {
            p.drawText(QPointF(72, 120), QStringLiteral("Omega end"));
        }
    });
}

// One A4 page turned a quarter clockwise by its /Rotate, with "Alpha Beta" in
// Helvetica 24 from 72 points right of and 700 above its unturned bottom left: shown
// 842 wide and 595 high, the words run down from (700, 72).
inline bool MakeTurnedPdf(const QString &path) {
    const QByteArray content = "BT /F1 24 Tf 72 700 Td (Alpha Beta) Tj ET";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Rotate 90 /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    const QByteArray out = PdfObjects::File(objects);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

// A DjVu of two pages, 600 x 800 pixels at 100 dpi: page 1 holds the lines (word
// boxes in pixels from the bottom left, as DjVu keeps them), page 2 no text.
// Returns an empty text on success, or what went wrong.
inline QString MakeTextDjvu(const QString &path, const QString &scratch) {
    const QString c44 = QStandardPaths::findExecutable(QStringLiteral("c44"));
    const QString djvm = QStandardPaths::findExecutable(QStringLiteral("djvm"));
    const QString djvused = QStandardPaths::findExecutable(QStringLiteral("djvused"));
    if (c44.isEmpty() || djvm.isEmpty() || djvused.isEmpty())
        return QStringLiteral("c44/djvm/djvused missing: install djvulibre-bin (scripts/install-deps.sh test)");
    QStringList parts;
    for (int i = 0; i < 2; ++i) {
        QImage img(600, 800, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter(&img).fillRect(QRect(40, 40, 300 + 100 * i, 60), Qt::black);
        const QString ppm = scratch + QStringLiteral("/t%1.ppm").arg(i);
        const QString one = scratch + QStringLiteral("/t%1.djvu").arg(i);
        if (!img.save(ppm, "PPM"))
            return QStringLiteral("cannot write ") + ppm;
        if (QProcess::execute(c44, {QStringLiteral("-dpi"), QStringLiteral("100"), ppm, one}) != 0)
            return QStringLiteral("c44 failed");
        parts << one;
    }
    // Words 100 pixels apart from x 50, lines 100 apart from the top.
    QString text = QStringLiteral("(page 0 0 600 800\n");
    int top = 750;
    for (const QStringList &line : Lines()) {
        text += QStringLiteral(" (line 50 %1 %2 %3\n").arg(top - 40).arg(50 + 100 * line.size()).arg(top);
        for (int i = 0; i < line.size(); ++i)
            text += QStringLiteral("  (word %1 %2 %3 %4 \"%5\")\n")
                        .arg(50 + 100 * i).arg(top - 40).arg(130 + 100 * i).arg(top).arg(line[i]);
        text += QStringLiteral(" )\n");
        top -= 100;
    }
    text += QStringLiteral(")\n");
    const QString txt = scratch + QStringLiteral("/t0.txt");
    QFile f(txt);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        return QStringLiteral("cannot write ") + txt;
    f.close();
    if (QProcess::execute(djvused, {parts[0], QStringLiteral("-e"),
                                    QStringLiteral("select 1; set-txt %1; save").arg(txt)}) != 0)
        return QStringLiteral("djvused failed");
    QStringList args{QStringLiteral("-c"), path};
    args += parts;
    return QProcess::execute(djvm, args) == 0 ? QString() : QStringLiteral("djvm failed");
}

}  // namespace TextFixtures
