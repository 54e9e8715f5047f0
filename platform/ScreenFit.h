#pragma once
// Windows that open whole on the screen of the window they come from.
class QScreen;
class QWidget;

// Screens may be small (a laptop's 1024×600) or scaled (1280×1024 at scale 2 gives
// 640×512 to lay out in): a window is kept inside the free area of its screen, frame
// included, and opens on the screen of the window it is opened from.
namespace ScreenFit {

// The screen a window opens on: its parent's, else that of the active window it is
// opened from, else the one it lies on, else the primary screen.
QScreen *ScreenFor(const QWidget *window);

// A window may name rows of its layout (QBoxLayout objects) in its property
// "stackWhenNarrow", a list of their object names: on a screen too narrow for the
// window, they are stacked top to bottom, in that order, until the window fits; on a
// wide enough screen they are rows again.
//
// Brings the window, frame included, inside the free area of the screen: a place it was
// given on another screen is kept relative to that screen, a size too large is bounded
// (never below the window's minimum size), and a window reaching out is moved in.
// Maximised and full-screen windows are left to the system.
void Fit(QWidget *window, const QScreen *screen);

// From now on every dialog of the application (message boxes and progress windows
// too) is fitted to ScreenFor() each time it is shown.
void Install();
// The window is fitted to ScreenFor() when it is first shown (a main window that has no
// remembered place).
void FitOnFirstShow(QWidget *window);

}  // namespace ScreenFit
