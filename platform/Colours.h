#pragma once
// Signal colours (green for "there", red for "missing") that stay readable on the
// background they are drawn on, light or dark.
#include <QColor>

namespace Colours {

// The contrast ratio of two colours by their relative luminance (1 to 21).
double ContrastRatio(const QColor &a, const QColor &b);

// A green or a red of full saturation, as close to the pure hue as it can be while
// its contrast against background is at least 4.5:1: darker on a light background,
// lighter on a dark one (on a dark background pure lime passes as it is).
QColor ReadableGreen(const QColor &background);
QColor ReadableRed(const QColor &background);

}  // namespace Colours
