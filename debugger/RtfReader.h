#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace debugger {

// A rich-text document as the source view shows it: 8-bit text with runs
// of character formats, read by ReadRtf.
struct RichDocument {
  struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
  };
  // A stretch of text in one format. Runs are in order, do not overlap and
  // cover the whole text.
  struct Run {
    int start = 0;  // offset into `text`
    int length = 0;
    int colour = -1;  // index into `colours`; -1 the default colour
    bool bold = false;
    int halfPoints = 24;  // font size in half points
    int font = 0;         // index into `fontNames`
  };

  std::string text;  // '\n' for each line end, '\t' for each tab
  std::vector<Run> runs;
  std::vector<Colour> colours;         // the colour table in order
  std::vector<std::string> fontNames;  // by font number; empty where none was given
  int defaultTabTwips = 720;           // distance between tab stops

  // Offset in `text` of a position counted as the colouring counts it:
  // every line end as two characters (and every CR or LF byte inside the
  // text, which the reading drops, as one). Positions before 0 give -1;
  // positions past the end give the text's size.
  int TextPosition(int countedPosition) const;

  // Where the counting of TextPosition and the text part: after the counted
  // position `counted`, the text is `lost` characters behind. Ascending.
  struct Shift {
    int counted = 0;
    int lost = 0;
  };
  std::vector<Shift> shifts;
};

// Reads the subset of RTF that the script colouring writes into `document`:
//   {\rtf1 \ansi \deffN \deftabN {\fonttbl{\fN\fmodern Name;}...}
//    {\colortbl\redN\greenN\blueN;...} text}
// where the text holds the control words \plain, \fN, \fsN, \cfN, \b, \b0,
// \tab and \line, the escapes \\, \{ and \}, and plain characters (CR and
// LF bytes are skipped). Anything else (another control word or symbol, a
// group inside the text, an unknown font or colour, text after the
// document's end) is refused: returns false and `error` says what was found
// and at which byte. On false `document` is left in an unspecified state.
bool ReadRtf(std::string_view rtf, RichDocument& document, std::string& error);

}  // namespace debugger
