#pragma once

#include <string>
#include <string_view>

#include "enginesim/Program.h"

namespace enginesim {

// Deepest nesting of blocks, and of value words inside value words, that
// Compile accepts.
inline constexpr int kMaxNesting = 64;

// Compiles VESK text of the subset (see Words.cpp and README.md) into
// `program`. Words are matched without regard to case. Returns false and sets
// `error` to one of the texts of SimTexts.h when the text uses a word outside
// the subset, gives a command the wrong arguments, leaves a block open or
// closes one that is not open, or nests deeper than kMaxNesting; `program`
// is then unspecified.
bool Compile(std::string_view source, Program& program, std::string& error);

}  // namespace enginesim
