#pragma once
// The main window's size, position, maximised state and document-list width, kept
// from one run to the next in window.txt in the program's folder (ops.txt keeps only
// the settings of the Options tab).
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class TFormTomesifter;

namespace WindowPlacement {

struct Placement {
    // When not maximised: the window's outer corner (its frame's, where a window
    // manager draws one) and its inner size. Invalid: not known.
    QRect geometry;
    bool maximised = false;
    int listWidth = -1;     // width of the document list beside the viewer; -1: not known
};

// window.txt in the program's folder.
QString FilePath();

// A missing or unreadable file, or values that are no numbers, give what is not known.
Placement Read(const QString &path);
// Written whole and atomically; false when it could not be written.
bool Write(const QString &path, const Placement &placement);

// Where a remembered rectangle goes on screens (their available areas, the first one
// the primary screen): its position is kept when enough of it shows on some screen,
// and dropped when it lies off every one; its size is brought within that screen.
struct Fitted {
    QSize size;
    std::optional<QPoint> position;
};
Fitted Fit(const QRect &remembered, const QList<QRect> &screens);

// The size of a first start: every tab visible and at least 1000 x 700, within the screen.
QSize FirstSize(int tabsWidth, const QRect &screen);

// Gives the window, before it is shown, its remembered (or first-start) size and
// position, and the document list its width once the View tab is first laid out.
// Returns whether the window is to be shown maximised.
bool Apply(TFormTomesifter *window, const Placement &placement);

// The window's placement now; what it cannot tell (the list width while the list is
// hidden or was never laid out) is taken from before.
Placement Capture(const TFormTomesifter *window, const Placement &before);

}  // namespace WindowPlacement
