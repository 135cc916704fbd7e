#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace script {

// One token of VESK source, as cut by the lexer (Lexer.h) and classified
// further by the statement checker (ScriptChecker.h).

// Token classes. The lexer sets only kUnclassified, kComment, kLineBreak,
// kStringLiteral and kByteString; the checker sets the others. The values
// are fixed: the colouring and the source view test them.
enum TokenClass : int {
  kUnclassified = -1,       // words and character literals before checking;
                            // strings and byte strings left open
  kErrorRegion = 1,         // tokens of a statement after the point of an error
  kErrorToken = 2,          // the token at which an error was found
  kComment = 3,             // '*' to the end of the line
  kLineBreak = 4,           // an end of line
  kCommand = 5,             // command word, block keyword or namespace word
  kRelationalOperator = 7,  // "eq", "<>", ...
  kStringLiteral = 8,       // a closed string
  kNumber = 9,              // a numeric or character constant
  kLogicalOperator = 10,    // "and" or "or"
  kLabel = 11,              // a label after a command that takes one
  kByteString = 12,         // a closed byte string
  kValueWord = 13,          // a variable or value-returning word
};

struct Token {
  std::string text;           // characters as in the source; "\r\n" for a line break
  int length = 0;             // number of characters in `text`
  int sourceOffset = 0;       // offset of the first character in the source text
  int richTextPosition = -1;  // position in the reformatted text; set by the colouring
  int tokenClass = TokenClass::kUnclassified;
  uint32_t code = 0;  // FourCharCode of a four-character word, else 0
};

// Packs four characters with the first in the most significant byte, so
// that "scrp" is 0x73637270. Returns 0 unless `word` has exactly four
// characters.
constexpr uint32_t FourCharCode(std::string_view word) {
  if (word.size() != 4) return 0;
  uint32_t code = 0;
  for (char c : word) code = (code << 8) | static_cast<unsigned char>(c);
  return code;
}

// True for a line break, whatever class the checker has given it since.
inline bool IsLineBreak(const Token& token) { return token.text == "\r\n"; }

// True for a numeric or character constant: '%' and 1 to 32 binary digits;
// a single character, or a backslash and one character, between single
// quotes; or a whole decimal floating-point literal (optional sign, digits,
// optional fraction and exponent) with nothing left over.
bool IsNumber(const Token& token);
bool IsNumber(std::string_view text);

// The token's class is StringLiteral (a closed string).
bool IsStringLiteral(const Token& token);

// The token's class is ByteString (a closed byte string).
bool IsByteString(const Token& token);

// The text is one of "=", "<", ">", "eq", "ne", "<>", "gt", "lt", "ge",
// ">=", "le", "<=" (lower case only).
bool IsRelationalOperator(const Token& token);
bool IsRelationalOperator(std::string_view text);

// The text is "and" or "or" (lower case only).
bool IsLogicalOperator(const Token& token);
bool IsLogicalOperator(std::string_view text);

// The code is one of the block keywords "scrp", "endm", "reps", "repe",
// "subr", "retn", "doif", "elif", "else", "endi", "loop", "untl", "ever",
// "enum", "etch", "esee", "epas", "next", "econ". Codes compare as whole
// values, so only the lower-case spelling is a keyword. 0 is never one.
bool IsKeyword(uint32_t code);

// The keyword table in its fixed order, ended by a zero code.
extern const uint32_t kKeywordCodes[];

}  // namespace script
