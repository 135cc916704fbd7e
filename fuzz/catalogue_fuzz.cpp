// libFuzzer target: catalogue files. The input is one catalogue file, or two
// when it holds a form feed: the text before it goes to a main folder, the
// text after it to an auxiliary one. catalogue-check's whole run loads and
// merges them; then the main file's catalogue is read back string by string.
// Every failure must be a Catalogue::Err.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueCheck.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  const size_t split = text.find('\f');
  const auto& folder = fuzz::Scratch::Fresh();
  std::filesystem::create_directory(folder / "main");
  std::filesystem::create_directory(folder / "aux");
  fuzz::Scratch::Write("main/a.catalogue", text.substr(0, split));
  std::vector<std::string> arguments = {"en", (folder / "main").string()};
  if (split != std::string_view::npos) {
    fuzz::Scratch::Write("aux/a.catalogue", text.substr(split + 1));
    arguments.push_back((folder / "aux").string());
  }

  std::istringstream in;
  std::ostringstream out, err;
  catalogue::RunCatalogueCheck(arguments, in, out, err);

  catalogue::Catalogue catalogue;
  try {
    catalogue.AddDirectory(arguments[1], "en");
  } catch (const catalogue::Catalogue::Err&) {
  }
  for (const auto& [name, tag] : catalogue.Tags()) {
    // A tag of a failed read may claim up to 2^31 - 1 strings.
    for (int32_t index = -1; index <= std::min(tag.count, 4096); ++index) {
      try {
        catalogue.GetString(name, index);
      } catch (const catalogue::Catalogue::Err&) {
      }
    }
  }
  try {
    catalogue.Merge(catalogue::Catalogue(catalogue));
  } catch (const catalogue::Catalogue::Err&) {
  }
  return 0;
}
