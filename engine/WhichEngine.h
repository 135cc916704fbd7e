#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Finds the game that ran last and reads its settings from the registry
// store (platform/RegistryStore.h):
//   HKEY_CURRENT_USER\Software\Vantrel Technology\Zoetrians Engine,
//     value "Default Game": the game's name;
//   HKEY_LOCAL_MACHINE\Software\Vantrel Technology\<game name>: the game's
//     settings, such as "Main Directory".
// Only string values count; any other type reads as missing. A value is read
// into a buffer of kValueBufferSize bytes, so a value that does not fit there
// with its terminating zero reads as missing too.
class WhichEngine {
 public:
  static constexpr size_t kValueBufferSize = 260;
  static constexpr char kEngineKey[] = "Software\\Vantrel Technology\\Zoetrians Engine";
  static constexpr char kDefaultGameValue[] = "Default Game";
  static constexpr char kGameKeyPrefix[] = "Software\\Vantrel Technology\\";
  static constexpr char kMainDirectoryValue[] = "Main Directory";
  static constexpr char kConstructorCaption[] = "WhichEngine::WhichEngine";
  static constexpr char kGetStringKeyCaption[] = "WhichEngine::GetStringKey";

  // Reads the default game's name once. When it is missing, empty or not a
  // string, reports kConstructorCaption with DefaultGameMissingText()
  // through ReportMessage and ends the process with exit code 1.
  WhichEngine();

  // The game's name, never empty.
  std::string GameName() const { return gameName_; }

  // The string value `setting` of the game's key under HKEY_LOCAL_MACHINE,
  // read afresh on every call. When it is missing or not a string, reports
  // kGetStringKeyCaption with SettingMissingText() and returns "".
  std::string GetStringKey(const std::string& setting) const;

  // GetStringKey("Main Directory"). Callers append file names to it as it
  // stands; no separator is added.
  std::string MainDirectory() const { return GetStringKey(kMainDirectoryValue); }

  // The texts of the two reports.
  static std::string DefaultGameMissingText();
  static std::string SettingMissingText(const std::string& keyPath, const std::string& setting);

 private:
  std::string gameName_;
};

}  // namespace engine
