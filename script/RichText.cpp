/*
 * Chooses the colour code of each token and escapes token text for the RTF document whose fixed
 * pieces are declared in RichText.h.
 */
#include "script/RichText.h"

#include "script/StatementRecord.h"
#include "script/Token.h"

namespace script {

std::string_view RtfColourCode(int tokenClass, int result) {
  switch (tokenClass) {
    case TokenClass::kErrorRegion: return "1 ";
    case TokenClass::kErrorToken: return "1\\b ";
    default: break;
  }
  // Error classes are checked first, so the error token keeps its bold red; every other token of a
  // failed statement is plain red.
  if (result != ParseResult::kSuccess) return "1 ";
  switch (tokenClass) {
    case TokenClass::kComment: return "4 ";
    case TokenClass::kCommand: return "3 ";
    case TokenClass::kRelationalOperator:
    case TokenClass::kLogicalOperator:
    case TokenClass::kLabel:
    case TokenClass::kValueWord: return "2 ";
    case TokenClass::kStringLiteral:
    case TokenClass::kNumber:
    case TokenClass::kByteString: return "0 ";
    default: return "5 ";
  }
}

void AppendRtfEscaped(std::string& out, std::string_view text) {
  // Runs between special characters are appended whole; for "a{b" the result is a, backslash, {,
  // b.
  size_t done = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == '{' || c == '}') {
      out.append(text.substr(done, i - done));
      out.push_back('\\');
      out.push_back(c);
      done = i + 1;
    }
  }
  out.append(text.substr(done));
}

}  // namespace script
