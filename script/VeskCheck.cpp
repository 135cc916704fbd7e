#include "script/VeskCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>

#include "archive/SyntaxDescription.h"
#include "engine/GameSyntaxFile.h"
#include "platform/RegularFile.h"
#include "script/CheckReport.h"
#include "script/RichText.h"

namespace script {

namespace {

// Scripts are a few kilobytes; the checker needs some 30 bytes of memory
// per byte of text, so far larger files are refused rather than tried.
constexpr size_t kMaxFileSize = size_t{32} << 20;
constexpr char kTooLargeText[] = "file is larger than 32 MiB";
constexpr char kReadFailedText[] = "read failed";
constexpr char kStdinName[] = "<stdin>";
constexpr char kNotFormattedText[] = ": the script has errors and was not formatted; correct them first.";

enum class Mode { kCheck, kFormat, kRtf };

struct Options {
  Mode mode = Mode::kCheck;
  std::string output = "text";  // one of kOutputValues
  std::string colour = "auto";  // one of kColourValues
  bool syntaxGiven = false;
  std::string syntaxPath;
  std::vector<std::string> files;
};

// The value of "--name=VALUE" when `arg` is one, else nullptr.
const char* ValueOf(const std::string& arg, std::string_view name) {
  if (arg.size() <= name.size() || arg.compare(0, name.size(), name) != 0 || arg[name.size()] != '=') {
    return nullptr;
  }
  return arg.c_str() + name.size() + 1;
}

// The values --color and --output take.
constexpr std::string_view kColourValues[] = {"auto", "always", "never"};
constexpr std::string_view kOutputValues[] = {"text", "json", "sarif"};

bool IsOneOf(std::string_view value, const auto& values) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// Colour on `out` as `when` asks (CheckReport.h's ColourOn).
bool UseColour(const std::string& when, const std::ostream& out) {
  const bool terminal =
      (&out == &std::cout && isatty(STDOUT_FILENO)) || (&out == &std::cerr && isatty(STDERR_FILENO));
  return ColourOn(when, terminal, std::getenv("NO_COLOR"), std::getenv("TERM"));
}

// Parses `args`; false (with the reason in `error`) on a bad command line.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error, bool& help) {
  bool optionsDone = false;
  bool modeGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool option = !optionsDone && a.size() > 1 && a[0] == '-';
    if (!option) {
      options.files.push_back(a);
    } else if (a == "--") {
      optionsDone = true;
    } else if (a == "--help" || a == "-h") {
      help = true;
      return true;
    } else if (a == "--syntax" || a.rfind("--syntax=", 0) == 0) {
      if (options.syntaxGiven) {
        error = "--syntax given twice";
        return false;
      }
      if (a == "--syntax") {
        if (i + 1 >= args.size()) {
          error = "--syntax needs a file";
          return false;
        }
        options.syntaxPath = args[++i];
      } else {
        options.syntaxPath = a.substr(std::strlen("--syntax="));
      }
      options.syntaxGiven = true;
    } else if (const char* value = ValueOf(a, "--color")) {
      if (!IsOneOf(value, kColourValues)) {
        error = "--color takes auto, always or never, not '" + std::string(value) + "'";
        return false;
      }
      options.colour = value;
    } else if (const char* value = ValueOf(a, "--output")) {
      if (!IsOneOf(value, kOutputValues)) {
        error = "--output takes text, json or sarif, not '" + std::string(value) + "'";
        return false;
      }
      options.output = value;
    } else if (a == "--format" || a == "--rtf") {
      if (modeGiven) {
        error = "only one of --format and --rtf may be given";
        return false;
      }
      modeGiven = true;
      options.mode = a == "--format" ? Mode::kFormat : Mode::kRtf;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (options.files.empty()) {
    error = "no script file given";
    return false;
  }
  if (options.mode != Mode::kCheck && options.files.size() != 1) {
    error = "--format and --rtf take exactly one script file";
    return false;
  }
  if (options.mode != Mode::kCheck && options.output != "text") {
    error = "--output applies only to checking, not to --format or --rtf";
    return false;
  }
  return true;
}

// Reads a whole file, or `in` for "-". False with the reason in `error`.
bool ReadScript(const std::string& path, std::istream& in, std::string& text, std::string& error) {
  if (path != "-") {
    // Only a regular file: a FIFO or a device would block or never end.
    switch (platform::ReadRegularFile(path, kMaxFileSize, text, error)) {
      case platform::FileRead::kRead: return true;
      case platform::FileRead::kCannotOpen: return false;
      case platform::FileRead::kTooLarge: error = kTooLargeText; return false;
      case platform::FileRead::kReadFailed: error = kReadFailedText; return false;
    }
  }
  std::istream* stream = &in;
  text.clear();
  char buffer[65536];
  while (stream->read(buffer, sizeof buffer) || stream->gcount() > 0) {
    text.append(buffer, static_cast<size_t>(stream->gcount()));
    if (text.size() > kMaxFileSize) {
      error = kTooLargeText;
      return false;
    }
  }
  if (stream->bad()) {
    error = kReadFailedText;
    return false;
  }
  return true;
}

// `path` as it is shown in a message: a control character in it (a line
// feed, say) is written as an escape ("\n", "\t", "\r", "\xHH"), so that
// one message stays one line.
std::string ShownFileName(const std::string& path) {
  std::string shown;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return shown;
}

}  // namespace

std::vector<std::string> ErrorLines(const std::string& fileName, const SourceText& source,
                                    const ScriptChecker& checker) {
  std::vector<std::string> lines;
  for (const CheckFinding& finding : FindingsOf(source, checker))
    lines.push_back(ErrorLine(fileName, finding));
  return lines;
}

int RunVeskCheck(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  Options options;
  std::string error;
  bool help = false;
  if (!ParseOptions(args, options, error, help)) {
    err << "veskcheck: " << error << "\n" << kVeskCheckUsageText << std::flush;
    return kVeskCheckUsage;
  }
  if (help) {
    out << kVeskCheckUsageText << std::flush;
    return kVeskCheckClean;
  }

  std::string syntaxPath = options.syntaxPath;
  engine::SyntaxPathFailure failure;
  if (!options.syntaxGiven && !engine::FindAttachedGameSyntaxPath(syntaxPath, failure)) {
    if (!failure.text.empty()) err << failure.caption << "\n" << failure.text << std::endl;
    return kVeskCheckUsage;
  }
  if (!archive::LoadSyntaxDescription(syntaxPath)) {
    err << SyntaxLoadFailureText(ShownFileName(syntaxPath)) << std::endl;
    return kVeskCheckUsage;
  }

  ScriptChecker checker;
  // Only --rtf prints the rich-text document; the other modes skip writing it.
  checker.SetRichText(options.mode == Mode::kRtf);
  int status = kVeskCheckClean;
  const bool colour = UseColour(options.colour, out);
  std::vector<FileFindings> collected;  // for --output=json and sarif, written at the end
  for (const std::string& path : options.files) {
    const std::string name = path == "-" ? kStdinName : ShownFileName(path);
    std::string text;
    if (!ReadScript(path, in, text, error)) {
      err << "veskcheck: cannot read " << name << ": " << error << std::endl;
      status = kVeskCheckUsage;
      continue;
    }
    const SourceText source(text);
    std::string().swap(text);  // only the checked copy is read from here on
    try {
      checker.AnalyseText(source.checkedText());
    } catch (const std::bad_alloc&) {
      err << "veskcheck: " << name << ": not enough memory to check this file" << std::endl;
      checker.Reset();
      status = kVeskCheckUsage;
      continue;
    }
    const bool clean = checker.errorStatements().empty();
    if (!clean && status == kVeskCheckClean) status = kVeskCheckErrorsFound;
    switch (options.mode) {
      case Mode::kCheck:
        if (options.output == "text") {
          // Each written as it is found: a text of nothing but errors would
          // otherwise hold them all, many times its size.
          ForEachFinding(source, checker, [&](const CheckFinding& finding) {
            WriteFinding(out, name, source, finding, colour);
          });
          out << std::flush;
        } else {
          // The file as named, whatever it holds: JSON and URIs escape it themselves.
          collected.push_back({path == "-" ? kStdinName : path, FindingsOf(source, checker)});
        }
        break;
      case Mode::kFormat:
        // A text with errors would be laid out wrongly: its errors instead.
        if (clean) {
          out << FormatPlainText(checker, "\n") << std::flush;
        } else {
          WriteFindings(err, name, source, FindingsOf(source, checker), UseColour(options.colour, err));
          err << "veskcheck: " << name << kNotFormattedText << std::endl;
        }
        break;
      case Mode::kRtf: out << checker.GetRichText() << std::flush; break;
    }
  }
  if (options.output == "json") WriteFindingsJson(out, collected);
  if (options.output == "sarif") WriteFindingsSarif(out, collected);
  return status;
}

}  // namespace script
