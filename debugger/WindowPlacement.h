#pragma once

// A window's placement as the debugger keeps it in the user's settings:
// ten numbers "flags,show,minX,minY,maxX,maxY,left,top,right,bottom" in the
// registry store, value <entry> of the key kSettingsKey + "\\" + <section>
// under HKEY_CURRENT_USER.

#include <string>

namespace debugger {

struct WindowPlacement {
  unsigned flags = 0;                            // 2 when the window was maximised, else 0
  unsigned showCmd = 1;                          // 1 normal, 2 minimised, 3 maximised
  int minX = -1, minY = -1;                      // minimised position (not kept by this program)
  int maxX = -1, maxY = -1;                      // maximised position (not kept by this program)
  int left = 0, top = 0, right = 0, bottom = 0;  // normal rectangle, screen coordinates

  static constexpr unsigned kRestoreToMaximized = 2;
  static constexpr unsigned kShowNormal = 1;
  static constexpr unsigned kShowMinimized = 2;
  static constexpr unsigned kShowMaximized = 3;
};

inline constexpr char kSettingsKey[] = "Software\\Vantrel Technology\\VESKDebugger";
inline constexpr char kWindowsSection[] = "Windows";
inline constexpr char kMainEntry[] = "Main";
inline constexpr char kMonitorEntry[] = "Monitor";

// The text "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" of `placement`.
std::string FormatPlacement(const WindowPlacement& placement);
// Reads a text of that format; false (and `placement` unchanged) when fewer
// than ten numbers can be read.
bool ParsePlacement(const std::string& text, WindowPlacement& placement);

// The profile string `entry` of `section`; false when missing or empty.
bool ReadProfileString(const std::string& section, const std::string& entry, std::string& value);
// Writes it; false with the reason in `error`.
bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value,
                        std::string& error);

}  // namespace debugger
