/*
 * Keeps the recent engines as numbered entries "1" to kRecentLimit under kRecentSection in the
 * settings store. Reading checks each entry and drops duplicates. Remembering reads the list,
 * moves the entry to the front and rewrites every slot, writing "" to slots past the list's end.
 */
#include "debugger/RecentEngines.h"

#include <algorithm>
#include <charconv>

#include "debugger/WindowPlacement.h"

namespace debugger {

bool ValidEngineEntry(const std::string& entry) {
  if (entry == kLocalEngine) return true;
  // The last colon splits host from port, so a host may itself hold colons. Both sides must be
  // non-empty: "box:8080" passes, while ":8080" and "box:" fail.
  const std::size_t colon = entry.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == entry.size()) return false;
  if (entry.find_first_of(" \t\r\n") != std::string::npos) return false;
  unsigned port = 0;
  const char* end = entry.data() + entry.size();
  // A trailing character stops before `end` and fails, as in "box:80x". A port too large for
  // unsigned gives an error code, and "box:0" fails the range check.
  const auto [stop, problem] = std::from_chars(entry.data() + colon + 1, end, port);
  return problem == std::errc() && stop == end && port >= 1 && port <= 65535;
}

std::vector<std::string> ReadRecentEngines() {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < kRecentLimit; ++i) {
    std::string value;
    // A missing slot is skipped rather than ending the list. Slots blanked by RememberEngine hold
    // "", which fails ValidEngineEntry.
    if (!ReadProfileString(kRecentSection, std::to_string(i + 1), value)) continue;
    if (ValidEngineEntry(value) && std::find(entries.begin(), entries.end(), value) == entries.end())
      entries.push_back(value);
  }
  return entries;
}

bool RememberEngine(const std::string& entry, std::string& error) {
  if (!ValidEngineEntry(entry)) {
    error = "\"" + entry + "\" is not an engine: \"local\" or HOST:PORT";
    return false;
  }
  std::vector<std::string> entries = ReadRecentEngines();
  std::erase(entries, entry);
  entries.insert(entries.begin(), entry);
  if (entries.size() > kRecentLimit) entries.resize(kRecentLimit);
  // A failed write returns at once, leaving the earlier slots already rewritten.
  for (std::size_t i = 0; i < kRecentLimit; ++i) {
    const std::string value = i < entries.size() ? entries[i] : std::string();
    if (!WriteProfileString(kRecentSection, std::to_string(i + 1), value, error)) return false;
  }
  return true;
}

}  // namespace debugger
