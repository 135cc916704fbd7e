#include "script/Lexer.h"

#include <algorithm>
#include <cstddef>

namespace script {

namespace {

constexpr size_t kInitialRoom = 10000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Index of the first CR at or after `from`, or the text's size.
size_t LineEnd(std::string_view s, size_t from) {
  size_t cr = s.find('\r', from);
  return cr == std::string_view::npos ? s.size() : cr;
}

// Number of consecutive backslashes just before `quote`, not looking at or
// before `opening`.
size_t BackslashesBefore(std::string_view s, size_t quote, size_t opening) {
  size_t count = 0;
  while (quote - count > opening + 1 && s[quote - count - 1] == '\\') ++count;
  return count;
}

void Append(std::vector<Token>& tokens, std::string_view source, size_t begin, size_t end,
            int tokenClass) {
  Token token;
  token.text.assign(source.substr(begin, end - begin));
  token.length = static_cast<int>(end - begin);
  token.sourceOffset = static_cast<int>(begin);
  token.tokenClass = tokenClass;
  tokens.push_back(std::move(token));
}

}  // namespace

void Tokenize(std::string_view s, std::vector<Token>& tokens) {
  // Scripts average some four characters per token; room for that many
  // up front spares the copies of growing a long list step by step.
  const size_t expected = std::max(kInitialRoom, tokens.size() + s.size() / 4);
  if (tokens.capacity() < expected) tokens.reserve(expected);
  size_t i = 0;
  while (true) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i >= s.size()) break;
    const size_t start = i;
    const char c = s[i];
    if (c == '\r') {
      Token token;
      token.text = "\r\n";
      token.length = 2;
      token.sourceOffset = static_cast<int>(start);
      token.tokenClass = TokenClass::kLineBreak;
      tokens.push_back(std::move(token));
      ++i;
      if (i < s.size() && s[i] == '\n') ++i;
    } else if (c == '*') {
      i = LineEnd(s, start);
      Append(tokens, s, start, i, TokenClass::kComment);
    } else if (c == '[') {
      const size_t lineEnd = LineEnd(s, start);
      const size_t close = s.substr(0, lineEnd).find(']', start + 1);
      if (close == std::string_view::npos) {
        i = lineEnd;
        Append(tokens, s, start, i, TokenClass::kUnclassified);
      } else {
        i = close + 1;
        Append(tokens, s, start, i, TokenClass::kByteString);
      }
    } else if (c == '"') {
      const size_t lineEnd = LineEnd(s, start);
      size_t quote = start + 1;
      while (quote < lineEnd) {
        if (s[quote] == '"' && BackslashesBefore(s, quote, start) % 2 == 0) break;
        ++quote;
      }
      if (quote < lineEnd) {
        i = quote + 1;
        Append(tokens, s, start, i, TokenClass::kStringLiteral);
      } else {
        i = lineEnd;
        Append(tokens, s, start, i, TokenClass::kUnclassified);
      }
    } else if (c == '\'') {
      const size_t lineEnd = LineEnd(s, start);
      const size_t close = s.substr(0, lineEnd).find('\'', start + 1);
      i = close == std::string_view::npos ? lineEnd : close + 1;
      Append(tokens, s, start, i, TokenClass::kUnclassified);
    } else {
      while (i < s.size() && !IsBlank(s[i]) && s[i] != '\r') ++i;
      Append(tokens, s, start, i, TokenClass::kUnclassified);
      tokens.back().code = FourCharCode(tokens.back().text);
      if (i < s.size() && IsBlank(s[i])) ++i;
    }
  }
}

}  // namespace script
