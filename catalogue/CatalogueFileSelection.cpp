#include "catalogue/CatalogueFileSelection.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/DirectoryListing.h"
#include "platform/ProgramFolder.h"

namespace catalogue {

namespace {

// True when `c` ends a folder in a catalogue file's path: one of the
// system's separators ('\\' and '/' on Windows) or, on Windows, the colon
// after a drive's name. A folder without one gets the system's separator.
bool EndsFolder(char c) {
  return platform::kSystemSeparators.find(c) != std::string_view::npos || (platform::kColonEndsDrive && c == ':');
}

// A listed file with its parts.
struct Candidate {
  std::string path;
  CatalogueFileParts parts;
};

// True when `parts` satisfies preference `preference` (1 to 6) for the
// wanted language and region.
bool Satisfies(const CatalogueFileParts& parts, int preference, const std::string& language,
               const std::string& region) {
  switch (preference) {
    case 1: return parts.language == language && parts.region == region;
    case 2: return parts.language == language && parts.region.empty();
    case 3: return parts.language.empty() && parts.region.empty();
    case 4: return parts.language == "EN" && parts.region.empty();
    case 5: return parts.language == "EN";
    default: return true;
  }
}

}  // namespace

CatalogueFileParts CatalogueFileParts::FromPath(const std::string& path) {
  CatalogueFileParts parts;
  std::size_t nameStart = path.size();  // just after the folder's end, 0 without one
  while (nameStart > 0 && !EndsFolder(path[nameStart - 1])) --nameStart;
  parts.directory = path.substr(0, nameStart);

  const std::string name = path.substr(nameStart);
  const std::size_t dot = name.find('.');
  const std::string stem = name.substr(0, dot);
  if (dot != std::string::npos) parts.extension = name.substr(dot);

  const std::size_t firstDash = stem.find('-');
  parts.base = stem.substr(0, firstDash);
  if (firstDash == std::string::npos) return parts;
  const std::size_t secondDash = stem.find('-', firstDash + 1);
  if (secondDash == std::string::npos) {
    parts.language = stem.substr(firstDash + 1);
  } else {
    parts.language = stem.substr(firstDash + 1, secondDash - firstDash - 1);
    parts.region = stem.substr(secondDash + 1);
  }
  return parts;
}

bool ListCatalogueFiles(const std::string& directory, const std::string& languageId,
                        const std::string& pattern, std::vector<std::string>& paths) {
  paths.clear();
  std::string folder = directory;
  if (!folder.empty() && !EndsFolder(folder.back())) folder += platform::kFolderSeparator;

  std::vector<platform::DirectoryEntry> entries;
  if (!platform::ListDirectory(folder, pattern, entries)) return false;

  const std::size_t dash = languageId.find('-');
  const std::string language = languageId.substr(0, dash);
  const std::string region = dash == std::string::npos ? "" : languageId.substr(dash + 1);

  // Group the files by catalogue (directory, base and extension), keeping
  // the listing order inside each group. Base never holds a '.' and the
  // extension starts with one, so joining them names a group unambiguously.
  std::vector<Candidate> candidates;
  std::map<std::string, std::vector<std::size_t>> groups;
  for (const platform::DirectoryEntry& entry : entries) {
    if (entry.isDirectory) continue;
    Candidate candidate;
    candidate.path = folder + entry.name;
    candidate.parts = CatalogueFileParts::FromPath(candidate.path);
    const std::string group = candidate.parts.directory + candidate.parts.base + candidate.parts.extension;
    groups[group].push_back(candidates.size());
    candidates.push_back(std::move(candidate));
  }

  // The chosen path is the listed file's own path: rebuilding it from its
  // parts would drop an empty language or region ("menu-en-.catalogue"
  // would become "menu-en.catalogue") and name a file that is not there.
  for (const auto& [group, members] : groups) {
    bool chosen = false;
    for (int preference = 1; preference <= 6 && !chosen; ++preference) {
      for (const std::size_t index : members) {
        if (Satisfies(candidates[index].parts, preference, language, region)) {
          paths.push_back(candidates[index].path);
          chosen = true;
          break;
        }
      }
    }
  }
  std::sort(paths.begin(), paths.end());
  return true;
}

}  // namespace catalogue
