#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace enginesim {

// What the sample engine program is asked to do, from its command line.
struct ServerOptions {
  std::string gameName = "Sample World";
  bool registerGame = false;     // write "Default Game" and "Main Directory"
  uint32_t capacity = 1u << 20;  // bytes of the channel's data area
  std::string worldFile;         // world to load; empty: the built-in world
  bool help = false;             // --help: print the usage and end
};

// Reads `enginesim [--game NAME] [--register] [--capacity BYTES]
// [--world FILE] [--help]` from `args` (without the program name) into
// `options`. Returns false with a message naming the fault in `error`.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);

// The sample game's folder as its "Main Directory": an absolute path that
// ends in '/', "<build>/game/" beside the program's own "<build>/bin/";
// for an installed engine ("<prefix>/bin/" with no game/ beside it),
// "<prefix>/share/zoetrians/game/".
std::string SampleGameDirectory();

// Registers `gameName` as a running game does: "Default Game" under
// HKEY_CURRENT_USER and the game's "Main Directory" (`mainDirectory`)
// under HKEY_LOCAL_MACHINE, through the registry store. Returns false with
// a message in `error` when a value cannot be written.
bool RegisterGame(const std::string& gameName, const std::string& mainDirectory, std::string& error);

// Exit statuses of the enginesim program.
inline constexpr int kEnginesimStopped = 0;  // stopped by a signal, or --help
// The channel or the registry could not be set up, or a failure escaped
// the run (see platform/ProgramMain.h).
inline constexpr int kEnginesimFailed = 1;
inline constexpr int kEnginesimUsage = 2;  // a bad command line

// The enginesim program, given its arguments without the program name:
// serves one game's request channel with the simulated world until SIGINT,
// SIGTERM or SIGHUP comes (their handlers are installed for the whole
// process), then removes the channel's objects. Once the channel is served
// it writes texts::ReadyLine to `out`. --help writes texts::kServerUsage to
// `out`; a bad command line writes texts::ProgramError of the fault and the
// usage to `err`; a failure to start writes texts::ProgramError of the
// reason to `err`. Standard input is not read. Returns one of the statuses
// above.
int RunEnginesim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);

// The sample engine of one game: the engine side of the game's request
// channel and the simulated world that answers the requests. The world
// ticks on a clock of its own while requests are served.
class EngineServer {
 public:
  // The world's clock: time between two ticks.
  static constexpr std::chrono::milliseconds kTickInterval{100};
  // How long one wait for a request lasts before the stop flag is looked at.
  static constexpr std::chrono::milliseconds kStopCheckInterval{50};

  EngineServer();
  ~EngineServer();
  EngineServer(const EngineServer&) = delete;
  EngineServer& operator=(const EngineServer&) = delete;

  // Loads the world (when `options.worldFile` is set), names it after
  // `options.gameName` (what "gnam" gives) and creates the channel's objects
  // for that game, replacing stale ones left by an engine that died.
  // Returns false with a message in `error`.
  bool Start(const ServerOptions& options, std::string& error);

  // Serves requests one at a time, and ticks the world, until `stop` is
  // set; then returns. A reply that does not fit the data area with its
  // terminating zero is answered with status 1 and texts::ReplyTooLarge. The
  // channel's objects are removed when the server is destroyed.
  void Run(const std::atomic<bool>& stop);

 private:
  struct State;
  std::unique_ptr<State> state_;
  uint32_t capacity_ = 0;  // data area's size in bytes, set by Start
};

}  // namespace enginesim
