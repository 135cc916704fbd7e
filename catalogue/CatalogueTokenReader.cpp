/*
 * Splits catalogue text into tokens with one cursor, pos_, and a line counter, line_, both only
 * moving forward. Next skips space and comments, then picks a scanner by the first character: a
 * quote goes to ReadString, a digit starts a number, anything else a run of graphic characters.
 * EndOfInput decides whether running out of input is a normal end or an error.
 */
#include "catalogue/CatalogueTokenReader.h"

namespace catalogue {

namespace {

// A fixed set of six bytes, so a byte of 128 or more never counts as space, whatever the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Printable and not blank, in ASCII: '!' to '~'.
bool IsGraphic(char c) { return c > ' ' && c < '\x7f'; }

}  // namespace

CatalogueTokenReader::CatalogueTokenReader(std::string_view input, bool inputTruncated)
    : input_(input), inputTruncated_(inputTruncated) {}

CatalogueToken CatalogueTokenReader::EndOfInput() const {
  return inputTruncated_ ? CatalogueToken::kError : CatalogueToken::kEndOfFile;
}

void CatalogueTokenReader::SkipSpace() {
  while (pos_ < input_.size()) {
    const char c = input_[pos_];
    if (IsSpace(c)) {
      if (c == '\n') ++line_;
      ++pos_;
    } else if (c == '#' || c == '*') {
      // A comment with no line feed after it runs to the end of the input; otherwise its line feed
      // is consumed and counted.
      const std::size_t end = input_.find('\n', pos_);
      if (end == std::string_view::npos) {
        pos_ = input_.size();
      } else {
        pos_ = end + 1;
        ++line_;
      }
    } else {
      return;
    }
  }
}

CatalogueToken CatalogueTokenReader::ReadString(std::string& text) {
  ++pos_;  // the opening quote
  for (;;) {
    if (pos_ >= input_.size()) return CatalogueToken::kError;
    // Copy the plain run up to the next quote, backslash or line feed whole.
    std::size_t run = pos_;
    while (run < input_.size() && input_[run] != '"' && input_[run] != '\\' && input_[run] != '\n') ++run;
    text.append(input_.data() + pos_, run - pos_);
    pos_ = run;
    if (pos_ >= input_.size()) return CatalogueToken::kError;

    // A raw line feed ends the string as an error but is still counted, so the reported line is
    // the one after it.
    const char c = input_[pos_++];
    if (c == '"') return CatalogueToken::kString;
    if (c == '\n') {
      ++line_;
      return CatalogueToken::kError;
    }
    // A backslash: the next character says what it stands for.
    if (pos_ >= input_.size()) return CatalogueToken::kError;
    const char escaped = input_[pos_++];
    switch (escaped) {
      case '"':
      case '\'':
      case '\\': text += escaped; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      // The \0 escape puts a NUL into the text, so a string can hold bytes past an embedded NUL.
      case '0': text += '\0'; break;
      default:
        if (escaped == '\n') ++line_;
        return CatalogueToken::kError;
    }
  }
}

CatalogueToken CatalogueTokenReader::Next(std::string& text) {
  text.clear();
  SkipSpace();
  if (pos_ >= input_.size()) return EndOfInput();

  const char first = input_[pos_];
  if (first == '"') return ReadString(text);
  const std::size_t start = pos_;
  const bool isNumber = IsDigit(first);
  // If the first byte is neither a digit nor graphic, the run is empty and pos_ does not move, so
  // the next call meets the same byte again.
  if (isNumber) {
    while (pos_ < input_.size() && IsDigit(input_[pos_])) ++pos_;
  } else {
    while (pos_ < input_.size() && IsGraphic(input_[pos_])) ++pos_;
  }
  text.assign(input_.substr(start, pos_ - start));
  // A number or word that runs into a failed read may have been cut short.
  if (pos_ >= input_.size() && inputTruncated_) return CatalogueToken::kError;
  return isNumber ? CatalogueToken::kNumber : CatalogueToken::kWord;
}

}  // namespace catalogue
