#include "platform/RegistryStore.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

// The system's own registry. When $ZOETRIANS_REGISTRY is set (as tests do,
// to keep apart from each other and from the user's settings), both hives
// are keys of their own below HKEY_CURRENT_USER\Software\Zoetrians
// Registry\<that text>, so that the same calls reach a registry of the
// test's own.

namespace platform {

namespace {

constexpr char kRedirectRoot[] = "Software\\Zoetrians Registry\\";

std::string RedirectFolder() {
  const char* folder = std::getenv("ZOETRIANS_REGISTRY");
  std::string key = folder != nullptr ? folder : "";
  // One key per folder: its backslashes would open sub-keys.
  for (char& c : key) {
    if (c == '\\') c = '/';
  }
  return key;
}

// The root key and the key path below it where `keyPath` of `hive` lives.
HKEY RootOf(Hive hive, const std::string& keyPath, std::string& path) {
  const std::string redirect = RedirectFolder();
  if (redirect.empty()) {
    path = keyPath;
    return hive == Hive::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  }
  path = kRedirectRoot + redirect + "\\" + HiveName(hive) + (keyPath.empty() ? "" : "\\" + keyPath);
  return HKEY_CURRENT_USER;
}

// "@" names the key's default value, as the export format writes it.
const char* ValueNameOf(const std::string& valueName) { return valueName == "@" ? "" : valueName.c_str(); }

std::string ErrorText(LONG code) {
  char buffer[512];
  const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace

std::string RegistryFolder() {
  const std::string redirect = RedirectFolder();
  return redirect.empty() ? std::string() : std::string("HKEY_CURRENT_USER\\") + kRedirectRoot + redirect;
}

std::string HiveFile(Hive hive) {
  const std::string folder = RegistryFolder();
  return folder.empty() ? std::string(HiveName(hive)) : folder + "\\" + HiveName(hive);
}

const char* HiveName(Hive hive) {
  return hive == Hive::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

bool ReadRegistryString(Hive hive, const std::string& keyPath, const std::string& valueName,
                        std::string& value) {
  std::string path;
  const HKEY root = RootOf(hive, keyPath, path);
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  LONG rc = ::RegQueryValueExA(key, ValueNameOf(valueName), nullptr, &type, nullptr, &size);
  std::vector<char> buffer;
  // The value may grow between the two queries: ask again with its new size.
  while (rc == ERROR_SUCCESS && type == REG_SZ) {
    buffer.assign(size + 1, '\0');
    DWORD got = size;
    rc = ::RegQueryValueExA(key, ValueNameOf(valueName), nullptr, &type,
                            reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (rc != ERROR_MORE_DATA) {
      size = got;
      break;
    }
    size = got;
    rc = ERROR_SUCCESS;
  }
  ::RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  // A stored string may or may not carry its terminating NUL.
  std::string text(buffer.data(), size);
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  value = text;
  return true;
}

bool WriteRegistryString(Hive hive, const std::string& keyPath, const std::string& valueName,
                         const std::string& value, std::string& error) {
  if (value.find('\0') != std::string::npos) {
    error = "a registry string cannot hold a NUL character";
    return false;
  }
  std::string path;
  const HKEY root = RootOf(hive, keyPath, path);
  HKEY key = nullptr;
  LONG rc = ::RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                              &key, nullptr);
  if (rc != ERROR_SUCCESS) {
    error = std::string("cannot open ") + HiveName(hive) + "\\" + keyPath + ": " + ErrorText(rc);
    return false;
  }
  rc = ::RegSetValueExA(key, ValueNameOf(valueName), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1));
  ::RegCloseKey(key);
  if (rc != ERROR_SUCCESS) {
    error = std::string("cannot write ") + HiveName(hive) + "\\" + keyPath + "\\" + valueName + ": " +
            ErrorText(rc);
    return false;
  }
  return true;
}

}  // namespace platform
