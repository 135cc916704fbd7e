#pragma once

// A scratch folder for fuzz targets that read files: made once per process
// under $TMPDIR (see run-fuzzer.sh), emptied before every input, removed at
// a normal exit.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

class Scratch {
 public:
  // The folder, emptied.
  static const std::filesystem::path& Fresh() {
    const std::filesystem::path& folder = Folder();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      std::filesystem::remove_all(entry.path());
    return folder;
  }

  // Writes `bytes` to `name` in the folder and returns its path.
  static std::string Write(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = Folder() / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

 private:
  static const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
      std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) ::abort();
      std::atexit([] { std::filesystem::remove_all(Folder()); });
      return std::filesystem::path(pattern);
    }();
    return folder;
  }
};

// The fuzzer's bytes as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
