// libFuzzer target: genome files. The input is cut in two at its first
// "gend" end marker (the marker stays with the first part): dnacomp loads and
// compares the two files, and the quiet form the first with itself, which
// must find no difference once it loads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzScratch.h"
#include "genome/Dnacomp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  const size_t end = text.find("gend");
  const size_t split = end == std::string_view::npos ? text.size() : end + 4;
  fuzz::Scratch::Fresh();
  const std::string first = fuzz::Scratch::Write("first.gen", text.substr(0, split));
  const std::string second = fuzz::Scratch::Write("second.gen", text.substr(split));

  std::istringstream in;
  std::ostringstream out, err;
  genome::RunDnacomp({first, second}, in, out, err);

  std::ostringstream quietOut, quietErr;
  const int status = genome::RunDnacomp({"--quiet", first, first}, in, quietOut, quietErr);
  if (status == genome::kExitDifferent) std::abort();  // a genome differs from itself
  return 0;
}
