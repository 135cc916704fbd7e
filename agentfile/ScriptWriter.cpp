/*
 * Turns each block of a compiled agent file into lines of a PRAY source script and parts of a
 * console line. WriteBlock sends an unreadable block to a read-error comment, a file block to an
 * extracted file, and any other block to a tag group whose tags WriteTags decodes through a
 * TagCursor. Failures travel as Dammit. A file block catches its own and writes a comment; a tag
 * block catches what its tags throw and writes a chunk-error line, so the next block starts
 * afresh. keep_, filled by KeepFile, stops any extraction from replacing those files.
 */
#include "agentfile/ScriptWriter.h"

#include <cctype>
#include <cstring>

#include "agentfile/Dammit.h"
#include "agentfile/TagCursor.h"
#include "agentfile/UnspindlerTexts.h"

namespace agentfile {

using texts::Quoted;

bool IsScriptKey(const std::string& key) {
  const std::size_t length = std::strlen(texts::kScriptKeyPrefix);
  // A key shorter than the prefix is refused before any index could run past it.
  if (key.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(key[i])) !=
        std::tolower(static_cast<unsigned char>(texts::kScriptKeyPrefix[i])))
      return false;
  }
  return true;
}

// Flushed at once, so each piece of a block's console line shows as soon as it is printed.
void ScriptWriter::Print(const std::string& text) { console_ << text << std::flush; }

void ScriptWriter::PrintLine(const std::string& text) { console_ << text << '\n' << std::flush; }

void ScriptWriter::WritePreamble() {
  script_ << texts::kPreamble << '\n'
          << texts::kOriginalFileOpen << paths_.agentFile << texts::kCommentClose << '\n'
          << '\n'
          << texts::kLanguageLine << '\n'
          << '\n';
}

void ScriptWriter::BeginBlock(const BlockHeader& header) {
  Print(header.TypeText() + texts::kChunk + Quoted(header.Name()));
}

void ScriptWriter::WriteBlock(const BlockHeader& header, const std::optional<BlockData>& data) {
  // The choice rests on the type's four bytes alone; the block name plays no part.
  if (!data)
    WriteReadError(header);
  else if (IsFileBlockType(header.TypeWord()))
    WriteFileBlock(header, *data);
  else
    WriteTagBlock(header, *data);
}

void ScriptWriter::WriteReadError(const BlockHeader& header) {
  PrintLine(texts::kCannotBeRead);
  script_ << texts::kReadErrorOpen << header.TypeText() << texts::kReadErrorChunk << Quoted(header.Name())
          << texts::kReadErrorClose << "\n\n";
}

void ScriptWriter::WriteFileBlock(const BlockHeader& header, const BlockData& data) {
  const std::string name = header.Name();
  Print(texts::kInline);
  try {
    OutputFile file;
    // Short-circuits in order: a name leaving the output directory never reaches Create, and a
    // failed Create skips the write. Any failure becomes one Dammit, so the script line below is
    // written only for a file fully written and closed.
    if (!paths_.FileBlockStaysInside(name) || !file.Create(paths_.outputDirectory, name, keep_) ||
        !file.Write(data.bytes.get(), data.length) || !file.Close())
      throw Dammit(texts::kCannotCreateOutput);
    script_ << texts::kInlineWord << header.TypeText() << ' ' << Quoted(name) << ' ' << Quoted(name)
            << "\n\n";
    PrintLine(texts::kDone);
  } catch (const Dammit& failure) {
    PrintLine(texts::kError);
    script_ << texts::kCommentOpen << failure.message << ' ' << Quoted(name) << texts::kCommentClose << '\n';
  }
}

void ScriptWriter::WriteTagBlock(const BlockHeader& header, const BlockData& data) {
  const std::string name = header.Name();
  try {
    // The group line goes out before the tags are read, so a block whose tags fail keeps its
    // header and any tag lines already written, followed by the chunk-error line.
    script_ << texts::kGroupWord << header.TypeText() << ' ' << Quoted(name) << '\n';
    Print(texts::kDash);
    WriteTags(name, data);
    script_ << '\n';
    PrintLine(texts::kDone);
  } catch (const Dammit& failure) {
    PrintLine(failure.message + texts::kSkipping);
    script_ << texts::kChunkError << "\n\n";
  }
}

void ScriptWriter::WriteTags(const std::string& blockName, const BlockData& data) {
  // Fewer than 4 bytes cannot hold the integer count, so this is reported as too short rather than
  // as an unexpected end.
  if (data.length < 4) throw Dammit(texts::kTooShort);
  TagCursor cursor(data.bytes.get(), data.length);
  const auto integerCount = static_cast<std::uint32_t>(ReadInt(cursor));
  // Taken as unsigned, a negative count is refused here too: -1 reads as 4294967295, which is
  // above 100.
  if (integerCount > kMaxIntegerTags) throw Dammit(texts::kTooLong);
  Print(texts::kReading);
  for (std::uint32_t i = 0; i < integerCount; ++i) {
    const std::string key = ReadText(cursor, static_cast<std::uint32_t>(ReadInt(cursor)));
    const std::int32_t value = ReadInt(cursor);
    script_ << texts::kTagIndent << Quoted(key) << ' ' << value << '\n';
  }
  // Each text tag takes at least 8 bytes, so a count far beyond the data
  // ends in "Unexpected end of chunk." without reserving anything for it.
  const auto textCount = static_cast<std::uint32_t>(ReadInt(cursor));
  for (std::uint32_t i = 0; i < textCount; ++i) {
    const std::string key = ReadText(cursor, static_cast<std::uint32_t>(ReadInt(cursor)));
    const auto valueLength = static_cast<std::uint32_t>(ReadInt(cursor));
    // The value length is read first, so WriteScriptTag can take exactly that many bytes into a
    // file instead of the script.
    if (IsScriptKey(key)) {
      WriteScriptTag(blockName, key, valueLength, cursor);
    } else {
      const std::string value = ReadText(cursor, valueLength);
      script_ << texts::kTagIndent << Quoted(key) << ' ' << Quoted(value) << '\n';
    }
  }
  // Bytes left after the last tag are noted in the script, not treated as an error.
  if (cursor.remaining > 0) script_ << texts::kLongerChunk << '\n';
}

void ScriptWriter::WriteScriptTag(const std::string& blockName, const std::string& key,
                                  std::uint32_t valueLength, TagCursor& cursor) {
  const std::string path = paths_.ScriptTagPath(blockName, key);
  OutputFile file;
  // The path is the output directory followed by a name inside it.
  bool created = paths_.ScriptTagStaysInside(blockName, key) &&
                 file.Create(paths_.outputDirectory, path.substr(paths_.outputDirectory.size()), keep_);
  if (created)
    file.Write(texts::kScriptHeaderOpen + key + texts::kExtractedFrom + paths_.agentFile +
               texts::kExtractedBy);
  // A value past the end leaves the file with its header alone.
  const unsigned char* value = ReadBytes(cursor, valueLength);
  // The header write's result is not checked above, but a failure there still shows here: failed_
  // makes this Write return false. When ReadBytes throws instead, no line is written for this tag
  // and WriteTagBlock reports the block.
  created = created && file.Write(value, valueLength) && file.Close();
  if (created) {
    script_ << texts::kTagIndent << Quoted(key) << texts::kScriptAt << Quoted(path) << '\n';
  } else {
    // The script never names a file that was not made.
    script_ << texts::kCommentOpen << texts::kCannotCreateOutput << ' ' << Quoted(path) << texts::kScriptFor
            << Quoted(key) << texts::kCommentClose << '\n';
  }
}

}  // namespace agentfile
