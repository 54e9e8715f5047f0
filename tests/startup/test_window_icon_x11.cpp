// The real program's windows carry the installed icon on X11 (_NET_WM_ICON), so that
// panels and window lists show the program's own icon, not a generic one.
#include "tests/common/TestDir.h"
#include "tests/common/XTools.h"
#include "tests/common/XvfbMain.h"

#include <QImage>
#include <QMap>
#include <QProcess>

namespace {
// The images of a window's _NET_WM_ICON by size: width, height, then width × height
// ARGB pixels, one image after another.
QMap<int, QImage> iconsOf(const QString &windowId) {
    QProcess xprop;
    xprop.start("xprop", {"-len", "1000000", "-id", windowId, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
    xprop.waitForFinished(10000);
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<quint32> v;
    for (const QString &n : out.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        v << n.trimmed().toUInt();
    QMap<int, QImage> icons;
    for (qsizetype i = 0; i + 2 <= v.size();) {
        const int w = int(v[i]), h = int(v[i + 1]);
        i += 2;
        if (w <= 0 || h <= 0 || i + qsizetype(w) * h > v.size())
            break;
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, v[i++]);
        icons.insert(w, image);
    }
    return icons;
}
}  // namespace

class TestWindowIconX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainWindowHasTheInstalledIcon() {
        TestDir home;
        QProcess app;
        app.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path()});
        QVERIFY(app.waitForStarted());
        const QString main = XTools::waitForWindow("^Tomesifter");
        QVERIFY(!main.isEmpty());
        // The icon comes once the window has drawn its first frame.
        QMap<int, QImage> icons;
        QTRY_COMPARE_WITH_TIMEOUT((icons = iconsOf(main)).keys(), (QList<int>{48, 128, 256}), 5000);
        // Pixel for pixel the bitmaps the package installs in the hicolor theme (the
        // colours of half-transparent pixels may differ by what premultiplying rounds).
        for (int size : icons.keys()) {
            const QString installed = QStringLiteral(TOMESIFTER_BINARY_DIR "/packaging/icons/%1x%1/" TOMESIFTER_APP_ID ".png").arg(size);
            const QImage expected = QImage(installed).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QVERIFY2(!expected.isNull(), qPrintable(installed));
            const QImage shown = icons[size].convertToFormat(QImage::Format_ARGB32_Premultiplied);
            int worst = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                    for (int shift : {0, 8, 16, 24})
                        worst = qMax(worst, qAbs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
                }
            QVERIFY2(worst <= 1, qPrintable(QStringLiteral("%1 px: a channel differs by %2").arg(size).arg(worst)));
        }
        XTools::focus(main);
        XTools::key("Escape");
        QVERIFY(app.waitForFinished(15000));
    }
};

TOME_XVFB_MAIN(TestWindowIconX11)
#include "test_window_icon_x11.moc"
