/*
 * Splits VESK source into word, string and character tokens in one pass from left to right,
 * skipping blanks and '*' comments. Each token records the offset of its first character. Strings
 * have their escapes resolved by Unescape, and a word shaped 'x' or '\x' becomes a one-character
 * token. The first unclosed string or '[' stops the pass with an error text, and the tokens
 * already found stay in `tokens`.
 */
#include "enginesim/Lexer.h"

#include "enginesim/SimTexts.h"

namespace enginesim {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char Unescape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;  // \\, \" and anything else stand for themselves
  }
}

}  // namespace

bool Tokenize(std::string_view source, std::vector<Token>& tokens, std::string& error) {
  size_t i = 0;
  const size_t n = source.size();
  while (i < n) {
    char c = source[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    Token token;
    // The offset is taken before the kind is known; for a comment the token is simply dropped.
    token.offset = static_cast<int>(i);
    // '*' starts a comment only at a token's start; in a word such as a*b it stays part of the
    // word, because the word loop below takes it.
    if (c == '*') {
      while (i < n && source[i] != '\n' && source[i] != '\r') ++i;
      continue;
    }
    if (c == '[') {
      error = texts::kByteStringUnsupported;
      return false;
    }
    if (c == '"') {
      token.kind = Token::Kind::kString;
      ++i;
      bool closed = false;
      while (i < n) {
        char d = source[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash as the last character of the source is kept as itself, and the string then
        // fails as not closed.
        if (d == '\\' && i < n) d = Unescape(source[i++]);
        token.text += d;
      }
      if (!closed) {
        error = texts::kStringNotClosed;
        return false;
      }
      tokens.push_back(std::move(token));
      continue;
    }
    // A word runs to the next blank, so a quote or '[' inside it, as in ab"c, is part of the word.
    size_t start = i;
    while (i < n && !IsBlank(source[i])) ++i;
    std::string_view word = source.substr(start, i - start);
    // 'x' and '\x' are character constants; anything else is a word.
    if (word.size() == 3 && word[0] == '\'' && word[2] == '\'') {
      token.kind = Token::Kind::kChar;
      token.text = std::string(1, word[1]);
    } else if (word.size() == 4 && word[0] == '\'' && word[1] == '\\' && word[3] == '\'') {
      token.kind = Token::Kind::kChar;
      // Written as four characters, '\n' becomes one line feed and '\q' becomes 'q'.
      token.text = std::string(1, Unescape(word[2]));
    } else {
      // The kind stays kWord, its default.
      token.text = std::string(word);
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

}  // namespace enginesim
