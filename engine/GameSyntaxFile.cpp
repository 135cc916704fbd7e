/*
 * Builds the path of the game's syntax description from its main directory, either through a
 * WhichEngine or by reading the registry directly, and words the message shown when that file
 * fails to load. FindAttachedGameSyntaxPath reads the default game under the current user, then
 * that game's main directory under the local machine, giving back the locator's caption and text
 * on failure; AttachedGameSyntaxPath passes that failure to ReportMessage.
 */
#include "engine/GameSyntaxFile.h"

#include "engine/MessageReporter.h"
#include "engine/WhichEngine.h"
#include "platform/RegistryStore.h"

namespace engine {

std::string GameSyntaxPath(const WhichEngine& engine) { return engine.MainDirectory() + kSyntaxFileName; }

bool FindAttachedGameSyntaxPath(std::string& path, SyntaxPathFailure& failure) {
  // The registry is read as the locator reads it (a value must fit its
  // buffer with the terminating zero), without the locator's reports: the
  // locator ends the process when no default game is registered.
  const auto read = [](platform::Hive hive, const std::string& key, const char* name, std::string& value) {
    // A value must leave room for its terminating zero: one exactly as long as the buffer is
    // treated as unreadable.
    return platform::ReadRegistryString(hive, key, name, value) && value.size() + 1 <= WhichEngine::kValueBufferSize;
  };
  std::string game;
  // An empty default game name is treated the same as a missing one.
  if (!read(platform::Hive::kCurrentUser, WhichEngine::kEngineKey, WhichEngine::kDefaultGameValue, game) ||
      game.empty()) {
    failure = {WhichEngine::kConstructorCaption, WhichEngine::DefaultGameMissingText()};
    return false;
  }
  // The game's key is the fixed prefix followed directly by the game's name.
  const std::string keyPath = WhichEngine::kGameKeyPrefix + game;
  std::string directory;
  if (!read(platform::Hive::kLocalMachine, keyPath, WhichEngine::kMainDirectoryValue, directory)) {
    failure = {WhichEngine::kGetStringKeyCaption,
               WhichEngine::SettingMissingText(keyPath, WhichEngine::kMainDirectoryValue)};
    return false;
  }
  // An empty main directory fails with an empty failure, so AttachedGameSyntaxPath reports
  // nothing.
  if (directory.empty()) {
    failure = {};
    return false;
  }
  // No separator is added; the stored directory ends with its own.
  path = directory + kSyntaxFileName;
  return true;
}

bool AttachedGameSyntaxPath(std::string& path) {
  SyntaxPathFailure failure;
  if (FindAttachedGameSyntaxPath(path, failure)) return true;
  // Empty text marks a failure with nothing to report.
  if (!failure.text.empty()) ReportMessage(failure.caption, failure.text);
  return false;
}

std::string SyntaxLoadFailureText(const std::string& path) {
  return path +
         "\n\nThis file does not exist or is not compatible\n"
         "with this version of VESK Debugger. You need the right version\n"
         "of the engine for the right version of VESK Debugger.";
}

}  // namespace engine
