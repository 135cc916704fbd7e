#include "script/RichText.h"

#include "script/StatementRecord.h"
#include "script/Token.h"

namespace rich_text {

std::string_view ColourCode(int tokenClass, int result) {
  switch (tokenClass) {
    case TokenClass::ErrorRegion: return "1 ";
    case TokenClass::ErrorToken: return "1\\b ";
    default: break;
  }
  if (result != ParseResult::Success) return "1 ";
  switch (tokenClass) {
    case TokenClass::Comment: return "4 ";
    case TokenClass::Command: return "3 ";
    case TokenClass::RelationalOperator:
    case TokenClass::LogicalOperator:
    case TokenClass::Label:
    case TokenClass::ValueWord: return "2 ";
    case TokenClass::StringLiteral:
    case TokenClass::Number:
    case TokenClass::ByteString: return "0 ";
    default: return "5 ";
  }
}

void AppendEscaped(std::string& out, std::string_view text) {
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

}  // namespace rich_text
