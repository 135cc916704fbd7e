#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace enginesim {

// One token of VESK text as the interpreter sees it.
struct Token {
  enum class Kind {
    kWord,    // anything up to the next blank: commands, value words, numbers, operators
    kString,  // a closed "..." string; `text` holds it with escapes resolved
    kChar,    // a 'x' or '\x' character constant; `text` holds the one character
  };
  Kind kind = Kind::kWord;
  std::string text;
  int offset = 0;  // of the token's first character in the source
};

// Cuts VESK text into tokens. Blanks, tabs, carriage returns and line feeds
// separate tokens; '*' at the start of a token begins a comment that runs to
// the end of the line. Strings take the escapes \n, \r, \t, \\ and \"; any
// other backslash pair stands for the character after the backslash.
// Returns false and sets `error` (one of texts::) when a string is not closed
// or a byte string ("[...]") appears; `tokens` then holds what came before.
bool Tokenize(std::string_view source, std::vector<Token>& tokens, std::string& error);

}  // namespace enginesim
