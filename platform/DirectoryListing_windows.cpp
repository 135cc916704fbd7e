/*
 * Lists a directory with FindFirstFileA and FindNextFileA, which match the pattern themselves,
 * then skips "." and ".." and sorts the names by bytes.
 */
#include "platform/DirectoryListing.h"

#include <windows.h>

#include <algorithm>

namespace platform {

bool ListDirectory(const std::string& directory, const std::string& pattern,
                   std::vector<DirectoryEntry>& entries) {
  entries.clear();
  // The system matches the pattern itself, as it does for every program.
  std::string query = directory;
  // Adds a separator unless the folder ends in one or in ':' (a drive such as "C:"), so "dir"
  // gives "dir\*.txt"; an empty folder searches the current one.
  if (!query.empty() && query.back() != '\\' && query.back() != '/' && query.back() != ':') query += '\\';
  query += pattern;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(query.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileA(search, &found));
  // The loop ends when FindNextFileA fails, and only ERROR_NO_MORE_FILES means every name was
  // read; anything else discards the list.
  const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
  ::FindClose(search);
  if (!complete) entries.clear();
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return !entries.empty();
}

}  // namespace platform
