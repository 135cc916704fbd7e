#include "archive/SyntaxDescription.h"

#include <exception>
#include <sstream>
#include <utility>

#include "archive/ArchiveFormat.h"
#include "archive/SyntaxVocabulary.h"
#include "archive/ZoetriansArchive.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

namespace archive {

namespace {

// Archives older than this hold no entry fields.
constexpr std::int32_t kFirstEntryVersion = 3;
// Bytes an entry takes at the least: five integers and four string counts.
constexpr std::size_t kMinEntryBytes = 5 * 4 + 4 * 4;
// Bytes a table takes at the least: its entry count.
constexpr std::size_t kMinTableBytes = 4;
// Entries without fields take no bytes, so their count cannot be checked
// against the data; more than this many in all tables together is taken
// as corrupt.
constexpr std::int32_t kMaxFieldlessEntries = 65536;
// Syntax files are some tens of kilobytes; one beyond this is refused unread.
constexpr std::size_t kMaxSyntaxFileSize = std::size_t{64} << 20;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SyntaxNamesMatch(const std::string& a, const std::string& b) {
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

void SyntaxEntry::Write(ZoetriansArchive& archive) const {
  archive.WriteInt32(number);
  archive.WriteString(name);
  archive.WriteString(argumentTypes);
  archive.WriteInt32(reserved);
  archive.WriteInt32(subtable);
  archive.WriteString(argumentNames);
  archive.WriteInt32(category);
  archive.WriteString(help);
  archive.WriteInt32(kind);
}

void SyntaxEntry::Read(ZoetriansArchive& archive) {
  *this = SyntaxEntry();
  if (archive.GetVersion() < kFirstEntryVersion) return;
  archive.ReadInt32(number);
  archive.ReadString(name);
  archive.ReadString(argumentTypes);
  archive.ReadInt32(reserved);
  archive.ReadInt32(subtable);
  archive.ReadString(argumentNames);
  archive.ReadInt32(category);
  archive.ReadString(help);
  archive.ReadInt32(kind);
}

const SyntaxEntry* SyntaxDescription::Find(const std::string& name, std::int32_t table) const {
  if (table < 0 || static_cast<std::size_t>(table) >= tables.size()) return nullptr;
  for (const SyntaxEntry& entry : tables[static_cast<std::size_t>(table)]) {
    if (SyntaxNamesMatch(entry.name, name)) return &entry;
  }
  return nullptr;
}

const SyntaxEntry* SyntaxDescription::FindCommand(const std::string& name) const {
  return Find(name, kCommandTable);
}
const SyntaxEntry* SyntaxDescription::FindIntegerRValue(const std::string& name) const {
  return Find(name, kIntegerTable);
}
const SyntaxEntry* SyntaxDescription::FindVariable(const std::string& name) const {
  return Find(name, kVariableTable);
}
const SyntaxEntry* SyntaxDescription::FindFloatRValue(const std::string& name) const {
  return Find(name, kFloatTable);
}
const SyntaxEntry* SyntaxDescription::FindStringRValue(const std::string& name) const {
  return Find(name, kStringTable);
}
const SyntaxEntry* SyntaxDescription::FindAgentRValue(const std::string& name) const {
  return Find(name, kAgentTable);
}

const SyntaxEntry* SyntaxDescription::FindInSubtable(const std::string& name,
                                                     const SyntaxEntry& namespaceEntry) const {
  return Find(name, namespaceEntry.subtable);
}

void SyntaxDescription::Write(ZoetriansArchive& archive) const {
  archive.WriteInt32(kFormatVersion);
  archive.WriteString(title);
  archive.WriteStringList(categoryNames);
  archive.WriteStringList(otherNames);
  archive.WriteInt32(static_cast<std::int32_t>(tables.size()));
  for (const auto& table : tables) {
    archive.WriteInt32(static_cast<std::int32_t>(table.size()));
    for (const SyntaxEntry& entry : table) entry.Write(archive);
  }
}

bool SyntaxDescription::Read(ZoetriansArchive& archive) {
  std::int32_t format = 0;
  archive.ReadInt32(format);
  if (format != kFormatVersion) return false;

  // Read into a fresh description so that a failure part-way leaves this
  // one untouched.
  SyntaxDescription fresh;
  archive.ReadString(fresh.title);
  archive.ReadStringList(fresh.categoryNames);
  archive.ReadStringList(fresh.otherNames);
  // Tables and entries are added as they are read, so that memory grows
  // only with data that is really there, never with a count alone.
  const std::int32_t tableCount = archive.ReadCount(kMinTableBytes);
  const bool entriesHaveFields = archive.GetVersion() >= kFirstEntryVersion;
  std::int32_t fieldlessEntries = 0;
  for (std::int32_t t = 0; t < tableCount; ++t) {
    std::vector<SyntaxEntry>& table = fresh.tables.emplace_back();
    std::int32_t count = 0;
    if (entriesHaveFields) {
      count = archive.ReadCount(kMinEntryBytes);
    } else {
      archive.ReadInt32(count);
      if (count < 0 || count > kMaxFieldlessEntries - fieldlessEntries) {
        throw ZoetriansArchive::Exception(format::kArchiveError);
      }
      fieldlessEntries += count;
    }
    for (std::int32_t e = 0; e < count; ++e) table.emplace_back().Read(archive);
  }
  *this = std::move(fresh);
  return true;
}

bool SyntaxDescription::Load(const std::string& path) {
  std::string error;
  return Load(path, error);
}

bool SyntaxDescription::Load(const std::string& path, std::string& error) {
  // Read whole first: only a regular file (a FIFO or a device would block or
  // never end) and none beyond a size far above any real description.
  std::string bytes, reason;
  switch (platform::ReadRegularFile(path, kMaxSyntaxFileSize, bytes, reason)) {
    case platform::FileRead::kRead: break;
    case platform::FileRead::kCannotOpen: error = "cannot open the file"; return false;
    case platform::FileRead::kTooLarge: error = "the file is " + reason; return false;
    case platform::FileRead::kReadFailed: error = "cannot read the file"; return false;
  }
  std::stringstream file(std::move(bytes), std::ios::in | std::ios::binary);
  try {
    ZoetriansArchive archive(file, ZoetriansArchive::Mode::kRead, /*ignoreVersion=*/true);
    if (Read(archive)) return true;
    error = "not a syntax description of format version 6";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

bool SyntaxDescription::Save(const std::string& path) const {
  std::string reason;
  return Save(path, reason);
}

bool SyntaxDescription::Save(const std::string& path, std::string& reason) const {
  // Made whole in memory first (a syntax file is some kilobytes), then
  // written beside the target and renamed over it.
  std::stringstream bytes(std::ios::in | std::ios::out | std::ios::binary);
  try {
    ZoetriansArchive archive(bytes, ZoetriansArchive::Mode::kWrite);
    Write(archive);
  } catch (const std::exception& e) {
    reason = e.what();
    return false;
  }
  return platform::ReplaceFile(path, bytes.view(), reason);
}

SyntaxDescription& ProgramSyntaxDescription() {
  static SyntaxDescription description;
  return description;
}

bool LoadSyntaxDescription(const std::string& path, SyntaxDescription& description) {
  SyntaxDescription previous = description;
  const bool loaded = description.Load(path);
  if (!loaded) description = std::move(previous);
  return loaded;
}

bool LoadSyntaxDescription(const std::string& path) {
  return LoadSyntaxDescription(path, ProgramSyntaxDescription());
}

}  // namespace archive
