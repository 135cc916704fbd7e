#include "script/CheckFindings.h"

#include <algorithm>
#include <array>

namespace script {

namespace {

// The token an error record's message names ("got '...'"), or -1 for errors
// at the end of the text. Other tokens of the statement may be marked as
// errors too (readings tried and given up).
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

// Offset just after the text's last token that is not a line break.
int EndOfLastToken(const TokenList& tokens) {
  for (size_t i = tokens.size(); i-- > 0;) {
    const Token t = tokens[i];
    if (!IsLineBreak(t)) return t.sourceOffset + t.length;
  }
  return 0;
}

// Characters in `bytes` (see SourcePlace::characterColumn).
int CharacterCount(std::string_view bytes) {
  int count = 0;
  for (size_t i = 0; i < bytes.size(); i += Utf8SequenceSize(bytes, i)) ++count;
  return count;
}

SourcePlace PlaceOf(const SourceText& source, int offset, int length) {
  const std::string& text = source.checkedText();
  offset = std::clamp(offset, 0, static_cast<int>(text.size()));
  const SourceText::Location at = source.LocationOf(offset);
  const std::string_view line = LineAt(source, offset);
  const int lineStart = static_cast<int>(line.data() - text.data());
  const int lineEnd = lineStart + static_cast<int>(line.size());
  SourcePlace place;
  place.line = at.line;
  place.column = at.column;
  place.offset = offset;
  place.length = std::clamp(length, 0, std::max(lineEnd - offset, 0));
  place.characterColumn = 1 + CharacterCount(line.substr(0, static_cast<size_t>(offset - lineStart)));
  place.characterLength = CharacterCount(
      std::string_view(text).substr(static_cast<size_t>(offset), static_cast<size_t>(place.length)));
  return place;
}

// The words that open a block, and those that close the innermost one (a
// closer that reopens, "elif" and "else", is in both).
constexpr std::array<std::string_view, 12> kOpeners = {"scrp", "reps", "subr", "doif", "elif", "else",
                                                       "loop", "enum", "etch", "esee", "epas", "econ"};
constexpr std::array<std::string_view, 9> kClosers = {"endm", "repe", "retn", "elif", "else",
                                                      "endi", "untl", "ever", "next"};

bool IsOneOf(std::string_view word, const auto& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The tokens that opened the blocks still open at the end, outermost first:
// the checker's block stack, followed through the statements that succeeded
// (a statement that fails changes no block).
std::vector<int> OpenersAtEnd(const ScriptChecker& checker) {
  std::vector<int> open;
  const TokenList tokens = checker.tokens();
  for (const StatementRecord& record : checker.statements()) {
    if (record.firstToken < 0 || record.result != ParseResult::kSuccess) continue;
    const std::string word = tokens[record.firstToken].text;
    // An install or remove script's "endm" closes no block.
    if (IsOneOf(word, kClosers) && !open.empty()) open.pop_back();
    if (IsOneOf(word, kOpeners)) open.push_back(record.firstToken);
  }
  return open;
}

}  // namespace

size_t Utf8SequenceSize(std::string_view text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  const size_t size = lead >= 0xF0 && lead <= 0xF4  ? 4
                      : lead >= 0xE0 && lead < 0xF0 ? 3
                      : lead >= 0xC2 && lead < 0xE0 ? 2
                                                    : 1;
  for (size_t k = 1; k < size; ++k) {
    if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
  }
  return size;
}

std::string_view LineAt(const SourceText& source, int offset) {
  const std::string_view text = source.checkedText();
  const size_t at = std::min(static_cast<size_t>(std::max(offset, 0)), text.size());
  const size_t lastBreak = text.substr(0, at).find_last_of("\r\n");
  const size_t start = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  return text.substr(start, FindLineBreak(text, at) - start);
}

std::vector<CheckFinding> FindingsOf(const SourceText& source, const ScriptChecker& checker) {
  std::vector<CheckFinding> findings;
  ForEachFinding(source, checker, [&findings](const CheckFinding& finding) { findings.push_back(finding); });
  return findings;
}

void ForEachFinding(const SourceText& source, const ScriptChecker& checker,
                    const std::function<void(const CheckFinding&)>& take) {
  const TokenList tokens = checker.tokens();
  const std::vector<int> openers = OpenersAtEnd(checker);
  int ordinary = 0;  // records before the end-of-text ones
  for (const StatementRecord& record : checker.statements()) ordinary += record.firstToken >= 0;
  // The openers are shown only when they are exactly the blocks left open.
  const bool openersKnown = static_cast<size_t>(checker.statements().size()) - ordinary == openers.size();
  for (int index : checker.errorStatements()) {
    const StatementRecord& record = checker.statements()[index];
    CheckFinding finding;
    finding.message = record.message;
    const int token = ErrorTokenOf(record, tokens);
    if (token >= 0 && !IsLineBreak(tokens[token])) {
      finding.at = PlaceOf(source, tokens[token].sourceOffset, tokens[token].length);
    } else {
      finding.at = PlaceOf(source, token >= 0 ? tokens[token].sourceOffset : EndOfLastToken(tokens), 0);
    }
    // End-of-text records come innermost block first.
    const int open = index - ordinary;
    if (openersKnown && record.firstToken < 0 && open >= 0 && open < static_cast<int>(openers.size())) {
      const Token opener = tokens[openers[openers.size() - 1 - static_cast<size_t>(open)]];
      finding.opener = opener.text;
      finding.openedAt = PlaceOf(source, opener.sourceOffset, opener.length);
    }
    take(finding);
  }
}

}  // namespace script
