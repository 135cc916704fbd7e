/*
 * Carries out the three vesk-syntax commands: build reads a table text, parses it and saves a
 * syntax file, while dump and lookup load a syntax file and list it. Every failure goes through
 * Fail, which writes one "vesk-syntax: " line to err and yields the failed exit code. Any argument
 * list that matches no command exactly gives the usage text and code 2.
 */
#include "archive/VeskSyntaxTool.h"

#include <cstddef>

#include "archive/SyntaxDescription.h"
#include "archive/SyntaxListing.h"
#include "archive/SyntaxTableText.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

namespace archive {

namespace {

// Table texts are some tens of kilobytes; one beyond this is refused unread.
constexpr std::size_t kMaxTableFileSize = std::size_t{32} << 20;

constexpr char kOutputIsTheTable[] = "is the table being read; name another output file";

int Fail(std::ostream& err, const std::string& message) {
  err << "vesk-syntax: " << message << std::endl;
  return kVeskSyntaxFailed;
}

// The steps run in the order read, parse, same-file check, save. A bad table is therefore reported
// before the output path is looked at, and the output is written only if every earlier step
// succeeded.
int Build(const std::string& tablePath, const std::string& outPath, std::ostream& err) {
  // Only a regular file: a FIFO or a device would block or never end.
  std::string text, reason;
  switch (platform::ReadRegularFile(tablePath, kMaxTableFileSize, text, reason)) {
    case platform::FileRead::kRead: break;
    case platform::FileRead::kCannotOpen: return Fail(err, tablePath + ": cannot open the file");
    // For kTooLarge, ReadRegularFile puts the size text in reason, and it is shown after "the file
    // is".
    case platform::FileRead::kTooLarge: return Fail(err, tablePath + ": the file is " + reason);
    case platform::FileRead::kReadFailed: return Fail(err, tablePath + ": cannot read the file");
  }

  SyntaxDescription description;
  std::string error;
  if (!ParseSyntaxTable(text, description, error)) return Fail(err, tablePath + ": " + error);
  // The table is read whole by now, but replacing it would lose it.
  if (platform::SameFile(tablePath, outPath))
    return Fail(err, outPath + ": " + kOutputIsTheTable);
  if (!description.Save(outPath, error)) return Fail(err, outPath + ": cannot write the file: " + error);
  return kVeskSyntaxDone;
}

bool LoadOrReport(const std::string& path, SyntaxDescription& description, std::ostream& err) {
  std::string error;
  if (description.Load(path, error)) return true;
  Fail(err, path + ": " + error);
  return false;
}

}  // namespace

int RunVeskSyntax(const std::vector<std::string>& arguments, std::istream& /*in*/, std::ostream& out,
                  std::ostream& err) {
  const std::string command = arguments.empty() ? "" : arguments[0];
  // Each command needs an exact argument count. A build with too few or too many arguments falls
  // through to the usage text.
  if (command == "build" && arguments.size() == 3) return Build(arguments[1], arguments[2], err);

  SyntaxDescription description;
  if (command == "dump" && arguments.size() == 2) {
    if (!LoadOrReport(arguments[1], description, err)) return kVeskSyntaxFailed;
    DumpSyntax(description, out);
    // Flushed before returning, so the whole listing has reached out when the run ends.
    out.flush();
    return kVeskSyntaxDone;
  }
  if (command == "lookup" && arguments.size() == 3) {
    if (!LoadOrReport(arguments[1], description, err)) return kVeskSyntaxFailed;
    // LookupSyntax returns how many entries it listed. Zero means the word is in no table, which
    // is reported as a failure after the empty listing.
    const bool found = LookupSyntax(description, arguments[2], out) > 0;
    out.flush();
    if (!found) return Fail(err, "no entry named '" + arguments[2] + "' in " + arguments[1]);
    return kVeskSyntaxDone;
  }
  err << kVeskSyntaxUsageText;
  err.flush();
  return kVeskSyntaxUsage;
}

}  // namespace archive
