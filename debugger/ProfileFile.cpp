/*
 * Writes the profile CSV with CR LF line ends into the program's folder, and into a per-user data
 * folder if that fails. The result tells which path was written, or why both writes failed.
 */
#include "debugger/ProfileFile.h"

#include <cstdlib>
#include <filesystem>

#include "debugger/DebuggerTexts.h"
#include "platform/FileReplacement.h"

namespace debugger {

namespace {

// Writes the whole file; false with strerror's text in `reason`.
bool WriteCrLf(const std::string& path, const std::string& csv, std::string& reason) {
  std::string text;
  // The extra sixteenth is room for the inserted carriage returns, and it is enough when lines
  // average 16 bytes or more.
  text.reserve(csv.size() + csv.size() / 16);
  for (char c : csv) {
    if (c == '\n') text += '\r';
    text += c;
  }
  // Replaced in one step, never through a link planted at its name.
  return platform::ReplaceFile(path, text, reason);
}

}  // namespace

std::string ProfileFallbackFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::string(data) + "/zoetrians";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/zoetrians";
  return "";
}

ProfileFileResult WriteProfileFile(const std::string& csv, const std::string& programFolder,
                                   const std::string& fallbackFolder) {
  ProfileFileResult result;
  result.path = programFolder + "/" + kProfileFileName;
  std::string reason;
  if (WriteCrLf(result.path, csv, reason)) {
    result.written = true;
    return result;
  }
  result.error = "Unable to write the profile CSV file " + result.path + ": " + reason;
  if (fallbackFolder.empty()) return result;
  std::error_code failed;
  // A failure to create the folder is not reported here; it shows as the write failing just after.
  std::filesystem::create_directories(fallbackFolder, failed);
  result.path = fallbackFolder + "/" + kProfileFileName;
  if (!WriteCrLf(result.path, csv, reason)) {
    result.error += "\nnor " + result.path + ": " + reason;
    return result;
  }
  result.written = true;
  result.fallback = true;
  // Clearing the first failure's message keeps the rule that a written result has an empty error.
  result.error.clear();
  return result;
}

}  // namespace debugger
