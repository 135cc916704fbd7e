#pragma once

#include <string>
#include <vector>

namespace catalogue {

// The five parts of a catalogue file's path, as the language selection sees
// them. For "data/menu-en-GB.catalogue": directory "data/", base "menu",
// language "en", region "GB", extension ".catalogue".
//
// The directory separator is '/'; a backslash or a colon is an ordinary
// character of a name.
struct CatalogueFileParts {
  std::string directory;  // up to and including the last '/'; empty if none
  std::string base;       // the stem (name before its first '.') up to its first '-'
  std::string language;   // stem after its first '-', up to the second '-'; may be empty
  std::string region;     // stem after its second '-' (may hold more '-'); may be empty
  std::string extension;  // the name from its first '.' on, '.' included; may be empty

  // Splits `path` into its parts. Never fails.
  static CatalogueFileParts FromPath(const std::string& path);
};

// Lists the catalogue files of `directory` that match the wildcard `pattern`
// (normally "*.catalogue") and keeps one language version of each catalogue
// (files that share directory, base and extension), preferring, in turn:
//   1. the wanted language and region,
//   2. the wanted language without a region,
//   3. no language and no region,
//   4. language "EN" without a region,
//   5. language "EN" with any region,
//   6. any version, the first in listing order.
// `languageId` is "<language>" or "<language>-<region>" (split at its first
// '-'); all comparisons are exact and case-sensitive. Sub-directories are
// skipped. A `directory` that is not empty and does not end in '/' gets one.
//
// On success stores in `paths` the chosen files' paths (the directory as
// extended, then the file name as listed), sorted by bytes, and returns
// true. Returns false, with `paths` empty, when the directory cannot be
// listed or no name in it matches `pattern`.
bool ListCatalogueFiles(const std::string& directory, const std::string& languageId,
                        const std::string& pattern, std::vector<std::string>& paths);

}  // namespace catalogue
