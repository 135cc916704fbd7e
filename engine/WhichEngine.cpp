/*
 * Reads the default game's name from the current-user hive once, at construction, and reads each
 * game setting from the local-machine hive on demand. Both reads go through ReadSetting's size
 * rule. A missing setting is reported through ReportMessage, and a missing game name ends the
 * process.
 */
#include "engine/WhichEngine.h"

#include <cstdlib>

#include "engine/MessageReporter.h"
#include "platform/RegistryStore.h"

namespace engine {

namespace {

// A registry string as a fixed buffer of kValueBufferSize bytes receives it:
// found only when it is a string that fits with its terminating zero.
bool ReadSetting(platform::Hive hive, const std::string& key, const std::string& name, std::string& value) {
  std::string text;
  if (!platform::ReadRegistryString(hive, key, name, text)) return false;
  // A 259-character string needs 260 bytes with its zero and fits; one of 260 characters does not.
  if (text.size() + 1 > WhichEngine::kValueBufferSize) return false;
  value = text;
  return true;
}

}  // namespace

WhichEngine::WhichEngine() {
  std::string name;
  if (!ReadSetting(platform::Hive::kCurrentUser, kEngineKey, kDefaultGameValue, name)) name.clear();
  // An empty stored string is treated like an absent one.
  if (name.empty()) {
    ReportMessage(kConstructorCaption, DefaultGameMissingText());
    std::exit(1);
  }
  gameName_ = name;
}

std::string WhichEngine::GetStringKey(const std::string& setting) const {
  const std::string keyPath = kGameKeyPrefix + gameName_;
  std::string value;
  if (ReadSetting(platform::Hive::kLocalMachine, keyPath, setting, value)) return value;
  ReportMessage(kGetStringKeyCaption, SettingMissingText(keyPath, setting));
  // Callers can tell an empty stored value from a missing one only by the report.
  return "";
}

std::string WhichEngine::DefaultGameMissingText() {
  return std::string("Default game name not found.  Check you have a correct registry entry for\n") +
         "HKEY_CURRENT_USER\\" + kEngineKey + "\\" + kDefaultGameValue + "\n" +
         "Running the appropriate game will set this for you.";
}

std::string WhichEngine::SettingMissingText(const std::string& keyPath, const std::string& setting) {
  return "Expected registry key not found.  Check you have a correct registry entry for\n"
         "HKEY_LOCAL_MACHINE\\" +
         keyPath + "\\" + setting;
}

}  // namespace engine
