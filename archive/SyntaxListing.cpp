/*
 * Turns a syntax description into text for people. DumpSyntax writes one line per entry in table
 * order. LookupSyntax writes a block for each entry whose bare or script-form name matches a word.
 * Both describe arguments through DescribeArguments and name tables with the words of
 * SyntaxVocabulary.h.
 */
#include "archive/SyntaxListing.h"

#include "archive/SyntaxVocabulary.h"

namespace archive {

namespace {

constexpr char kHelpSeparator[] = " \xE2\x80\x94 ";  // an em dash between blanks

// kUnknown, and any value outside the listed cases, falls through to unknown.
const char* ResultTypeWord(SyntaxResultType type) {
  switch (type) {
    case SyntaxResultType::kCommand: return "command";
    case SyntaxResultType::kInteger: return "integer";
    case SyntaxResultType::kVariable: return "variable";
    case SyntaxResultType::kFloat: return "float";
    case SyntaxResultType::kString: return "string";
    case SyntaxResultType::kAgent: return "agent";
    case SyntaxResultType::kUnknown: break;
  }
  return "unknown";
}

// A '*' anywhere in the letters marks a namespace word, whose subtable is the table of the words
// that follow it.
bool IsNamespaceWord(const SyntaxEntry& entry) { return entry.argumentTypes.find('*') != std::string::npos; }

}  // namespace

std::string DescribeArguments(const SyntaxEntry& entry) {
  std::string types;
  // Each letter gets a word, so types ai with names x n give agent integer (x n).
  for (char letter : entry.argumentTypes) {
    if (!types.empty()) types += ' ';
    types += ArgumentTypeWord(letter);
  }
  // No letters means no parentheses either, even when names are set.
  if (types.empty()) return "";
  return types + " (" + entry.argumentNames + ")";
}

void DumpSyntax(const SyntaxDescription& description, std::ostream& out) {
  out << "title: " << description.title << '\n';
  for (std::size_t i = 0; i < description.categoryNames.size(); ++i) {
    out << "category " << i << ": " << description.categoryNames[i] << '\n';
  }
  for (const std::string& other : description.otherNames) out << "other: " << other << '\n';
  for (std::size_t table = 0; table < description.tables.size(); ++table) {
    for (const SyntaxEntry& entry : description.tables[table]) {
      // The table's word comes from the vector position, not from entry.kind.
      out << SyntaxTableWord(static_cast<std::int32_t>(table)) << ' ' << entry.name;
      const std::string arguments = DescribeArguments(entry);
      if (!arguments.empty()) out << ' ' << arguments;
      if (IsNamespaceWord(entry)) out << " -> " << SyntaxTableWord(entry.subtable);
      if (!entry.help.empty()) out << kHelpSeparator << entry.help;
      out << '\n';
    }
  }
}

namespace {

void WriteLookupEntry(const SyntaxDescription& description, std::int32_t table, const SyntaxEntry& entry,
                      std::ostream& out) {
  out << SyntaxDisplayName(table, entry.name) << " (" << ResultTypeWord(SyntaxTableResultType(table))
      << ")\n";
  const std::string arguments = DescribeArguments(entry);
  out << "  arguments: " << (arguments.empty() ? "none" : arguments) << '\n';
  if (IsNamespaceWord(entry)) {
    out << "  followed by: a word of table " << entry.subtable << " (" << SyntaxTableWord(entry.subtable)
        << ")\n";
  }
  // A category outside the list is left out instead of being read past the end.
  if (entry.category >= 0 && static_cast<std::size_t>(entry.category) < description.categoryNames.size()) {
    out << "  category: " << description.categoryNames[static_cast<std::size_t>(entry.category)] << '\n';
  }
  if (!entry.help.empty()) out << "  help: " << entry.help << '\n';
}

}  // namespace

std::size_t LookupSyntax(const SyntaxDescription& description, const std::string& word, std::ostream& out) {
  std::size_t found = 0;
  for (std::size_t table = 0; table < description.tables.size(); ++table) {
    for (const SyntaxEntry& entry : description.tables[table]) {
      // "tack" or, as scripts write it, "DBG: tack".
      if (!SyntaxNamesMatch(entry.name, word) &&
          !SyntaxNamesMatch(SyntaxDisplayName(static_cast<std::int32_t>(table), entry.name), word))
        continue;
      WriteLookupEntry(description, static_cast<std::int32_t>(table), entry, out);
      ++found;
    }
  }
  return found;
}

}  // namespace archive
