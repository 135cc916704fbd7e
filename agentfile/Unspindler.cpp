#include "agentfile/Unspindler.h"

#include <sstream>

#include "agentfile/AgentFileReader.h"
#include "agentfile/DecompilePaths.h"
#include "agentfile/OutputFile.h"
#include "agentfile/ScriptWriter.h"
#include "agentfile/UnspindlerTexts.h"
#include "platform/TextMode.h"

namespace agentfile {
namespace {

using texts::Quoted;

void PrintLine(std::ostream& console, const std::string& text) { console << text << '\n' << std::flush; }

void PrintBanner(std::ostream& console) {
  PrintLine(console, texts::kBannerName);
  PrintLine(console, texts::kBannerUpdated + BuildDate());
  PrintLine(console, "");
}

void PrintUsage(std::ostream& console) {
  for (const char* line : texts::kUsage) PrintLine(console, line);
}

}  // namespace

std::string BuildDate() { return __DATE__; }

std::string UnspindlerUsageText() {
  std::ostringstream text;
  PrintBanner(text);
  PrintUsage(text);
  return text.str();
}

int RunUnspindler(const std::vector<std::string>& arguments, std::istream& /*in*/, std::ostream& console,
                  std::ostream& /*err*/) {
  PrintBanner(console);
  if (arguments.empty() || arguments.size() > 3) {
    PrintUsage(console);
    return kExitUsage;
  }

  const DecompilePaths paths = DecompilePaths::FromArguments(arguments);
  PrintLine(console, texts::kAgentFileLine + Quoted(paths.agentFile));
  PrintLine(console, texts::kPrayFileLine + Quoted(paths.scriptFile));
  PrintLine(console, texts::kOutputDirLine + Quoted(paths.outputDirectory));
  PrintLine(console, "");

  AgentFileReader reader;
  if (!reader.Open(paths.agentFile)) {
    PrintLine(console, texts::kCannotReadAgentFile);
    return kExitBadAgentFile;
  }
  if (!reader.CheckMagic()) {
    PrintLine(console, texts::kNotPrayFile);
    return kExitBadAgentFile;
  }

  // Creating the script must not wipe out the agent file it is made from.
  // A script file named on the command line is taken as named; the default
  // one lies in the output directory and is created as the extracted files
  // are. It is written whole once every block is done.
  const FileIdentity agentFile{reader.Device(), reader.Inode()};
  OutputFile scriptFile;
  const bool created =
      arguments.size() > 2
          ? scriptFile.CreateAsNamed(paths.scriptFile, {agentFile})
          : scriptFile.Create(paths.outputDirectory, paths.scriptFile.substr(paths.outputDirectory.size()),
                              {agentFile});
  if (!created) {
    PrintLine(console, texts::kCannotCreateScript);
    return kExitScriptFailed;
  }
  std::ostringstream script;
  ScriptWriter writer(paths, script, console);
  writer.KeepFile(agentFile);
  writer.KeepFile(scriptFile.Identity());
  writer.WritePreamble();
  BlockHeader header;
  while (reader.NextHeader(header)) {
    writer.BeginBlock(header);
    std::optional<BlockData> data = reader.ReadBlockData(header);
    writer.WriteBlock(header, data);
    if (data) reader.Reuse(std::move(*data));
  }

  // The script is a text file: written in text mode, each line feed in it
  // (those inside keys and values too) gets the system's line end.
  if (!scriptFile.Write(platform::InTextMode(script.view())) || !scriptFile.Close()) {
    PrintLine(console, texts::kCannotWriteScript);
    return kExitScriptFailed;
  }
  return kExitDone;
}

}  // namespace agentfile
