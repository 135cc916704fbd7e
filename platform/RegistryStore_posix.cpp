#include "platform/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

namespace platform {

namespace {

constexpr char kFileHeader[] = "Windows Registry Editor Version 5.00";

// The largest hive file read: real ones hold some kilobytes.
constexpr std::size_t kMaxHiveSize = std::size_t{16} << 20;

// One line of a hive file as the reader sees it. `raw` is the line as it
// stands in the file (without its '\n'), and is what a writer puts back.
struct HiveLine {
  enum class Kind { kOther, kKey, kValue, kContinuation };
  std::string raw;
  Kind kind = Kind::kOther;
  std::string name;       // kKey: the full key name; kValue: the value name ("" = default)
  bool isString = false;  // kValue: the value is of string type
  std::string text;       // kValue of string type: the value with escapes undone
};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads a quoted string starting at s[pos] == '"'. On success `pos` is just
// past the closing quote and `out` holds the unescaped text.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  out.clear();
  for (size_t i = pos + 1; i < s.size(); ++i) {
    if (s[i] == '\\') {
      if (i + 1 >= s.size()) return false;
      out += s[++i];
    } else if (s[i] == '"') {
      pos = i + 1;
      return true;
    } else {
      out += s[i];
    }
  }
  return false;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// Classifies one line. `continues` says whether the previous value line ended
// in a backslash (a hex value spread over several lines).
HiveLine ParseLine(std::string raw, bool& continues) {
  auto malformed = [](std::string rawLine) {
    HiveLine other;
    other.raw = std::move(rawLine);
    return other;
  };
  HiveLine line;
  line.raw = std::move(raw);
  std::string_view s = TrimRight(line.raw);
  // A continuation holds hex bytes only; a key or value line after a value
  // cut off behind its backslash starts afresh rather than being swallowed.
  const size_t first = s.find_first_not_of(" \t");
  const bool startsAfresh =
      first != std::string_view::npos && (s[first] == '[' || s[first] == '"' || s[first] == '@');
  if (continues && !startsAfresh) {
    line.kind = HiveLine::Kind::kContinuation;
    continues = !s.empty() && s.back() == '\\';
    return line;
  }
  continues = false;
  if (s.size() >= 2 && s.front() == '[' && s.back() == ']') {
    line.kind = HiveLine::Kind::kKey;
    line.name = std::string(s.substr(1, s.size() - 2));
    return line;
  }
  size_t pos = 0;
  if (s.size() >= 2 && s[0] == '@' && s[1] == '=') {
    pos = 1;
  } else if (!ReadQuoted(s, pos, line.name)) {
    return line;  // malformed or a comment: kOther
  }
  if (pos >= s.size() || s[pos] != '=') return malformed(std::move(line.raw));
  ++pos;
  if (pos < s.size() && s[pos] == '"') {
    if (!ReadQuoted(s, pos, line.text) || pos != s.size()) return malformed(std::move(line.raw));
    line.isString = true;
  } else {
    if (pos == s.size()) return malformed(std::move(line.raw));
    continues = s.back() == '\\';
  }
  line.kind = HiveLine::Kind::kValue;
  return line;
}

std::vector<HiveLine> ParseHive(const std::string& content) {
  std::vector<HiveLine> lines;
  bool continues = false;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    lines.push_back(ParseLine(content.substr(start, end - start), continues));
    start = end + 1;
  }
  return lines;
}

std::string FullKeyName(Hive hive, const std::string& keyPath) {
  return std::string(HiveName(hive)) + "\\" + keyPath;
}

bool SameValueName(const std::string& a, const std::string& b) {
  // Both arms are views, so the result never views a temporary string.
  auto normal = [](const std::string& n) { return n == "@" ? std::string_view() : std::string_view(n); };
  return EqualNoCase(normal(a), normal(b));
}

// Index of the last value line named `valueName` in a section named
// `fullKey`, if any.
std::optional<size_t> FindValue(const std::vector<HiveLine>& lines, const std::string& fullKey,
                                const std::string& valueName) {
  std::optional<size_t> found;
  bool inKey = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const HiveLine& line = lines[i];
    if (line.kind == HiveLine::Kind::kKey) {
      inKey = EqualNoCase(line.name, fullKey);
    } else if (inKey && line.kind == HiveLine::Kind::kValue && SameValueName(line.name, valueName)) {
      found = i;
    }
  }
  return found;
}

// Reads the hive file whole; a missing file reads as empty. A file larger
// than kMaxHiveSize is refused unread, so that nobody waits on it or
// rewrites it (and loses what it holds).
bool ReadWholeFile(const std::string& path, std::string& content, std::string& error) {
  content.clear();
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return true;
  std::string reason;
  switch (ReadRegularFile(path, kMaxHiveSize, content, reason)) {
    case FileRead::kRead: return true;
    case FileRead::kCannotOpen: error = "cannot open " + path + ": " + reason; break;
    case FileRead::kTooLarge: error = path + " is " + reason + "; it is left as it is"; break;
    case FileRead::kReadFailed: error = "cannot read " + path + ": " + reason; break;
  }
  content.clear();
  return false;
}

bool MakeFolders(const std::string& folder, std::string& error) {
  for (size_t slash = 1; slash <= folder.size(); ++slash) {
    if (slash != folder.size() && folder[slash] != '/') continue;
    std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create folder " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Holds an exclusive flock on a lock file for its lifetime.
class FileLock {
 public:
  FileLock(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      error = "cannot open lock file " + path + ": " + std::strerror(errno);
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      error = "cannot lock " + path + ": " + std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::string RegistryFolder() {
  const char* own = std::getenv("ZOETRIANS_REGISTRY");
  if (own != nullptr && *own != '\0') return own;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config != '\0') return std::string(config) + "/zoetrians";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/zoetrians";
}

std::string HiveFile(Hive hive) {
  return RegistryFolder() + (hive == Hive::kCurrentUser ? "/user.reg" : "/machine.reg");
}

const char* HiveName(Hive hive) {
  return hive == Hive::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

namespace {

// A reader has no error to return: a hive refused for its size is said on
// standard error instead, once for each file in a process, so that a user
// learns why the tools find no game rather than wondering.
void ReportRefusedHive(const std::string& path, const std::string& error) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> lock(mutex);
  if (reported.insert(path).second) std::cerr << "zoetrians registry: " << error << std::endl;
}

}  // namespace

bool ReadRegistryString(Hive hive, const std::string& keyPath, const std::string& valueName,
                        std::string& value) {
  const std::string path = HiveFile(hive);
  std::string content, error;
  if (!ReadWholeFile(path, content, error)) {
    if (error.find(" is larger than ") != std::string::npos) ReportRefusedHive(path, error);
    return false;
  }
  std::vector<HiveLine> lines = ParseHive(content);
  std::optional<size_t> at = FindValue(lines, FullKeyName(hive, keyPath), valueName);
  if (!at || !lines[*at].isString) return false;
  value = lines[*at].text;
  return true;
}

bool WriteRegistryString(Hive hive, const std::string& keyPath, const std::string& valueName,
                         const std::string& value, std::string& error) {
  auto unstorable = [](const std::string& s, bool isKey) {
    return s.find_first_of(isKey ? std::string_view("\n\r]\0", 4) : std::string_view("\n\r\0", 3)) !=
           std::string::npos;
  };
  if (unstorable(value, false) || unstorable(valueName, false) || unstorable(keyPath, true)) {
    error = "registry value " + keyPath + "\\" + valueName +
            " holds a character that cannot be stored (line break, NUL or ']' in the key)";
    return false;
  }
  const std::string folder = RegistryFolder();
  if (!MakeFolders(folder, error)) return false;
  const std::string path = HiveFile(hive);
  FileLock lock(path + ".lock", error);
  if (!lock.held()) return false;

  std::string content;
  if (!ReadWholeFile(path, content, error)) return false;
  std::vector<HiveLine> lines = ParseHive(content);
  const bool crlf = !lines.empty() && !lines[0].raw.empty() && lines[0].raw.back() == '\r';
  const std::string cr = crlf ? "\r" : "";
  const std::string fullKey = FullKeyName(hive, keyPath);
  const std::string valueLine =
      (valueName.empty() || valueName == "@" ? std::string("@") : Quote(valueName)) + "=" + Quote(value) + cr;

  std::vector<std::string> out;
  out.reserve(lines.size() + 4);
  if (std::optional<size_t> at = FindValue(lines, fullKey, valueName)) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == *at) {
        out.push_back(valueLine);
        while (i + 1 < lines.size() && lines[i + 1].kind == HiveLine::Kind::kContinuation) ++i;
      } else {
        out.push_back(lines[i].raw);
      }
    }
  } else {
    // Insert after the last value of the last section of that key, or
    // append a new section.
    std::optional<size_t> insertAfter;
    bool inKey = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind == HiveLine::Kind::kKey) {
        inKey = EqualNoCase(lines[i].name, fullKey);
        if (inKey) insertAfter = i;
      } else if (inKey && lines[i].kind != HiveLine::Kind::kOther) {
        insertAfter = i;
      }
    }
    for (const HiveLine& line : lines) out.push_back(line.raw);
    if (insertAfter) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(*insertAfter) + 1, valueLine);
    } else {
      if (out.empty()) out.push_back(kFileHeader + cr);
      if (!TrimRight(out.back()).empty()) out.push_back(cr);  // a blank line before the key
      out.push_back("[" + fullKey + "]" + cr);
      out.push_back(valueLine);
    }
  }
  std::string text;
  for (const std::string& line : out) text += line + "\n";

  // Written beside the hive under a fresh name and renamed over it; the
  // file keeps its permissions. What killed writers left is removed first:
  // under the lock no other writer is at work.
  RemoveLeftoverReplacements(path);
  struct stat old;
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
  FileReplacement file;
  std::string reason;
  if (!file.Begin(path, reason, mode)) {
    error = "cannot create a file beside " + path + ": " + reason;
    return false;
  }
  ::fchmod(file.descriptor(), mode);  // exactly the old mode, whatever the umask
  file.Write(text);
  if (!file.Commit(reason)) {
    error = "cannot write " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace platform
