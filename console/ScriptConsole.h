#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace console {

// Exit statuses of VESK.
inline constexpr int kVeskInputEnded = 0;  // the input ended; the connection was closed
// The connection failed, or a failure escaped the run (see
// platform/ProgramMain.h).
inline constexpr int kVeskConnectionFailed = 1;

// The VESK console: prints the banner to `out`, connects to the engine of
// the game that ran last through zoengine, then reads one line of VESK at a
// time from `in`, has the engine execute it and prints the reply to `out`.
// `args` may hold "--engine HOST:PORT", which reaches the engine behind the
// relay there (engine/EngineTransport.h; a malformed value is reported to
// `err`, status kVeskConnectionFailed); any other argument is ignored. Lines are edited on the terminal
// (LineInput.h) only when `in` and `out` are std::cin and std::cout and both are terminals.
//
// Returns kVeskConnectionFailed when the connection fails and
// kVeskInputEnded when `in` ends (the connection is closed first).
// Otherwise the process ends through a console control event (SIGINT,
// SIGQUIT, SIGHUP, SIGTERM) while connected: the handler prints
// "Terminating connection." to `out`, closes the connection and lets the
// signal end the process. The handler is registered once connected and,
// when the run returns, replaced by one that lets every control event end
// the process at once, so it never outlives `out`. Call it from the main
// thread, before any other thread is started, one run at a time.
int RunVesk(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace console
