#pragma once

// Saving and restoring a window's placement in the user's settings.

#include <QRect>
#include <string>

#include "debugger/WindowPlacement.h"

class QWidget;

namespace debugger {

// The placement of `window` now: flags 2 and show state 3 when it is
// maximised, its normal geometry in screen coordinates.
WindowPlacement PlacementOf(const QWidget* window);
// Moves and sizes `window` to the normal rectangle; a placement saved
// maximised makes the window maximised when it is shown. A rectangle that
// lies wholly off every screen (a screen that has gone since) is moved,
// keeping its size where it fits, to the top-left corner of the primary
// screen's available area.
void ApplyPlacement(const WindowPlacement& placement, QWidget* window);
// `rect` when it meets one of the screens' available areas, else moved
// into the primary one as ApplyPlacement moves it.
QRect OnSomeScreen(const QRect& rect);

// Writes PlacementOf(window) as the profile string (section, entry);
// false when the store cannot be written.
bool SaveWindowPlacement(const std::string& section, const std::string& entry, const QWidget* window);
// Reads the profile string (section, entry) and applies it; a missing,
// empty or malformed value (fewer than ten numbers) leaves the window alone.
void RestoreWindowPlacement(const std::string& section, const std::string& entry, QWidget* window);

}  // namespace debugger
