#include "enginesim/EngineServer.h"

#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <thread>

#include "engine/EngineHost.h"
#include "engine/WhichEngine.h"
#include "enginesim/SimEngine.h"
#include "enginesim/SimTexts.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "platform/SharedObject.h"

namespace enginesim {

namespace {

// Largest data area the engine offers: 1 GiB.
constexpr unsigned long kMaxCapacity = 1ul << 30;

bool ParseCapacity(std::string_view text, uint32_t& capacity) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  errno = 0;
  const unsigned long value = std::strtoul(std::string(text).c_str(), nullptr, 10);
  if (errno != 0 || value < 1 || value > kMaxCapacity) return false;
  capacity = static_cast<uint32_t>(value);
  return true;
}

// Set by the stop signals' handler; the program's server runs until then.
std::atomic<bool> stopRequested{false};

extern "C" void RequestStop(int) { stopRequested.store(true); }

// Ctrl-C, a request to end, and (where the system has it) the terminal
// going away; the server loop looks at the flag between waits.
void InstallStopHandlers() {
  for (int signal : {SIGINT, SIGTERM}) std::signal(signal, RequestStop);
#ifdef SIGHUP
  std::signal(SIGHUP, RequestStop);
#endif
}

}  // namespace

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == "--register" || option == "--help") {
      (option == "--help" ? options.help : options.registerGame) = true;
      continue;
    }
    if (option != "--game" && option != "--capacity" && option != "--world") {
      error = texts::UnknownOption(option);
      return false;
    }
    if (i + 1 >= args.size()) {
      error = texts::OptionNeedsValue(option);
      return false;
    }
    const std::string_view value = args[++i];
    if (option == "--game") {
      if (value.empty()) {
        error = texts::kGameNeedsName;
        return false;
      }
      options.gameName = value;
    } else if (option == "--capacity") {
      if (!ParseCapacity(value, options.capacity)) {
        error = texts::BadCapacity(value, kMaxCapacity);
        return false;
      }
    } else {
      options.worldFile = value;
    }
  }
  return true;
}

std::string SampleGameDirectory() {
  namespace fs = std::filesystem;
  const fs::path program = platform::ProgramFolder();
  fs::path beside = program / ".." / "game";
  std::error_code failed;
#ifdef ZOETRIANS_INSTALLED_GAME_DIR
  // An installed engine has no game/ beside bin/: its game lies in the
  // data folder (share/zoetrians/game).
  if (!fs::is_directory(beside, failed)) {
    const fs::path installed = program / ZOETRIANS_INSTALLED_GAME_DIR;
    if (fs::is_directory(installed, failed)) beside = installed;
  }
#endif
  fs::path folder = fs::weakly_canonical(beside, failed);
  if (failed) folder = beside;
  std::string directory = folder.string();
  if (directory.empty() || directory.back() != platform::kFolderSeparator) directory += platform::kFolderSeparator;
  return directory;
}

bool RegisterGame(const std::string& gameName, const std::string& mainDirectory, std::string& error) {
  return platform::WriteRegistryString(platform::Hive::kCurrentUser, engine::WhichEngine::kEngineKey,
                                       engine::WhichEngine::kDefaultGameValue, gameName, error) &&
         platform::WriteRegistryString(platform::Hive::kLocalMachine,
                                       engine::WhichEngine::kGameKeyPrefix + gameName,
                                       engine::WhichEngine::kMainDirectoryValue, mainDirectory, error);
}

struct EngineServer::State {
  SimEngine sim;
  engine::EngineHost host;
};

EngineServer::EngineServer() : state_(std::make_unique<State>()) {}

EngineServer::~EngineServer() = default;

bool EngineServer::Start(const ServerOptions& options, std::string& error) {
  if (!options.worldFile.empty() && !state_->sim.LoadWorld(options.worldFile, error)) return false;
  // The world tells the name of the game it serves, whatever a world file says.
  state_->sim.SetGameName(options.gameName);
  capacity_ = options.capacity;
  return state_->host.Create(options.gameName, options.capacity, error);
}

void EngineServer::Run(const std::atomic<bool>& stop) {
  SimEngine& sim = state_->sim;
  std::thread clock([&sim, &stop] {
    auto next = std::chrono::steady_clock::now();
    while (!stop.load()) {
      next += kTickInterval;
      std::this_thread::sleep_until(next);
      sim.Tick();
    }
  });
  const engine::EngineHost::Handler handler = [&sim, capacity = capacity_](std::string_view request) {
    SimReply reply = sim.HandleRequest(request);
    // A reply cut to the data area would pass for a whole one: say that it
    // does not fit instead.
    if (reply.text.size() >= capacity)
      return engine::EngineReply{1, texts::ReplyTooLarge(reply.text.size(), capacity)};
    return engine::EngineReply{reply.status, std::move(reply.text)};
  };
  while (!stop.load()) state_->host.ServeOne(handler, kStopCheckInterval);
  clock.join();
}

int RunEnginesim(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
                 std::ostream& err) {
  ServerOptions options;
  std::string error;
  if (!ParseServerOptions(args, options, error)) {
    err << texts::ProgramError(error) << texts::kServerUsage << std::flush;
    return kEnginesimUsage;
  }
  if (options.help) {
    out << texts::kServerUsage << std::flush;
    return kEnginesimStopped;
  }
  InstallStopHandlers();
  EngineServer server;
  if (!server.Start(options, error)) {
    err << texts::ProgramError(error) << std::flush;
    return kEnginesimFailed;
  }
  // A client whose XDG_RUNTIME_DIR is an absolute path looks in another
  // folder: say which one this engine serves from.
  if (const std::string note = platform::RuntimeFolderNote(); !note.empty())
    err << texts::ProgramError(note) << std::flush;
  if (options.registerGame && !RegisterGame(options.gameName, SampleGameDirectory(), error)) {
    err << texts::ProgramError(error) << std::flush;
    return kEnginesimFailed;
  }
  out << texts::ReadyLine(options.gameName, static_cast<int>(getpid())) << std::flush;
  server.Run(stopRequested);
  return kEnginesimStopped;
}

}  // namespace enginesim
