// Contrast of colours and the green and red that keep their contrast on a background.
#include "platform/Colours.h"

#include <cmath>

namespace {

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor &c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// Aims a little above 4.5 so that rounding to 8-bit channels never falls below it.
constexpr double kWanted = 4.6;

QColor readable(double hue, const QColor &background) {
    // Above this luminance black gives more contrast than white: go darker first.
    const int first = luminance(background) > 0.179 ? -1 : 1;
    QColor best;
    double bestRatio = 0;
    for (int step = 0; step <= 50; ++step) {
        for (int dir : {first, -first}) {
            const QColor c = QColor::fromHslF(float(hue), 1.0f, float(0.5 + dir * step / 100.0)).toRgb();
            const double r = Colours::ContrastRatio(c, background);
            if (r >= kWanted)
                return c;
            if (r > bestRatio) {
                bestRatio = r;
                best = c;
            }
        }
    }
    return best;  // a mid-grey background: the strongest there is
}

}  // namespace

namespace Colours {

double ContrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableGreen(const QColor &background) { return readable(120.0 / 360.0, background); }
QColor ReadableRed(const QColor &background) { return readable(0.0, background); }

}  // namespace Colours
