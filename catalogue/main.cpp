// catalogue-check: checks and merges the catalogues of one language and
// lists their tags. See catalogue/CatalogueCheck.h.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/CatalogueCheck.h"

int main(int argc, char** argv) {
  // Standard error is unbuffered and flushes standard output before it
  // writes, so the two streams interleave in the order they were written.
  std::cerr.tie(&std::cout);
  std::cerr.setf(std::ios::unitbuf);
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return catalogue::RunCatalogueCheck(arguments, std::cout, std::cerr);
  } catch (const std::exception& error) {
    // Anything else (such as running out of memory on a huge file) still
    // ends with a message and the error status rather than an abort.
    std::cerr << "catalogue-check: " << error.what() << '\n' << std::flush;
    return 1;
  }
}
