#include "script/VeskCheck.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>

#include "archive/SyntaxDescription.h"
#include "engine/GameSyntaxFile.h"
#include "engine/MessageReporter.h"
#include "platform/RegularFile.h"
#include "script/RichText.h"

namespace script {

namespace {

// Scripts are a few kilobytes; the checker needs some 30 bytes of memory
// per byte of text, so far larger files are refused rather than tried.
constexpr size_t kMaxFileSize = size_t{32} << 20;
constexpr char kTooLargeText[] = "file is larger than 32 MiB";
constexpr char kReadFailedText[] = "read failed";
constexpr char kStdinName[] = "<stdin>";

enum class Mode { kCheck, kFormat, kRtf };

struct Options {
  Mode mode = Mode::kCheck;
  bool syntaxGiven = false;
  std::string syntaxPath;
  std::vector<std::string> files;
};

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

// The token an error record's message names ("got '...'"): the token the
// checker stopped at. It is the line break the error was found at, else the
// token just before the rest of the line that the error painted, else the
// statement's last token; -1 for errors at the end of the text. Other tokens
// of the statement may be marked as errors too (readings tried and given up).
int ErrorTokenOf(const StatementRecord& record, const TokenList& tokens) {
  if (record.firstToken < 0 || record.result == ParseResult::kOutOfTokens) return -1;
  // A line break that the error was found at is left out of the statement.
  const int after = record.lastToken + 1;
  if (after < static_cast<int>(tokens.size()) && IsLineBreak(tokens[after]) &&
      tokens[after].tokenClass == TokenClass::kErrorToken) {
    return after;
  }
  for (int i = record.firstToken + 1; i <= record.lastToken; ++i) {
    if (tokens[i].tokenClass == TokenClass::kErrorRegion) return i - 1;
  }
  return record.lastToken;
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

// Offset just after the text's last token that is not a line break.
int EndOfLastToken(const TokenList& tokens) {
  for (size_t i = tokens.size(); i-- > 0;) {
    const Token t = tokens[i];
    if (!IsLineBreak(t)) return t.sourceOffset + t.length;
  }
  return 0;
}

}  // namespace

std::vector<std::string> ErrorLines(const std::string& fileName, const SourceText& source,
                                    const ScriptChecker& checker) {
  std::vector<std::string> lines;
  const TokenList tokens = checker.tokens();
  for (int index : checker.errorStatements()) {
    const StatementRecord& record = checker.statements()[index];
    const int token = ErrorTokenOf(record, tokens);
    const int offset = token >= 0 ? tokens[token].sourceOffset : EndOfLastToken(tokens);
    const SourceText::Location at = source.LocationOf(offset);
    lines.push_back(fileName + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                    ": error: " + record.message);
  }
  return lines;
}

std::string FormatPlainText(const ScriptChecker& checker, const std::string& lineEnd) {
  std::string text;
  const TokenList tokens = checker.tokens();
  for (const StatementRecord& record : checker.statements()) {
    if (record.firstToken < 0) continue;  // a block left open at the end
    if (!IsLineBreak(tokens[record.firstToken])) {
      text.append(static_cast<size_t>(std::max(record.indent, 0)), '\t');
      for (int i = record.firstToken; i <= record.lastToken; ++i) {
        if (i > record.firstToken) text.push_back(' ');
        text.append(tokens[i].text);
      }
    }
    text.append(lineEnd);
  }
  return text;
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

  engine::SetMessageReporter([&err](const std::string& caption, const std::string& text) {
    err << caption << "\n" << text << std::endl;
  });
  std::string syntaxPath = options.syntaxPath;
  const bool havePath = options.syntaxGiven || AttachedGameSyntaxPath(syntaxPath);
  engine::SetMessageReporter({});
  if (!havePath) return kVeskCheckUsage;
  if (!archive::LoadSyntaxDescription(syntaxPath)) {
    err << SyntaxLoadFailureText(ShownFileName(syntaxPath)) << std::endl;
    return kVeskCheckUsage;
  }

  ScriptChecker checker;
  // Only --rtf prints the rich-text document; the other modes skip writing it.
  checker.SetRichText(options.mode == Mode::kRtf);
  int status = kVeskCheckClean;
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
    switch (options.mode) {
      case Mode::kCheck:
        for (const std::string& line : ErrorLines(name, source, checker)) out << line << std::endl;
        if (!checker.errorStatements().empty() && status == kVeskCheckClean) status = kVeskCheckErrorsFound;
        break;
      case Mode::kFormat: out << FormatPlainText(checker, "\n") << std::flush; break;
      case Mode::kRtf: out << checker.GetRichText() << std::flush; break;
    }
  }
  return status;
}

}  // namespace script
