#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace console {

// Exit statuses of VESK.
inline constexpr int kVeskInputEnded = 0;  // the input ended, or -c's request ran
// The connection failed, or a failure escaped the run (see
// platform/ProgramMain.h).
inline constexpr int kVeskConnectionFailed = 1;
inline constexpr int kVeskRequestFailed = 1;  // -c: no engine answered, or the text failed
inline constexpr int kVeskUsageError = 2;     // an argument it does not know

// The VESK console: prints the banner to `out`, connects to the engine of
// the game that ran last through zoengine, then reads one line of VESK at a
// time from `in`, has the engine execute it and prints the reply to `out`.
// Lines are edited on the terminal (LineInput.h) only when `in` and `out`
// are std::cin and std::cout and both are terminals; Tab then completes the
// words of the game's syntax description ("vesk.syntax" in its "Main
// Directory").
//
// `args` may hold "--engine HOST:PORT", which reaches the engine behind the
// relay there (engine/EngineTransport.h; a malformed value is reported to
// `err`, status kVeskConnectionFailed). The rest (ConsoleOptions.h) may name
// the game (--game NAME) and may ask for
// one request (-c TEXT): then nothing but the reply is printed, to `out`
// with kVeskInputEnded when the engine ran the text, and the failure line
// ("Failed to connect ..." or "Execution failed ...") and any reply go to
// `err` with kVeskRequestFailed. An argument it does not know writes the
// reason and the usage text to `err` and returns kVeskUsageError. A failed
// connection adds on `err` why the engine objects' folder cannot be used,
// when that is the reason; nothing else is written to `err`.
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
