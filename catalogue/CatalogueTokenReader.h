#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace catalogue {

// What CatalogueTokenReader::Next found.
enum class CatalogueToken {
  kEndOfFile,  // the input is used up
  kError,      // a malformed string, or the input could not be read whole
  kNumber,     // a run of decimal digits
  kString,     // a quoted string, escapes resolved
  kWord,       // a run of printable non-blank characters; may be empty
};

// Splits the text of one catalogue file into tokens.
//
// White space (blank, tab, line feed, vertical tab, form feed, carriage
// return) separates tokens. "#" or "*" where a token would begin starts a
// comment that runs up to and including the next line feed. A string is
// enclosed in double quotes; inside it a backslash escapes the next
// character: \" \' \\ \n \r \t and \0 (a NUL character). Any other escape,
// a line feed or the end of the input inside a string is an error. A number
// is a run of digits; a word is a run of printable non-blank ASCII
// characters that begins with anything but a quote, a digit, "#" or "*".
// A word whose first character is not printable (a control character or a
// byte of 128 or more) is empty and consumes nothing.
//
// The reader counts every line feed it consumes, in comments, between
// tokens and inside strings (also one it rejects), starting at 0.
class CatalogueTokenReader {
 public:
  // Reads from `input`, which must outlive the reader. CR LF pairs must
  // already be turned into line feeds. With `inputTruncated` set, the
  // input ends where a read failed: reaching its end gives kError instead
  // of kEndOfFile.
  explicit CatalogueTokenReader(std::string_view input, bool inputTruncated = false);

  CatalogueTokenReader(const CatalogueTokenReader&) = delete;
  CatalogueTokenReader& operator=(const CatalogueTokenReader&) = delete;

  // Reads the next token. `text` receives the string's text (escapes
  // resolved), the digits of a number or the word; it is cleared for the
  // end of the input and may hold part of a string for an error.
  CatalogueToken Next(std::string& text);

  // Line feeds consumed so far.
  int32_t Line() const { return line_; }

 private:
  // Skips white space and comments.
  void SkipSpace();
  // Reads a string whose opening quote is at the cursor.
  CatalogueToken ReadString(std::string& text);
  // The token kind for the end of the input.
  CatalogueToken EndOfInput() const;

  std::string_view input_;
  std::size_t pos_ = 0;
  int32_t line_ = 0;
  bool inputTruncated_;
};

}  // namespace catalogue
