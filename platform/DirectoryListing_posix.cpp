/*
 * Lists a directory with opendir and readdir, keeps the names fnmatch accepts and sorts them by
 * bytes. IsDirectory sets each entry's flag, calling stat only when readdir's type cannot tell.
 */
#include "platform/DirectoryListing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace platform {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool IsDirectory(const std::string& directory, const dirent& entry) {
  // DT_DIR settles it. Other known types except links are not folders. Unknown types and links go
  // to stat, which follows links.
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  std::string path = directory.empty() ? std::string(".") : directory;
  if (path.back() != '/') path += '/';
  path += entry.d_name;
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool ListDirectory(const std::string& directory, const std::string& pattern,
                   std::vector<DirectoryEntry>& entries) {
  entries.clear();
  std::unique_ptr<DIR, DirCloser> dir(opendir(directory.empty() ? "." : directory.c_str()));
  if (!dir) return false;
  for (;;) {
    // readdir returns null both at the end and on error, so errno is zeroed first and only a set
    // errno marks the error.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) {
        entries.clear();
        return false;
      }
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // With flags 0, `*` also matches a leading dot, so ".catalogue" fits "*.catalogue".
    if (fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
    entries.push_back({name, IsDirectory(directory, *entry)});
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return !entries.empty();
}

}  // namespace platform
