#pragma once

#include <string>
#include <vector>

namespace platform {

// One name found in a directory listing.
struct DirectoryEntry {
  std::string name;          // file name alone, without the directory
  bool isDirectory = false;  // true for a sub-directory (links are followed)
};

// Lists the names in `directory` that match the wildcard `pattern`
// (`*` any run of characters, `?` one character, `[...]` a set; letter case
// counts). "." and ".." are never listed. Entries come sorted by name,
// comparing bytes, so the order is the same on every file system.
//
// Returns false when the directory cannot be opened or read, or when no
// name matches; `entries` is then empty. `directory` may be empty (the
// current folder) and may or may not end in '/'.
bool ListDirectory(const std::string& directory, const std::string& pattern,
                   std::vector<DirectoryEntry>& entries);

}  // namespace platform
