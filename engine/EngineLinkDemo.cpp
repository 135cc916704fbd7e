// A round trip over the engine link, for the demo: hosts an engine side for
// a game in a thread of its own, registers that game as the default one in
// the registry store ($ZOETRIANS_REGISTRY), and runs a few requests through
// CommandRunner::Execute as the debugger would.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/CommandRunner.h"
#include "engine/EngineHost.h"
#include "engine/WhichEngine.h"
#include "platform/RegistryStore.h"

namespace {

// A tiny stand-in for the engine's VESK: `outs "text"` prints text, `outv N`
// prints N; anything else is an error.
EngineReply Answer(std::string_view request) {
  constexpr std::string_view kPrefix = "execute\n";
  if (request.substr(0, kPrefix.size()) != kPrefix) return {1, "not an execute request"};
  std::string_view text = request.substr(kPrefix.size());
  if (text.substr(0, 6) == "outs \"" && text.size() >= 7 && text.back() == '"')
    return {0, std::string(text.substr(6, text.size() - 7))};
  if (text.substr(0, 5) == "outv ") return {0, std::string(text.substr(5))};
  return {1, "Unknown command: " + std::string(text)};
}

void Show(CommandRunner& runner, const std::string& text) {
  std::string reply;
  const bool ok = runner.Execute(text, reply, true);
  const std::string shown = text.size() <= 24 ? text : "(" + std::to_string(text.size()) + " bytes of text)";
  std::printf("  %-24s -> %-5s \"%s\"\n", shown.c_str(), ok ? "true" : "false", reply.c_str());
}

}  // namespace

int main() {
  const std::string game = "Demo World";
  std::string error;
  if (!platform::WriteRegistryString(platform::Hive::kCurrentUser, WhichEngine::kEngineKey,
                                     WhichEngine::kDefaultGameValue, game, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("Registry folder: %s\n", platform::RegistryFolder().c_str());

  EngineHost host;
  if (!host.Create(game, 4096, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::atomic<bool> stop{false};
  std::thread engine([&] {
    while (!stop) host.ServeOne(Answer, std::chrono::milliseconds(50));
  });

  WhichEngine which;
  CommandRunner runner(which);
  std::printf("Engine for \"%s\" is up; each request connects afresh:\n", which.GameName().c_str());
  Show(runner, "outs \"hello, world\"");
  Show(runner, "outv 42");
  Show(runner, "dbg: tock");
  Show(runner, "outs \"" + std::string(4100, 'x') + "\"");  // more than the block holds

  stop = true;
  engine.join();
  host.Destroy();
  std::printf("Engine stopped:\n");
  Show(runner, "outv 42");
  return 0;
}
