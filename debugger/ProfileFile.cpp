#include "debugger/ProfileFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "debugger/DebuggerTexts.h"

namespace debugger {

namespace {

// Writes the whole file; false with strerror's text in `reason`.
bool WriteCrLf(const std::string& path, const std::string& csv, std::string& reason) {
  std::string text;
  text.reserve(csv.size() + csv.size() / 16);
  for (char c : csv) {
    if (c == '\n') text += '\r';
    text += c;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  const bool wrote = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!wrote || !closed) {
    reason = std::strerror(wrote ? errno : writeErrno);
    return false;
  }
  return true;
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
  std::filesystem::create_directories(fallbackFolder, failed);
  result.path = fallbackFolder + "/" + kProfileFileName;
  if (!WriteCrLf(result.path, csv, reason)) {
    result.error += "\nnor " + result.path + ": " + reason;
    return result;
  }
  result.written = true;
  result.fallback = true;
  result.error.clear();
  return result;
}

}  // namespace debugger
