/*
 * Turns the checker's findings into one of three outputs: compiler-style text, a JSON listing, or
 * a SARIF 2.1.0 log. For text, WriteFindings hands each finding to WriteFinding, which calls
 * WriteOne for the error and once more for the note on a block's opener when there is one; each
 * entry shows a location line, the source line made printable by ShownSourceLine, and a marker
 * from MarkerLine. The JSON and SARIF writers take a list of files and write one document through
 * WriteJson, stamped with the program version. Text and JSON columns count bytes, while SARIF
 * columns count characters and declare so.
 */
#include "script/CheckReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

#include "platform/ProgramFolder.h"
#include "platform/StandardOptions.h"

namespace script {

namespace {

using nlohmann::json;

constexpr char kToolName[] = "veskcheck";
// The same rule id labels every result and the single rule listed in the driver.
constexpr char kRuleId[] = "vesk-statement";
constexpr char kRuleText[] = "A statement that the syntax description does not accept";
constexpr char kSarifSchema[] = "https://json.schemastore.org/sarif-2.1.0.json";
constexpr char kOpenedHere[] = "' opened here";  // after "'" and the word

// ANSI colours, as compilers use them.
constexpr char kBold[] = "\033[1m";
constexpr char kRed[] = "\033[1;31m";
constexpr char kCyan[] = "\033[1;36m";
constexpr char kGreen[] = "\033[1;32m";
constexpr char kReset[] = "\033[0m";

// With colour off the text comes back unchanged, so plain output holds no escape codes.
std::string Painted(std::string_view text, const char* colour, bool on) {
  if (!on) return std::string(text);
  return colour + std::string(text) + kReset;
}

// One "file:line:column: kind: message" line, the source line and the marker.
void WriteOne(std::ostream& out, const std::string& fileName, const SourceText& source, const SourcePlace& at,
              const char* kind, const char* kindColour, const std::string& message, bool colour) {
  const std::string location =
      fileName + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ":";
  out << Painted(location, kBold, colour) << ' ' << Painted(std::string(kind) + ":", kindColour, colour)
      << ' ' << message << '\n';
  const std::string_view line = LineAt(source, at.offset);
  std::string number = std::to_string(at.line);
  // The line number is right-aligned in at least four columns (7 becomes "   7", 12345 keeps
  // five). The margin has the same width, so both bars line up.
  const size_t width = std::max<size_t>(number.size(), 4);
  number.insert(0, width - number.size(), ' ');
  const std::string margin(width, ' ');
  out << ' ' << number << " | " << ShownSourceLine(line) << '\n';
  out << ' ' << margin << " | " << Painted(MarkerLine(line, at.column, at.length), kGreen, colour) << '\n';
}

// Bytes of a text that are not UTF-8 become U+FFFD as the document is written.
void WriteJson(std::ostream& out, const json& document) {
  // The document is indented by two spaces, and non-ASCII characters are written as UTF-8 rather
  // than escaped. Output is flushed so each document reaches the stream at once.
  out << document.dump(2, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
}

// A file's name as a URI: an absolute path as a file: URI, a relative one
// as a relative reference, folders separated by '/' (on Windows, where '\\'
// separates them too and "C:" starts an absolute path, "file:///C:/...").
std::string UriOf(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path = name;
  for (char& c : path)
    if (platform::kSystemSeparators.find(c) != std::string_view::npos) c = '/';
  std::string uri;
  std::size_t start = 0;
  const bool drive = platform::kColonEndsDrive && path.size() >= 3 && path[1] == ':' && path[2] == '/' &&
                     ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
  if (drive) {
    uri = "file:///" + path.substr(0, 2);
    start = 2;
  } else if (path.starts_with('/')) {
    uri = "file://";
  }
  for (std::size_t at = start; at < path.size(); ++at) {
    // Every other byte is percent-encoded one at a time. "a b" gives "a%20b", and the two UTF-8
    // bytes of "é" give "%C3%A9".
    const auto c = static_cast<unsigned char>(path[at]);
    // The unreserved characters (ASCII letters and digits, "-._~") and '/'.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letter || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri.push_back(static_cast<char>(c));
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

json SarifLocation(const std::string& uri, const SourcePlace& at) {
  // endColumn is one past the last character. It is left out for a zero-length place, such as the
  // end of the text.
  json region = {{"startLine", at.line}, {"startColumn", at.characterColumn}};
  if (at.characterLength > 0) region["endColumn"] = at.characterColumn + at.characterLength;
  return {{"physicalLocation", {{"artifactLocation", {{"uri", uri}}}, {"region", region}}}};
}

}  // namespace

// Anything but "auto" means colour only for "always". "auto" means colour when writing to a
// terminal, with `noColour` absent or empty and `term` not "dumb".
bool ColourOn(std::string_view when, bool toTerminal, const char* noColour, const char* term) {
  if (when != "auto") return when == "always";
  return toTerminal && (noColour == nullptr || *noColour == '\0') &&
         !(term != nullptr && std::string_view(term) == "dumb");
}

// Gives the same location and message as the first line of a text finding, without colour, source
// line or marker.
std::string ErrorLine(const std::string& fileName, const CheckFinding& finding) {
  return fileName + ":" + std::to_string(finding.at.line) + ":" + std::to_string(finding.at.column) +
         ": error: " + finding.message;
}

std::string ShownSourceLine(std::string_view line) {
  std::string shown(line);
  for (char& c : shown) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Control bytes other than tab, and DEL, become '?' one for one. The line keeps its byte
    // length, so byte columns stay valid, and tabs stay so the marker's tabs line up.
    if ((u < 0x20 && c != '\t') || u == 0x7F) c = '?';
  }
  return shown;
}

// Spaces pad each character before the column, one per UTF-8 sequence, and tabs are copied so the
// caret lines up. For "\toutv xx" at column 7 with length 2, the marker is a tab, five spaces,
// "^~". Length 0 gives a caret alone, and a column past the end is clamped to the line's end.
std::string MarkerLine(std::string_view line, int column, int length) {
  const size_t start = std::min(static_cast<size_t>(std::max(column - 1, 0)), line.size());
  const size_t end = std::min(start + static_cast<size_t>(std::max(length, 0)), line.size());
  std::string marker;
  for (size_t i = 0; i < start; i += Utf8SequenceSize(line, i))
    marker.push_back(line[i] == '\t' ? '\t' : ' ');
  marker.push_back('^');
  // The tildes begin after the first character under the caret, one per character up to the end.
  for (size_t i = start + (start < end ? Utf8SequenceSize(line, start) : 0); i < end;
       i += Utf8SequenceSize(line, i)) {
    marker.push_back('~');
  }
  return marker;
}

void WriteFinding(std::ostream& out, const std::string& fileName, const SourceText& source,
                  const CheckFinding& finding, bool colour) {
  WriteOne(out, fileName, source, finding.at, "error", kRed, finding.message, colour);
  if (!finding.opener.empty()) {
    // The note about the opening word follows its error at once.
    WriteOne(out, fileName, source, finding.openedAt, "note", kCyan, "'" + finding.opener + kOpenedHere, colour);
  }
}

void WriteFindings(std::ostream& out, const std::string& fileName, const SourceText& source,
                   const std::vector<CheckFinding>& findings, bool colour) {
  for (const CheckFinding& finding : findings) WriteFinding(out, fileName, source, finding, colour);
  out << std::flush;
}

void WriteFindingsJson(std::ostream& out, const std::vector<FileFindings>& files) {
  json list = json::array();
  for (const FileFindings& file : files) {
    json errors = json::array();
    for (const CheckFinding& finding : file.findings) {
      // endColumn is in bytes and one past the token. The opener is given by line, column and word
      // only.
      json error = {{"line", finding.at.line},
                    {"column", finding.at.column},
                    {"endColumn", finding.at.column + finding.at.length},
                    {"message", (finding.message)}};
      if (!finding.opener.empty()) {
        error["openedAt"] = {
            {"line", finding.openedAt.line}, {"column", finding.openedAt.column}, {"word", (finding.opener)}};
      }
      errors.push_back(std::move(error));
    }
    list.push_back({{"file", (file.name)}, {"errors", std::move(errors)}});
  }
  WriteJson(out, {{"version", platform::ProgramVersion()}, {"files", std::move(list)}});
}

void WriteFindingsSarif(std::ostream& out, const std::vector<FileFindings>& files) {
  json results = json::array();
  for (const FileFindings& file : files) {
    const std::string uri = UriOf(file.name);
    for (const CheckFinding& finding : file.findings) {
      json result = {{"ruleId", kRuleId},
                     {"level", "error"},
                     {"message", {{"text", (finding.message)}}},
                     {"locations", json::array({SarifLocation(uri, finding.at)})}};
      if (!finding.opener.empty()) {
        json related = SarifLocation(uri, finding.openedAt);
        // Each result has at most one related location, so its id is always 1.
        related["id"] = 1;
        related["message"] = {{"text", ("'" + finding.opener + kOpenedHere)}};
        result["relatedLocations"] = json::array({related});
      }
      results.push_back(std::move(result));
    }
  }
  json driver = {{"name", kToolName},
                 {"version", platform::ProgramVersion()},
                 {"rules", json::array({{{"id", kRuleId},
                                         {"shortDescription", {{"text", kRuleText}}},
                                         {"defaultConfiguration", {{"level", "error"}}}}})}};
  json run = {{"tool", {{"driver", std::move(driver)}}},
              {"columnKind", "unicodeCodePoints"},
              {"results", std::move(results)}};
  WriteJson(out, {{"$schema", kSarifSchema}, {"version", "2.1.0"}, {"runs", json::array({std::move(run)})}});
}

}  // namespace script
