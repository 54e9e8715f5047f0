#pragma once
// Whether a signal colour reads as meant on its background: its hue is the one meant
// and its contrast (by relative luminance, computed here on its own) is at least 4.5:1.
#include <QColor>
#include <QPalette>
#include <QString>

#include <algorithm>
#include <cmath>

namespace ColourChecks {

inline double Contrast(const QColor &a, const QColor &b) {
    auto lum = [](const QColor &c) {
        auto ch = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// An empty text when text is of the hue (0 red, 120 green, within 25 degrees) and
// readable on base; otherwise what is wrong.
inline QString Readable(const QColor &text, const QColor &base, int hue) {
    const int h = text.hsvHue();
    const int off = std::min(std::abs(h - hue), 360 - std::abs(h - hue));
    if (h < 0 || off > 25 || text.hsvSaturation() < 128)
        return QStringLiteral("%1 is not of hue %2").arg(text.name()).arg(hue);
    const double c = Contrast(text, base);
    if (c < 4.5)
        return QStringLiteral("%1 on %2: contrast %3").arg(text.name(), base.name()).arg(c, 0, 'f', 2);
    return QString();
}

// A dark palette as a desktop's dark theme gives it.
inline QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        p.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

}  // namespace ColourChecks
