#pragma once
// Icons drawn from the program's SVG pictures in the colour of the palette's button text.
#include <QIcon>
#include <QString>

// An icon from an SVG picture of the program's resources (":/icons/name.svg") whose
// strokes and fills are written "currentColor". The picture is parsed and drawn only
// when the icon is first painted, at the size and pixel density asked for, in the
// application palette's button-text colour (the disabled one for a disabled button),
// so it reads on light and dark palettes alike. A picture that cannot be read gives
// a null icon; without Qt's SVG image plugin (package libqt6svg6) nothing is drawn.
QIcon SvgIcon(const QString &resource);
