#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "agentfile/AgentFileReader.h"
#include "agentfile/DecompilePaths.h"
#include "agentfile/OutputFile.h"
#include "agentfile/PrayFormat.h"
#include "agentfile/TagCursor.h"

namespace agentfile {

// Writes the PRAY source script of a compiled agent file, one block at a
// time, extracts the files and scripts the blocks hold, and reports each
// block in one console line. A block that fails is reported on the console
// and as a comment in the script; the writer is then ready for the next.
//
// The script, the console and the paths are the caller's and must outlive
// the writer. Console lines are flushed as they are written.
class ScriptWriter {
 public:
  ScriptWriter(const DecompilePaths& paths, std::ostream& script, std::ostream& console)
      : paths_(paths), script_(script), console_(console) {}
  ScriptWriter(const ScriptWriter&) = delete;
  ScriptWriter& operator=(const ScriptWriter&) = delete;

  // Never replaces this file with an extracted one (the agent file being
  // read, the script being written): such a block counts as one whose file
  // cannot be created.
  void KeepFile(const FileIdentity& file) { keep_.push_back(file); }

  // Writes the script's opening comments and language line.
  void WritePreamble();

  // Prints the start of the block's console line: type, " chunk: ", "name".
  void BeginBlock(const BlockHeader& header);

  // Finishes the block whose console line BeginBlock started: `data` is what
  // the reader gave for it, nothing when it could not be read. File blocks
  // are extracted, every other block is written as a tag group.
  void WriteBlock(const BlockHeader& header, const std::optional<BlockData>& data);

 private:
  void WriteReadError(const BlockHeader& header);
  void WriteFileBlock(const BlockHeader& header, const BlockData& data);
  void WriteTagBlock(const BlockHeader& header, const BlockData& data);
  // Reads the tags of a tag block; throws Dammit when they run past its end.
  void WriteTags(const std::string& blockName, const BlockData& data);
  // Extracts one script tag whose value of `valueLength` bytes is next under
  // `cursor`, and writes its line (or, when no file could be made, a comment).
  void WriteScriptTag(const std::string& blockName, const std::string& key, std::uint32_t valueLength,
                      TagCursor& cursor);

  void Print(const std::string& text);
  void PrintLine(const std::string& text);

  const DecompilePaths& paths_;
  std::ostream& script_;
  std::ostream& console_;
  std::vector<FileIdentity> keep_;  // files that extraction must not replace
};

// True when `key` starts with "Script ", letters compared without regard to case.
bool IsScriptKey(const std::string& key);

}  // namespace agentfile
