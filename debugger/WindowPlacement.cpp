/*
 * Turns a window placement into a text of ten comma-separated numbers and back. It also stores
 * such texts as strings in the current user's registry, in a subkey of the debugger's settings key
 * for each section.
 */
#include "debugger/WindowPlacement.h"

#include <cstdio>

#include "platform/RegistryStore.h"

namespace debugger {

namespace {
constexpr char kPlacementFormat[] = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";

std::string SectionKey(const std::string& section) { return std::string(kSettingsKey) + "\\" + section; }
}  // namespace

std::string FormatPlacement(const WindowPlacement& p) {
  // 160 bytes is enough for ten numbers of at most eleven characters each, plus their commas.
  char text[160];
  std::snprintf(text, sizeof text, kPlacementFormat, p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY,
                p.left, p.top, p.right, p.bottom);
  return text;
}

bool ParsePlacement(const std::string& text, WindowPlacement& placement) {
  WindowPlacement p;
  // sscanf returns the number of fields it converted. The result goes into a local first, so fewer
  // than ten numbers leaves `placement` as it was.
  if (std::sscanf(text.c_str(), kPlacementFormat, &p.flags, &p.showCmd, &p.minX, &p.minY, &p.maxX, &p.maxY,
                  &p.left, &p.top, &p.right, &p.bottom) < 10)
    return false;
  placement = p;
  return true;
}

bool ReadProfileString(const std::string& section, const std::string& entry, std::string& value) {
  std::string read;
  // An empty stored value counts as missing, just like a failed read.
  if (!platform::ReadRegistryString(platform::Hive::kCurrentUser, SectionKey(section), entry, read) ||
      read.empty())
    return false;
  value = read;
  return true;
}

bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value,
                        std::string& error) {
  return platform::WriteRegistryString(platform::Hive::kCurrentUser, SectionKey(section), entry, value,
                                       error);
}

}  // namespace debugger
