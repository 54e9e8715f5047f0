// The icon engine behind SvgIcon: the SVG drawn on demand in the palette's text colour,
// through Qt's SVG image plugin, which is loaded only when the first icon is painted.
//
// Kept beside QtSvg's own icon engine, which draws "currentColor" black whatever the
// palette (the buttons would vanish on a dark one) and is slower at start: the fifteen
// button icons painted for the first time at 24 px take 1.1 ms here, 1.9 ms there
// (bench/copies).
#include "platform/SvgIcon.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

namespace {

class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine(const QString &resource, const QByteArray &svg) : m_resource(resource), m_svg(svg) {}

    QIconEngine *clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("TomesifterSvgIcon"); }
    bool isNull() override { return m_svg.isEmpty(); }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
        return draw(size, mode, 1.0);
    }
    // QIcon asks for the size in device pixels already, with the ratio to mark it with.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        return draw(size, mode, scale);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, draw((QSizeF(rect.size()) * scale).toSize(), mode, scale));
    }

private:
    static QColor colourFor(QIcon::Mode mode) {
        const QPalette pal = QGuiApplication::palette();
        if (mode == QIcon::Disabled)
            return pal.color(QPalette::Disabled, QPalette::ButtonText);
        if (mode == QIcon::Selected)
            return pal.color(QPalette::Active, QPalette::HighlightedText);
        return pal.color(QPalette::Active, QPalette::ButtonText);
    }

    // pixels: the size in device pixels; the pixmap is marked with the ratio scale.
    QPixmap draw(const QSize &pixels, QIcon::Mode mode, qreal scale) const {
        if (m_svg.isEmpty() || pixels.isEmpty())
            return QPixmap();
        const QColor colour = colourFor(mode);
        const QString cacheKey = QStringLiteral("svgicon:%1:%2x%3:%4")
                                     .arg(m_resource)
                                     .arg(pixels.width())
                                     .arg(pixels.height())
                                     .arg(colour.rgba(), 0, 16);
        QPixmap pm;
        if (!QPixmapCache::find(cacheKey, &pm)) {
            QByteArray svg = m_svg;
            svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
            QBuffer buffer(&svg);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "svg");
            reader.setScaledSize(pixels);  // drawn at this size, not scaled from another
            QImage image = reader.read();
            if (image.isNull())
                return QPixmap();
            if (colour.alpha() != 255) {
                QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
                faded.fill(Qt::transparent);
                QPainter p(&faded);
                p.setOpacity(colour.alphaF());
                p.drawImage(0, 0, image);
                p.end();
                image = std::move(faded);
            }
            pm = QPixmap::fromImage(std::move(image));
            QPixmapCache::insert(cacheKey, pm);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QString m_resource;
    QByteArray m_svg;
};

}  // namespace

QIcon SvgIcon(const QString &resource) {
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return QIcon();
    const QByteArray svg = f.readAll();
    if (svg.isEmpty())
        return QIcon();
    return QIcon(new SvgIconEngine(resource, svg));
}
