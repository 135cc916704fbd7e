#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

class ZoetriansArchive;

// One word of VESK in a syntax description: a command, a value word, or
// a word that follows a namespace word. Fields are in file order.
struct SyntaxEntry {
  std::int32_t number = 0;    // position within its table, as the file says
  std::string name;           // the word as written in scripts; case does not count
  std::string argumentTypes;  // one letter per argument (see SyntaxVocabulary.h)
  std::int32_t reserved = 0;  // carried by the file, not interpreted
  std::int32_t subtable = 0;  // namespace words ('*' in argumentTypes): the table of the words that follow
  std::string argumentNames;  // blank-separated, one per letter other than '-'
  std::int32_t category = 0;  // index into SyntaxDescription::categoryNames
  std::string help;           // help text, for people
  std::int32_t kind = -1;     // the number of the table the entry belongs to

  // Writes the nine fields in file order (integers as 32-bit).
  void Write(ZoetriansArchive& archive) const;
  // Resets the entry to a default one, then reads the nine fields. An
  // archive older than version 3 holds no entry fields: nothing is read
  // and the entry stays default. Throws ZoetriansArchive::Exception.
  void Read(ZoetriansArchive& archive);

  friend bool operator==(const SyntaxEntry&, const SyntaxEntry&) = default;
};

// VESK's vocabulary: numbered tables of SyntaxEntry (see SyntaxTable in
// SyntaxVocabulary.h for the numbering), read from a "vesk.syntax" file.
//
// Lookups return pointers into the tables; they stay valid until the
// description is loaded, assigned or destroyed.
//
// Thread safety: const lookups may run on several threads at once; Load,
// assignment and the table edits need the only access.
class SyntaxDescription {
 public:
  // The format version of the syntax file; Load refuses any other.
  static constexpr std::int32_t kFormatVersion = 6;

  // The first entry of `table` whose name equals `name` without regard to
  // the case of ASCII letters, scanning in file order; null when there is
  // none, when `table` is not a loaded table, or for an empty name
  // (entries with an empty name never match).
  const SyntaxEntry* Find(const std::string& name, std::int32_t table) const;
  const SyntaxEntry* FindCommand(const std::string& name) const;        // table 0
  const SyntaxEntry* FindIntegerRValue(const std::string& name) const;  // table 1
  const SyntaxEntry* FindVariable(const std::string& name) const;       // table 2
  const SyntaxEntry* FindFloatRValue(const std::string& name) const;    // table 3
  const SyntaxEntry* FindStringRValue(const std::string& name) const;   // table 4
  const SyntaxEntry* FindAgentRValue(const std::string& name) const;    // table 5
  // Find (name, namespaceEntry.subtable): the word after a namespace word.
  const SyntaxEntry* FindInSubtable(const std::string& name, const SyntaxEntry& namespaceEntry) const;

  // Reads the syntax file at `path` (an archive, read with its version
  // ignored) into this description, replacing tables, title and both
  // lists. Returns false, leaving the description exactly as it was, when
  // the file is missing, is not an archive, has a format version other
  // than 6, or cannot be read to the end of its tables.
  bool Load(const std::string& path);
  // The same, and on failure sets `error` to the reason: the archive's
  // error text, or a sentence about an unopenable file or another format
  // version.
  bool Load(const std::string& path, std::string& error);

  // Writes the description as a syntax file of format version 6 to
  // `path`, replacing the file in one step (platform/FileReplacement.h: no
  // link is followed, a failure leaves the old file as it was and no
  // temporary file). Returns false when the file cannot be written
  // completely; the second form then sets `reason` to the system's reason.
  bool Save(const std::string& path) const;
  bool Save(const std::string& path, std::string& reason) const;

  // The same content as Load reads and Save writes, after the archive's
  // own version. Read throws ZoetriansArchive::Exception on bad data and
  // returns false for a format version other than 6; it changes this
  // description only when it returns true.
  void Write(ZoetriansArchive& archive) const;
  bool Read(ZoetriansArchive& archive);

  std::vector<std::vector<SyntaxEntry>> tables;  // indexed by table number; entries in file order
  std::string title;                             // descriptive title, for people
  std::vector<std::string> categoryNames;        // indexed by SyntaxEntry::category
  std::vector<std::string> otherNames;           // carried by the file, not interpreted
};

// True when two names are equal without regard to the case of ASCII
// letters: the comparison of every lookup. An empty name equals nothing.
bool SyntaxNamesMatch(const std::string& a, const std::string& b);

// The program's one description, empty until the first successful
// LoadSyntaxDescription. Lives until the program ends.
SyntaxDescription& ProgramSyntaxDescription();

// Loads `path` into `description`; on failure restores every table, the
// title and both lists as they were. Returns the result of Load.
bool LoadSyntaxDescription(const std::string& path, SyntaxDescription& description);
// The same for the program's one description.
bool LoadSyntaxDescription(const std::string& path);

}  // namespace archive
