/*
 * Reads a narrow RTF subset in one forward pass of a Reader, which holds the position, the current
 * format and which font numbers are defined. ReadDocument looks at each byte and hands control
 * words to Apply, header groups to ReadTable (font or colour table) and plain stretches to Text.
 * Text appends to the text and extends the last run when the format is unchanged. The reader also
 * keeps counted_, the position as the colouring counts it. Whenever a line end or a dropped CR/LF
 * makes that count run ahead of the text, it records a Shift, which TextPosition later undoes by
 * binary search. Any unexpected input ends the read through Fail.
 */
#include "debugger/RtfReader.h"

#include <algorithm>
#include <optional>

namespace debugger {

namespace {

// A control word may have up to 32 letters; ReadControl fails on the 33rd.
constexpr std::size_t kLongestWord = 32;
// Font numbers run from 0 to 255, which bounds how far fontNames can grow.
constexpr int kMostFonts = 256;
// "\plain\f0\fs20": plain text in font 0 at 10 points.
constexpr std::string_view kTokenStart = "\\plain\\f0\\fs20";

// The current character format. Its defaults match RichDocument::Run's, with -1 meaning the
// default colour.
struct Format {
  int colour = -1;
  bool bold = false;
  int halfPoints = 24;
  int font = 0;
  bool operator==(const Format&) const = default;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The bytes that end a stretch of plain characters in ReadDocument. '\0' is among them so that it
// reaches the zero-byte failure.
bool IsSpecial(char c) { return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' || c == '\0'; }

class Reader {
 public:
  Reader(std::string_view rtf, RichDocument& document) : rtf_(rtf), doc_(document) {}

  bool Read(std::string& error) {
    // The document is cleared first, so nothing from an earlier use remains in it.
    doc_ = RichDocument();
    // The shown text is shorter than the document; one allocation each.
    doc_.text.reserve(rtf_.size() / 3);
    doc_.runs.reserve(rtf_.size() / 24);
    bool ok = ReadDocument();
    // `error` is only touched on failure.
    if (!ok) error = error_;
    return ok;
  }

 private:
  // A control word or symbol just read.
  struct Control {
    std::string_view word;          // letters, or the one symbol character
    std::optional<long> parameter;  // the numeric parameter, if any
    bool symbol = false;
    std::size_t at = 0;  // byte offset of its backslash
  };

  bool Fail(std::size_t at, const std::string& what) {
    error_ = "cannot read the coloured text: " + what + " at byte " + std::to_string(at);
    return false;
  }

  bool AtEnd() const { return pos_ >= rtf_.size(); }

  // Reads the control after a backslash at pos_.
  bool ReadControl(Control& control) {
    // The same Control is reused across calls, so its parameter and symbol flag must be reset
    // here.
    control.parameter.reset();
    control.symbol = false;
    control.at = pos_;
    ++pos_;
    if (AtEnd()) return Fail(control.at, "a backslash at the end");
    // A non-letter after the backslash is a one-character symbol, for example "\{" gives word "{".
    // A symbol takes no parameter and no delimiting space.
    if (!IsLetter(rtf_[pos_])) {
      control.symbol = true;
      control.word = rtf_.substr(pos_, 1);
      ++pos_;
      return true;
    }
    const std::size_t wordStart = pos_;
    while (!AtEnd() && IsLetter(rtf_[pos_])) {
      if (pos_ - wordStart == kLongestWord) return Fail(control.at, "an overlong control word");
      ++pos_;
    }
    control.word = rtf_.substr(wordStart, pos_ - wordStart);
    const std::size_t numberStart = pos_;
    bool negative = false;
    if (!AtEnd() && rtf_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    if (!AtEnd() && IsDigit(rtf_[pos_])) {
      long value = 0;
      int digits = 0;
      while (!AtEnd() && IsDigit(rtf_[pos_])) {
        // At most nine digits are read, so the value stays below one billion and fits in a long.
        // For example, "\fs20" gives 20 and "\cf-3" gives -3, which Parameter later refuses.
        if (++digits > 9) return Fail(control.at, "an overlong number after \\" + std::string(control.word));
        value = value * 10 + (rtf_[pos_++] - '0');
      }
      control.parameter = negative ? -value : value;
    } else if (negative) {
      // Catches a '-' with no digits after it, as in "\b-".
      return Fail(numberStart, "a '-' without digits after \\" + std::string(control.word));
    }
    // One space after a control word is its delimiter and is consumed; a second space is text.
    if (!AtEnd() && rtf_[pos_] == ' ') ++pos_;
    return true;
  }

  std::string Name(const Control& control) const {
    std::string name = "\\" + std::string(control.word);
    if (control.parameter) name += std::to_string(*control.parameter);
    return name;
  }

  bool Unsupported(const Control& control) {
    return Fail(control.at,
                (control.symbol ? "the unsupported control symbol " : "the unsupported control word ") +
                    Name(control));
  }

  // A numeric parameter within [low, high].
  bool Parameter(const Control& control, long low, long high, long& value) {
    // A missing parameter fails like one out of range: "\fs" and "\fs0" are both refused for \fs.
    if (!control.parameter || *control.parameter < low || *control.parameter > high)
      return Fail(control.at, "a missing or out-of-range number in " + Name(control));
    value = *control.parameter;
    return true;
  }

  bool ReadDocument() {
    // On an empty input, substr gives "", so this fails instead of reading past the end.
    if (rtf_.substr(0, 1) != "{") return Fail(0, "no '{' at the start");
    pos_ = 1;
    Control control;
    // The input must open with "{\rtf1"; "\rtf" and "\rtf2" are refused.
    if (AtEnd() || rtf_[pos_] != '\\' || !ReadControl(control) || control.word != "rtf" ||
        control.parameter != 1) {
      return Fail(1, "no \\rtf1 at the start");
    }
    while (!AtEnd()) {
      const char c = rtf_[pos_];
      if (c == '\\') {
        // The colouring starts every token with the same three words; take
        // them in one step.
        const std::size_t after = pos_ + kTokenStart.size();
        // The shortcut is taken only once font 0 is defined, as a plain \f0 would require. The
        // next byte must be a backslash or a space, so that "\fs200" is not taken as "\fs20". At
        // the very end of the input, the normal path reads the words.
        if (!fontDefined_.empty() && fontDefined_[0] && after < rtf_.size() &&
            (rtf_[after] == '\\' || rtf_[after] == ' ') &&
            rtf_.compare(pos_, kTokenStart.size(), kTokenStart) == 0) {
          inBody_ = true;
          format_ = Format();
          format_.halfPoints = 20;
          // A following space is the delimiter and is consumed; a backslash is left for the next
          // control.
          pos_ = rtf_[after] == ' ' ? after + 1 : after;
          continue;
        }
        if (!ReadControl(control)) return false;
        if (!Apply(control)) return false;
      } else if (c == '{') {
        // Groups are allowed only in the header. Once text or a format word has been seen, any '{'
        // is refused.
        if (inBody_) return Fail(pos_, "a group inside the text");
        if (!ReadTable()) return false;
      } else if (c == '}') {
        ++pos_;
        // Table groups are consumed whole by ReadTable, so this '}' closes the outer group. Only
        // line ends may follow it.
        return ReadTrailer();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
        // Raw CR and LF bytes are dropped from the text but counted as one each in the body. For
        // "ab\r\ncd", the CR records Shift {3,1} and the LF records {4,2}, so TextPosition(4)
        // gives 2, the offset of 'c'.
        if (inBody_) {
          ++counted_;
          Lose();
        }
      } else if (c == '\0') {
        return Fail(pos_, "a zero byte");
      } else {
        // Plain characters up to the next one that means something.
        std::size_t end = pos_ + 1;
        while (end < rtf_.size() && !IsSpecial(rtf_[end])) ++end;
        Text(rtf_.substr(pos_, end - pos_));
        pos_ = end;
      }
    }
    // The input ran out before the outer group's closing brace.
    return Fail(pos_, "the end of the text inside the document's group");
  }

  bool ReadTrailer() {
    for (; !AtEnd(); ++pos_) {
      if (rtf_[pos_] != '\r' && rtf_[pos_] != '\n') return Fail(pos_, "text after the document's end");
    }
    return true;
  }

  // A header word or a word of the text.
  bool Apply(const Control& control) {
    long value = 0;
    if (control.symbol) {
      // The escapes put their literal character into the text.
      if (control.word == "\\" || control.word == "{" || control.word == "}") {
        Text(control.word[0]);
        return true;
      }
      return Unsupported(control);
    }
    const std::string_view w = control.word;
    // Header words are accepted only before the body; after it they fall through to Unsupported.
    if (!inBody_) {
      if (w == "ansi" && !control.parameter) return true;
      if (w == "deff") {
        if (!Parameter(control, 0, kMostFonts - 1, value)) return false;
        // The default font is not checked against the font table, which comes later.
        defaultFont_ = static_cast<int>(value);
        format_.font = defaultFont_;
        return true;
      }
      if (w == "deftab") {
        if (!Parameter(control, 1, 1000000, value)) return false;
        doc_.defaultTabTwips = static_cast<int>(value);
        return true;
      }
    }
    // \plain resets to size 24 half points, no colour and not bold, in the default font.
    if (w == "plain" && !control.parameter) {
      inBody_ = true;
      format_ = Format();
      format_.font = defaultFont_;
      return true;
    }
    if (w == "f") {
      if (!Parameter(control, 0, kMostFonts - 1, value)) return false;
      // fontDefined_ grows together with fontNames, so a number inside the table but never
      // defined, such as a gap, fails on its flag.
      if (static_cast<std::size_t>(value) >= doc_.fontNames.size() || !fontDefined_[value])
        return Fail(control.at, "the unknown font " + Name(control));
      inBody_ = true;
      format_.font = static_cast<int>(value);
      return true;
    }
    if (w == "fs") {
      if (!Parameter(control, 1, 3276, value)) return false;
      inBody_ = true;
      format_.halfPoints = static_cast<int>(value);
      return true;
    }
    if (w == "cf") {
      // The colour must index an existing entry: with three colours, \cf2 passes and \cf3 fails.
      if (!Parameter(control, 0, 1 << 16, value)) return false;
      if (static_cast<std::size_t>(value) >= doc_.colours.size())
        return Fail(control.at, "the unknown colour " + Name(control));
      inBody_ = true;
      format_.colour = static_cast<int>(value);
      return true;
    }
    if (w == "b") {
      inBody_ = true;
      // "\b" and "\b1" turn bold on; "\b0" turns it off.
      format_.bold = !control.parameter || *control.parameter != 0;
      return true;
    }
    if (w == "tab" && !control.parameter) {
      Text('\t');
      return true;
    }
    if (w == "line" && !control.parameter) {
      Text('\n');
      // Text counts the '\n' as one character and this line adds a second, so after "ab" the count
      // is 4 while the text holds 3. Lose records Shift {4,1}.
      ++counted_;  // the colouring counts a line end as two characters
      Lose();
      return true;
    }
    return Unsupported(control);
  }

  // counted_ grows before every call, so the recorded shifts stay strictly ascending, as
  // TextPosition's binary search needs.
  void Lose() {
    ++lost_;
    doc_.shifts.push_back({counted_, lost_});
  }

  void Text(char c) { Text(std::string_view(&c, 1)); }

  void Text(std::string_view characters) {
    inBody_ = true;
    const int at = static_cast<int>(doc_.text.size());
    const int length = static_cast<int>(characters.size());
    doc_.text.append(characters);
    counted_ += length;
    if (!doc_.runs.empty()) {
      RichDocument::Run& last = doc_.runs.back();
      // A run is extended only when all four format fields match, so formats that change and
      // change back still merge.
      if (last.colour == format_.colour && last.bold == format_.bold &&
          last.halfPoints == format_.halfPoints && last.font == format_.font) {
        last.length += length;
        return;
      }
    }
    // Each new run starts at the end of the previous one, so the runs stay contiguous.
    doc_.runs.push_back({at, length, format_.colour, format_.bold, format_.halfPoints, format_.font});
  }

  // "{\fonttbl ...}" or "{\colortbl ...}" at pos_.
  bool ReadTable() {
    const std::size_t start = pos_++;
    Control control;
    if (AtEnd() || rtf_[pos_] != '\\' || !ReadControl(control))
      return Fail(start, "a group that is neither a font nor a colour table");
    // A table word with a parameter, such as "\fonttbl3", is refused.
    if (control.word == "fonttbl" && !control.parameter) return ReadFontTable();
    if (control.word == "colortbl" && !control.parameter) return ReadColourTable();
    return Fail(start, "the unsupported group " + Name(control));
  }

  // Returns false at the end of the input, so that callers fail with their own end-of-text
  // message.
  bool SkipLineEnds() {
    while (!AtEnd() && (rtf_[pos_] == '\r' || rtf_[pos_] == '\n')) ++pos_;
    return !AtEnd();
  }

  bool ReadFontTable() {
    while (SkipLineEnds()) {
      const char c = rtf_[pos_];
      if (c == '}') {
        ++pos_;
        return true;
      }
      // Each font must sit in its own group inside the table.
      if (c != '{') return Fail(pos_, "text in the font table outside a font's group");
      ++pos_;
      if (!ReadFont()) return false;
    }
    return Fail(pos_, "the end of the text inside the font table");
  }

  bool ReadFont() {
    const std::size_t start = pos_;
    long number = -1;
    Control control;
    while (!AtEnd() && rtf_[pos_] == '\\') {
      if (!ReadControl(control)) return false;
      const std::string_view w = control.word;
      if (w == "f") {
        // If a font group holds several \f words, the last one wins.
        if (!Parameter(control, 0, kMostFonts - 1, number)) return false;
      } else if (!control.parameter && (w == "fnil" || w == "froman" || w == "fswiss" || w == "fmodern" ||
                                        w == "fscript" || w == "fdecor" || w == "ftech")) {
        // The family only helps a reader without the font; the name is enough.
      } else {
        return Unsupported(control);
      }
    }
    if (number < 0) return Fail(start, "a font without a number");
    std::string name;
    // The name is taken byte for byte up to ';'. The space after a control word was already
    // consumed, so "\fmodern Courier New;" gives "Courier New".
    while (!AtEnd() && rtf_[pos_] != ';') {
      const char c = rtf_[pos_];
      if (c == '\\' || c == '{' || c == '}' || c == '\0') return Fail(pos_, "a font name without ';'");
      name.push_back(c);
      ++pos_;
    }
    if (AtEnd()) return Fail(pos_, "the end of the text inside a font's name");
    ++pos_;  // ';'
    // The group must be exactly "Name;}"; anything between ';' and '}' is refused.
    if (AtEnd() || rtf_[pos_] != '}') return Fail(pos_, "more than a name in a font's group");
    ++pos_;
    // Both vectors grow together, leaving empty names and false flags for numbers not yet given.
    // Defining a number again overwrites it.
    if (doc_.fontNames.size() <= static_cast<std::size_t>(number)) {
      doc_.fontNames.resize(number + 1);
      fontDefined_.resize(number + 1, false);
    }
    doc_.fontNames[number] = name;
    fontDefined_[number] = true;
    return true;
  }

  bool ReadColourTable() {
    // The parts gather until ';' adds the colour. Parts not given stay 0, so a lone ";" adds
    // 0,0,0. Parts after the last ';' are dropped at '}'.
    RichDocument::Colour colour;
    while (SkipLineEnds()) {
      const char c = rtf_[pos_];
      if (c == '}') {
        ++pos_;
        return true;
      }
      if (c == ';') {
        ++pos_;
        doc_.colours.push_back(colour);
        colour = RichDocument::Colour();
        continue;
      }
      if (c != '\\') return Fail(pos_, "text in the colour table");
      Control control;
      if (!ReadControl(control)) return false;
      long value = 0;
      std::uint8_t* part = control.word == "red"     ? &colour.red
                           : control.word == "green" ? &colour.green
                           : control.word == "blue"  ? &colour.blue
                                                     : nullptr;
      // An unknown word is refused before its number is checked.
      if (part == nullptr) return Unsupported(control);
      if (!Parameter(control, 0, 255, value)) return false;
      *part = static_cast<std::uint8_t>(value);
    }
    return Fail(pos_, "the end of the text inside the colour table");
  }

  std::string_view rtf_;
  RichDocument& doc_;
  std::size_t pos_ = 0;
  std::string error_;
  bool inBody_ = false;  // past the header: text or a format word was seen
  Format format_;
  int defaultFont_ = 0;
  // Whether each font number was given in the font table; it is always the same size as fontNames.
  std::vector<bool> fontDefined_;
  int counted_ = 0;  // position as the colouring counts it
  int lost_ = 0;     // counted_ minus the text's size
};

}  // namespace

int RichDocument::TextPosition(int countedPosition) const {
  if (countedPosition < 0) return -1;
  // upper_bound finds the first shift past the position; the one before it holds the loss so far.
  // With shifts {4,1}, position 4 gives 3 and position 3 gives 3.
  auto after = std::upper_bound(shifts.begin(), shifts.end(), countedPosition,
                                [](int p, const Shift& s) { return p < s.counted; });
  const int lost = after == shifts.begin() ? 0 : std::prev(after)->lost;
  // Positions past the end are clamped to the text's size.
  return std::min(countedPosition - lost, static_cast<int>(text.size()));
}

bool ReadRtf(std::string_view rtf, RichDocument& document, std::string& error) {
  // The document is written as the read goes, so a failure leaves it partly filled.
  return Reader(rtf, document).Read(error);
}

}  // namespace debugger
