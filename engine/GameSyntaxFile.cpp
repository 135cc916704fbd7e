#include "engine/GameSyntaxFile.h"

#include "engine/MessageReporter.h"
#include "engine/WhichEngine.h"
#include "platform/RegistryStore.h"

namespace engine {

std::string GameSyntaxPath(const WhichEngine& engine) { return engine.MainDirectory() + kSyntaxFileName; }

bool AttachedGameSyntaxPath(std::string& path) {
  // The locator ends the process when no default game is registered; look
  // first, so that the caller can end with its own status.
  std::string game;
  if (!platform::ReadRegistryString(platform::Hive::kCurrentUser, WhichEngine::kEngineKey,
                                    WhichEngine::kDefaultGameValue, game) ||
      game.empty() || game.size() + 1 > WhichEngine::kValueBufferSize) {
    ReportMessage(WhichEngine::kConstructorCaption, WhichEngine::DefaultGameMissingText());
    return false;
  }
  const WhichEngine engine;
  if (engine.MainDirectory().empty()) return false;  // reported by the locator
  path = GameSyntaxPath(engine);
  return true;
}

std::string SyntaxLoadFailureText(const std::string& path) {
  return path +
         "\n\nThis file does not exist or is not compatible\n"
         "with this version of VESK Debugger. You need the right version\n"
         "of the engine for the right version of VESK Debugger.";
}

}  // namespace engine
