/*
 * Splits script text into tokens in one forward scan. Tokenize skips blanks, asks TokenEnd where
 * the token at the current offset ends and which class it starts with, then copies that slice into
 * a Token appended to the caller's vector. TokenEnd chooses its rule by the first character alone,
 * and its string, byte-string and character rules never pass the line's CR.
 * ScriptChecker::Tokenize uses the same helpers but keeps only offsets.
 */
#include "script/Lexer.h"

#include <algorithm>
#include <cstddef>

namespace script {

namespace {

constexpr size_t kInitialRoom = 10000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Index of the first CR at or after `from`, or the text's size.
size_t LineEnd(std::string_view s, size_t from) {
  // Only CR ends a line: a lone LF is no line end here and stays inside whatever token it falls
  // in.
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

}  // namespace

size_t TokenEnd(std::string_view s, size_t start, int& tokenClass) {
  const char c = s[start];
  if (c == '\r') {
    tokenClass = TokenClass::kLineBreak;
    // CR LF is taken as one token, so the LF never turns up as a word of its own.
    return start + 1 < s.size() && s[start + 1] == '\n' ? start + 2 : start + 1;
  }
  if (c == '*') {
    tokenClass = TokenClass::kComment;
    return LineEnd(s, start);
  }
  if (c == '[') {
    const size_t lineEnd = LineEnd(s, start);
    // Cutting the view at the CR keeps a ']' on a later line from closing the byte string.
    const size_t close = s.substr(0, lineEnd).find(']', start + 1);
    if (close == std::string_view::npos) {
      tokenClass = TokenClass::kUnclassified;
      return lineEnd;
    }
    tokenClass = TokenClass::kByteString;
    return close + 1;
  }
  if (c == '"') {
    const size_t lineEnd = LineEnd(s, start);
    size_t quote = start + 1;
    while (quote < lineEnd) {
      // An even count means the quote itself is not escaped.
      if (s[quote] == '"' && BackslashesBefore(s, quote, start) % 2 == 0) break;
      ++quote;
    }
    if (quote < lineEnd) {
      tokenClass = TokenClass::kStringLiteral;
      return quote + 1;
    }
    tokenClass = TokenClass::kUnclassified;
    return lineEnd;
  }
  tokenClass = TokenClass::kUnclassified;
  if (c == '\'') {
    const size_t lineEnd = LineEnd(s, start);
    const size_t close = s.substr(0, lineEnd).find('\'', start + 1);
    return close == std::string_view::npos ? lineEnd : close + 1;
  }
  size_t i = start;
  while (i < s.size() && !IsBlank(s[i]) && s[i] != '\r') ++i;
  return i;
}

size_t SkipBlanks(std::string_view s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

bool IsWordStart(char c) { return c != '\r' && c != '*' && c != '[' && c != '"' && c != '\''; }

void Tokenize(std::string_view s, std::vector<Token>& tokens) {
  // Scripts average some four characters per token; room for that many
  // up front spares the copies of growing a long list step by step.
  const size_t expected = std::max(kInitialRoom, tokens.size() + s.size() / 4);
  if (tokens.capacity() < expected) tokens.reserve(expected);
  for (size_t i = SkipBlanks(s, 0); i < s.size(); i = SkipBlanks(s, i)) {
    int tokenClass = TokenClass::kUnclassified;
    const size_t end = TokenEnd(s, i, tokenClass);
    Token token;
    token.sourceOffset = static_cast<int>(i);
    token.tokenClass = tokenClass;
    if (tokenClass == TokenClass::kLineBreak) {
      // Every line break, a lone CR too, gets the text CR LF and length 2, so its length need not
      // match the characters it spans.
      token.text = "\r\n";
      token.length = 2;
    } else {
      token.text.assign(s.substr(i, end - i));
      token.length = static_cast<int>(end - i);
      if (IsWordStart(s[i])) token.code = FourCharCode(token.text);
    }
    tokens.push_back(std::move(token));
    i = end;
  }
}

}  // namespace script
