#include "console/ScriptConsole.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "console/ConsoleOptions.h"
#include "console/ConsoleTexts.h"
#include "console/LineInput.h"
#include "console/WordCompletion.h"
#include "engine/EngineOption.h"
#include "engine/WhichEngine.h"
#include "platform/ConsoleControl.h"
#include "platform/RegistryStore.h"
#include "platform/SharedObject.h"
#include "zoengine/zoengine.h"

namespace console {

namespace {

// The connection's handle: 0 until connected. Process-wide, since the
// control handler, which runs on a thread of its own, closes it; the
// library sets it back to 0 when it closes.
int32_t connection = 0;

// The handle as it stands now; the control thread may change it any time.
int32_t CurrentConnection() { return std::atomic_ref<int32_t>(connection).load(); }

// Writes `text` and a line end, and flushes the finished line at once.
void PrintLine(std::ostream& out, const std::string& text) { out << text << '\n' << std::flush; }

// Turns every carriage return of the NUL-terminated `reply` into a line
// feed, so that a reply's lines show as lines.
void CarriageReturnsToLineFeeds(char* reply) {
  for (char* c = reply; *c != '\0'; ++c) {
    if (*c == '\r') *c = '\n';
  }
}

// Fetches the reply to the last execution and prints it as one or more
// lines.
void PrintReply(std::ostream& out) {
  int32_t size = ZoetriansResult(CurrentConnection(), nullptr, 0);
  if (size < 1) size = 1;  // room for the NUL, whatever the library says
  std::unique_ptr<char[]> reply(new char[static_cast<size_t>(size)]);
  reply[0] = '\0';
  ZoetriansResult(CurrentConnection(), reply.get(), size);
  reply[size - 1] = '\0';
  CarriageReturnsToLineFeeds(reply.get());
  PrintLine(out, reply.get());
}

std::string FailedToConnectLine(const std::string& game, int32_t result) {
  return std::string(kFailedToConnect) + game + kFailedResultCode + std::to_string(result);
}

// After a failed connection: why the engine's objects cannot be reached,
// when their folder is the reason, on `err`.
void ReportObjectFolderProblem(std::ostream& err) {
  if (const std::string problem = platform::ObjectFolderProblem(); !problem.empty())
    PrintLine(err, "VESK: " + problem);
}

// The game to connect to: the one named with --game, else the one that ran
// last.
std::string GameToConnect(const ConsoleOptions& options) {
  if (options.game) return *options.game;
  char gameName[kGameNameSize] = {};
  ZoetriansLastGame(gameName, kGameNameSize);
  gameName[kGameNameSize - 1] = '\0';
  return gameName;
}

// The VESK words of `game`'s syntax description, from its "Main Directory";
// none when the registry or the file cannot tell.
std::vector<std::string> GameWords(const std::string& game) {
  std::string directory;
  if (!platform::ReadRegistryString(platform::Hive::kLocalMachine, engine::WhichEngine::kGameKeyPrefix + game,
                                    engine::WhichEngine::kMainDirectoryValue, directory) ||
      directory.empty()) {
    return {};
  }
  return SyntaxWords(directory + kSyntaxFileName);
}

// -c TEXT: one request, without banner or prompt. The reply goes to `out`
// when the engine ran the text; the failure line and the reply to `err`
// otherwise.
int RunOneRequest(const std::string& game, const std::string& text, std::ostream& out, std::ostream& err) {
  const int32_t result = ZoetriansConnect(game.c_str(), &connection);
  if (result != ZOETRIANS_OK) {
    PrintLine(err, FailedToConnectLine(game, result));
    ReportObjectFolderProblem(err);
    ZoetriansDisconnect(&connection);
    return kVeskRequestFailed;
  }
  const int32_t executed = ZoetriansExecute(CurrentConnection(), text.c_str());
  if (executed != ZOETRIANS_OK) {
    PrintLine(err, kExecutionFailed + std::to_string(executed) + kExecutionFailedEnd);
    PrintReply(err);
  } else {
    PrintReply(out);
  }
  ZoetriansDisconnect(&connection);
  return executed == ZOETRIANS_OK ? kVeskInputEnded : kVeskRequestFailed;
}

}  // namespace

int RunVesk(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args = arguments;
  std::string error;
  if (!engine::TakeEngineOption(args, error)) {
    err << "VESK: " << error << '\n' << std::flush;
    return kVeskConnectionFailed;
  }
  ConsoleOptions options;
  if (!ParseConsoleOptions(args, options, error)) {
    err << "VESK: " << error << '\n' << kVeskUsage << std::flush;
    return kVeskUsageError;
  }
  const std::string game = GameToConnect(options);
  if (options.command) return RunOneRequest(game, *options.command, out, err);

  PrintLine(out, kBanner);
  PrintLine(out, std::string(kTryingToConnect) + game + kTryingSuffix);

  const int32_t result = ZoetriansConnect(game.c_str(), &connection);
  if (result != ZOETRIANS_OK) {
    PrintLine(out, FailedToConnectLine(game, result));
    ReportObjectFolderProblem(err);
    ZoetriansDisconnect(&connection);
    return kVeskConnectionFailed;
  }
  PrintLine(out, kConnected);
  PrintLine(out, "");

  // Shared with the control handler: the handler runs on a thread of its
  // own from a copy of itself, so a run that is still in it when this
  // function replaces it keeps the line input alive until it returns.
  auto input = std::make_shared<LineInput>(in, out);
  if (input->editing()) input->SetCompletionWords(GameWords(game));
  platform::SetConsoleControlHandler([input, &out](int /*signal*/) {
    input->RestoreTerminal();
    PrintLine(out, "");
    PrintLine(out, kTerminating);
    ZoetriansDisconnect(&connection);
    return false;  // the signal's default action ends the process
  });

  std::string line;
  while (input->ReadLine(kPrompt, line)) {
    const int32_t executed = ZoetriansExecute(CurrentConnection(), line.c_str());
    if (executed != ZOETRIANS_OK) {
      PrintLine(out, kExecutionFailed + std::to_string(executed) + kExecutionFailedEnd);
    }
    PrintReply(out);
  }
  // The input has ended: close the pending prompt and the connection.
  PrintLine(out, "");
  ZoetriansDisconnect(&connection);
  // From here on a control event ends the process as if no handler were
  // registered; the handler above must not reach `out` or `input` again.
  platform::SetConsoleControlHandler([](int /*signal*/) { return false; });
  return kVeskInputEnded;
}

}  // namespace console
