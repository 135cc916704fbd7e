/*
 * Decides what token text is: numeric constants (binary after '%', quoted characters, decimal
 * floats), relational and logical operators, and block keywords from a zero-ended code table. The
 * Token overloads pass the text on to the string_view versions, while the literal tests read the
 * class that the lexer set.
 */
#include "script/Token.h"

#include <cstddef>

namespace script {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts [+-]? (digits [. digits*] | . digits) ([eE] [+-]? digits)?
// and nothing else.
bool IsDecimalLiteral(std::string_view s) {
  // For example, "-.5e+3" and "1." are accepted, while ".", "1e" and "1x" are rejected.
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // At least one digit is needed before or after the point.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  // Any leftover character rejects the whole text.
  return i == s.size();
}

}  // namespace

// The final 0 ends the scan in IsKeyword, so a new keyword must go before it.
const uint32_t kKeywordCodes[] = {
    FourCharCode("scrp"), FourCharCode("endm"), FourCharCode("reps"), FourCharCode("repe"),
    FourCharCode("subr"), FourCharCode("retn"), FourCharCode("doif"), FourCharCode("elif"),
    FourCharCode("else"), FourCharCode("endi"), FourCharCode("loop"), FourCharCode("untl"),
    FourCharCode("ever"), FourCharCode("enum"), FourCharCode("etch"), FourCharCode("esee"),
    FourCharCode("epas"), FourCharCode("next"), FourCharCode("econ"), 0};

bool IsNumber(const Token& token) { return IsNumber(std::string_view(token.text)); }

bool IsNumber(std::string_view s) {
  if (!s.empty() && s[0] == '%') {
    // 1 to 32 binary digits after '%', hence a length of 2 to 33.
    if (s.size() < 2 || s.size() > 33) return false;
    for (size_t i = 1; i < s.size(); ++i) {
      if (s[i] != '0' && s[i] != '1') return false;
    }
    return true;
  }
  if (!s.empty() && s[0] == '\'') {
    // "'a'" has three characters; a four-character form such as "'\\n'" must have a backslash
    // second.
    if (s.size() != 3 && s.size() != 4) return false;
    if (s.back() != '\'') return false;
    return s.size() == 3 || s[1] == '\\';
  }
  return IsDecimalLiteral(s);
}

bool IsStringLiteral(const Token& token) { return token.tokenClass == TokenClass::kStringLiteral; }

bool IsByteString(const Token& token) { return token.tokenClass == TokenClass::kByteString; }

bool IsRelationalOperator(const Token& token) { return IsRelationalOperator(std::string_view(token.text)); }

bool IsRelationalOperator(std::string_view text) {
  // Exact, case-sensitive matches only.
  static constexpr std::string_view kOperators[] = {"=",  "<",  ">",  "eq", "ne", "<>",
                                                    "gt", "lt", "ge", ">=", "le", "<="};
  for (std::string_view op : kOperators) {
    if (text == op) return true;
  }
  return false;
}

bool IsLogicalOperator(const Token& token) { return IsLogicalOperator(std::string_view(token.text)); }

bool IsLogicalOperator(std::string_view text) { return text == "and" || text == "or"; }

bool IsKeyword(uint32_t code) {
  for (const uint32_t* k = kKeywordCodes; *k != 0; ++k) {
    if (*k == code) return true;
  }
  return false;
}

}  // namespace script
