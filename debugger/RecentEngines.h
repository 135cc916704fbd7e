#pragma once

// The engines Connect to Engine reached last, newest first, kept in the
// program's settings store beside its window placements. An entry is
// "local" for the game that ran last on this machine, or a relay's
// "HOST:PORT"; a relay's token is a secret and is never kept.

#include <cstddef>
#include <string>
#include <vector>

namespace debugger {

// What Connect to Engine was asked for: the local game ("" address) or a
// relay's HOST:PORT, with the token typed for it ("" to use the relay's
// token file).
struct ConnectChoice {
  std::string address;
  std::string token;
};

inline constexpr char kRecentSection[] = "Recent Engines";
inline constexpr char kLocalEngine[] = "local";
inline constexpr std::size_t kRecentLimit = 5;

// The list as kept; entries that are neither "local" nor HOST:PORT are
// left out.
std::vector<std::string> ReadRecentEngines();
// Puts `entry` first (once), keeping kRecentLimit entries; false with the
// reason in `error` when the store cannot be written.
bool RememberEngine(const std::string& entry, std::string& error);
// Whether `entry` is "local" or HOST:PORT with a port of 1 to 65535.
bool ValidEngineEntry(const std::string& entry);

}  // namespace debugger
