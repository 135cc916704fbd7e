// libFuzzer target: the registry store's hive files. The input is a
// selector byte, a value up to the first line break, then the hive file's
// text. Every value of a few keys is read, the selected one is written with
// that value, and the file is read again: a write that succeeds must read
// back exactly, and nothing else may change; a refused write changes nothing.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzScratch.h"
#include "platform/RegistryStore.h"

namespace {

using platform::Hive;

constexpr const char* kKeys[] = {
    "Software\\Vantrel Technology\\Zoetrians Engine",
    "Software\\Vantrel Technology\\Zoetrians Engine\\Sample World",
    "x",
};
constexpr const char* kNames[] = {"Default Game", "@", "Main Directory", "y"};
constexpr int kKeyCount = 3;
constexpr int kNameCount = 4;

struct Snapshot {
  std::optional<std::string> values[kKeyCount][kNameCount];
};

Snapshot ReadAll() {
  Snapshot snapshot;
  for (int k = 0; k < kKeyCount; ++k) {
    for (int n = 0; n < kNameCount; ++n) {
      std::string value;
      if (platform::ReadRegistryString(Hive::kCurrentUser, kKeys[k], kNames[n], value))
        snapshot.values[k][n] = value;
    }
  }
  return snapshot;
}

[[noreturn]] void Fail(const char* what, int key, int name) {
  std::fprintf(stderr, "%s: key %s, value %s\n", what, kKeys[key], kNames[name]);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = fuzz::Text(data + 1, size - 1);
  const size_t lineEnd = rest.find('\n');
  const std::string value(rest.substr(0, lineEnd));
  const std::string_view hive =
      lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
  const int key = data[0] % kKeyCount;
  const int name = (data[0] / kKeyCount) % kNameCount;

  const auto& folder = fuzz::Scratch::Fresh();
  ::setenv("ZOETRIANS_REGISTRY", folder.c_str(), 1);
  fuzz::Scratch::Write("user.reg", hive);

  const Snapshot before = ReadAll();
  std::string error;
  const bool written =
      platform::WriteRegistryString(Hive::kCurrentUser, kKeys[key], kNames[name], value, error);
  const Snapshot after = ReadAll();
  for (int k = 0; k < kKeyCount; ++k) {
    for (int n = 0; n < kNameCount; ++n) {
      if (written && k == key && n == name) {
        if (after.values[k][n] != value) Fail("the value written does not read back", k, n);
      } else if (after.values[k][n] != before.values[k][n]) {
        Fail("a value that was not written changed", k, n);
      }
    }
  }
  return 0;
}
