/*
 * Records a widget's maximised state and normal rectangle as a WindowPlacement, keeps it as a
 * profile string, and later reapplies it. On restore, a rectangle that no screen shows is moved
 * onto the primary screen.
 */
#include "debugger/PlacementWidgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace debugger {

WindowPlacement PlacementOf(const QWidget* window) {
  WindowPlacement p;
  const bool maximized = window->isMaximized();
  p.flags = maximized ? WindowPlacement::kRestoreToMaximized : 0;
  p.showCmd = maximized               ? WindowPlacement::kShowMaximized
              : window->isMinimized() ? WindowPlacement::kShowMinimized
                                      : WindowPlacement::kShowNormal;
  // The normal geometry of a top-level window is in screen coordinates; it
  // is the rectangle the window returns to from maximised.
  QRect rect = window->normalGeometry();
  // A window not yet shown may have no valid normal geometry, so its current geometry stands in.
  if (!rect.isValid()) rect = window->geometry();
  p.left = rect.left();
  p.top = rect.top();
  // Right and bottom are exclusive: left 10 with width 100 gives 110, where QRect::right() would
  // give 109.
  p.right = rect.left() + rect.width();
  p.bottom = rect.top() + rect.height();
  return p;
}

QRect OnSomeScreen(const QRect& rect) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(rect)) return rect;
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return rect;
  const QRect area = primary->availableGeometry();
  // An 800 by 600 rectangle keeps its size on a 1920 by 1080 area; a 3000-wide one is cut to 1920.
  // With no primary screen, the rectangle is returned unchanged.
  return QRect(area.topLeft(), rect.size().boundedTo(area.size()));
}

void ApplyPlacement(const WindowPlacement& placement, QWidget* window) {
  const int width = placement.right - placement.left;
  const int height = placement.bottom - placement.top;
  // A zero or negative size leaves the geometry alone, but the maximised flag is still applied.
  if (width > 0 && height > 0)
    window->setGeometry(OnSomeScreen(QRect(placement.left, placement.top, width, height)));
  if (placement.flags & WindowPlacement::kRestoreToMaximized)
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

bool SaveWindowPlacement(const std::string& section, const std::string& entry, const QWidget* window) {
  std::string error;
  return WriteProfileString(section, entry, FormatPlacement(PlacementOf(window)), error);
}

void RestoreWindowPlacement(const std::string& section, const std::string& entry, QWidget* window) {
  std::string text;
  WindowPlacement placement;
  if (!ReadProfileString(section, entry, text) || !ParsePlacement(text, placement)) return;
  ApplyPlacement(placement, window);
}

}  // namespace debugger
