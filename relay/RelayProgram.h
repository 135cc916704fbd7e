#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace relay {

// Exit statuses of zoetrians-relay.
inline constexpr int kRelayStopped = 0;  // ended by a control event
inline constexpr int kRelayFailed = 1;   // could not listen or write its token
inline constexpr int kRelayBadArguments = 2;

// The program: zoetrians-relay [--game NAME] [--listen ADDR:PORT]
// [--allow-remote]. Serves the engine of the game NAME (default: the
// registry's default game; with none registered, the locator's message
// and exit 1) on ADDR:PORT (default 127.0.0.1 and the fixed port).
// Refuses a non-loopback address without --allow-remote, and warns with
// it. Writes a new token file, prints where it is to `out`, and serves
// until a control event, which removes the token file and ends the
// process. Log lines go to `err`.
int RunRelay(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace relay
