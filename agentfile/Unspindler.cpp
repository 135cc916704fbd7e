#include "agentfile/Unspindler.h"

#include <fstream>

#include "agentfile/AgentFileReader.h"
#include "agentfile/DecompilePaths.h"
#include "agentfile/OutputFile.h"
#include "agentfile/ScriptWriter.h"
#include "agentfile/UnspindlerTexts.h"

namespace agentfile {
namespace {

using texts::Quoted;

void PrintLine(std::ostream& console, const std::string& text) {
  console << text << '\n' << std::flush;
}

}  // namespace

std::string BuildDate() { return __DATE__; }

int RunUnspindler(const std::vector<std::string>& arguments, std::ostream& console) {
  PrintLine(console, texts::kBannerName);
  PrintLine(console, texts::kBannerUpdated + BuildDate());
  PrintLine(console, "");
  if (arguments.empty() || arguments.size() > 3) {
    for (const char* line : texts::kUsage) PrintLine(console, line);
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
  const FileIdentity agentFile{reader.Device(), reader.Inode()};
  if (IdentityOf(paths.scriptFile) == agentFile) {
    PrintLine(console, texts::kCannotCreateScript);
    return kExitScriptFailed;
  }
  std::ofstream script(paths.scriptFile, std::ios::binary | std::ios::trunc);
  const auto scriptFile = IdentityOf(paths.scriptFile);
  if (!script || !scriptFile) {
    PrintLine(console, texts::kCannotCreateScript);
    return kExitScriptFailed;
  }

  ScriptWriter writer(paths, script, console);
  writer.KeepFile(agentFile);
  writer.KeepFile(*scriptFile);
  writer.WritePreamble();
  BlockHeader header;
  while (reader.NextHeader(header)) {
    writer.BeginBlock(header);
    writer.WriteBlock(header, reader.ReadBlockData(header));
  }

  script.close();
  if (!script) {
    PrintLine(console, texts::kCannotWriteScript);
    return kExitScriptFailed;
  }
  return kExitDone;
}

}  // namespace agentfile
