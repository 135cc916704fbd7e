/*
 * Loads the directories named after the language id into one fresh Catalogue each and moves each
 * into a single merged catalogue, whose Merge checks it against everything merged before. Tags are
 * written only after every merge has succeeded, so an error leaves `out` untouched.
 */
#include "catalogue/CatalogueCheck.h"

#include <utility>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueMessages.h"

namespace catalogue {

int RunCatalogueCheck(const std::vector<std::string>& arguments, std::istream& /*in*/, std::ostream& out,
                      std::ostream& err) {
  if (arguments.size() < 2) {
    err << kCatalogueCheckUsage << '\n' << std::flush;
    return kCatalogueCheckFailed;
  }
  const std::string& languageId = arguments[0];
  Catalogue merged;
  try {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      Catalogue directory;
      directory.AddDirectory(arguments[i], languageId);
      // Moving the loaded catalogue in hands over its texts instead of copying them.
      merged.Merge(std::move(directory));
    }
  } catch (const Catalogue::Err& error) {
    err << error.what() << '\n' << std::flush;
    return kCatalogueCheckFailed;
  }
  for (const auto& [name, info] : merged.Tags()) out << name << ": " << info.count << '\n' << std::flush;
  return kCatalogueCheckDone;
}

}  // namespace catalogue
