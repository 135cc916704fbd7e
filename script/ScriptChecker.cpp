/*
 * Checks a script held as one text buffer. Tokenize appends each source part to text_ and stores
 * every token compactly, as its offset and one byte packing a capped length with its class.
 * ParseStatement reads one statement from cursor_ with the Expect and Match helpers, which mark
 * token classes, track open blocks on blockStack_ and switch between install, remove and event
 * scripts. Tokens, statements and error indices are rebuilt on demand from that storage by
 * CheckerResultList::operator[], and word lookups in the syntax tables can be cached by table and
 * case-folded code. Reset empties all of this state.
 */
#include "script/ScriptChecker.h"

#include <algorithm>
#include <climits>

#include "archive/SyntaxVocabulary.h"
#include "script/CheckerMessages.h"
#include "script/Lexer.h"
#include "script/RichText.h"
#include "script/ScriptGrammar.h"

namespace script {

namespace {

// Reads the leading base-10 integer of a constant ("2.5" gives 2, "%10"
// gives 0), clamped to int.
int LeadingInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  // At most one sign is read: "+-3" gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping just past INT_MAX + 1 keeps long digit runs from overflowing and still lets
    // "-2147483648" become INT_MIN exactly; "99999999999" stops early and clamps to INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Folds ASCII capitals in each of the four bytes separately, so codes that differ only in letter
// case share one cache key.
uint32_t LowerCaseCode(uint32_t code) {
  uint32_t lower = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    uint32_t c = (code >> shift) & 0xff;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    lower |= c << shift;
  }
  return lower;
}

}  // namespace

ScriptChecker::ScriptChecker() : ScriptChecker(archive::ProgramSyntaxDescription()) {}

// Reset brings every member to its empty state, so a new checker and a reused one start alike.
ScriptChecker::ScriptChecker(const archive::SyntaxDescription& syntax) : syntax_(syntax) { Reset(); }

void ScriptChecker::Reset() {
  text_.clear();
  parts_.clear();
  tokens_.clear();
  analysed_ = false;
  statements_.clear();
  openAtEnd_ = 0;
  classifiers_.clear();
  fragmentStarts_.clear();
  openMessages_.clear();
  errorSamples_.clear();
  ordinaryErrors_ = 0;
  endPosition_ = 0;
  // An empty analysis still has a well-formed document: the header followed by the closing brace.
  richText_.assign(kRtfHeader);
  richText_.append(kRtfEnd);
  documentWritten_ = false;
  blockStack_.clear();
  // Starting in kInstall lets statements before any script keyword pass without kNotInsideScript.
  scriptState_ = ScriptState::kInstall;
  installSeen_ = false;
  removeSeen_ = false;
  classifier_ = ScriptClassifier{};
  cursor_ = 0;
  message_.clear();
  argumentNesting_ = 0;
  nestingExceeded_ = false;
  lookupCache_.clear();
}

// Each call adds one TextPart; token offsets index all of text_, and the part's firstToken lets
// PartOf find which call a token came from.
void ScriptChecker::Tokenize(std::string_view source) {
  TextPart part;
  part.firstToken = static_cast<int>(tokens_.size());
  part.begin = text_.size();
  text_.append(source);
  part.end = text_.size();
  parts_.push_back(part);
  const std::string_view s(text_.data() + part.begin, source.size());
  for (size_t i = SkipBlanks(s, 0); i < s.size(); i = SkipBlanks(s, i)) {
    int tokenClass = TokenClass::kUnclassified;
    const size_t end = TokenEnd(s, i, tokenClass);
    const size_t offset = part.begin + i;
    // The stored byte keeps min(length, kLongToken) in its low four bits and the class above;
    // offsets only grow as text_ grows, as RisingRecords needs of its numbers.
    tokens_.push_back({static_cast<uint32_t>(offset)},
                      static_cast<unsigned char>(std::min<size_t>(end - i, kLongToken) | (StoredClass(tokenClass) << 4)));
    i = end;
  }
}

// ---- Tokens ----

const ScriptChecker::TextPart& ScriptChecker::PartOf(int index) const {
  // With one part no search is needed.
  if (parts_.size() == 1) return parts_[0];
  // upper_bound finds the first part that starts after `index`, so the one before it holds the
  // token; with parts starting at tokens 0 and 40, token 40 lands in the second.
  auto after = std::upper_bound(parts_.begin(), parts_.end(), index,
                                [](int i, const TextPart& part) { return i < part.firstToken; });
  return *(after - 1);
}

// Runs TokenEnd again within the token's own part to recover a length the stored byte could not
// hold.
int ScriptChecker::LongLength(int index, size_t offset) const {
  const TextPart& part = PartOf(index);
  const std::string_view s(text_.data() + part.begin, part.end - part.begin);
  const size_t start = offset - part.begin;
  int tokenClass = 0;
  return static_cast<int>(TokenEnd(s, start, tokenClass) - start);
}

uint32_t ScriptChecker::CodeOf(int index) const {
  unsigned char packed;
  const size_t offset = tokens_.Number(static_cast<size_t>(index), 0, packed);
  // Only a token of length 4 that starts as a word has a code; "5000" has one, "2" or a
  // four-character string has none.
  if ((packed & 0x0F) != 4 || !IsWordStart(text_[offset])) return 0;
  return FourCharCode(text_.view().substr(offset, 4));
}

// A statement ends just before the next one's first token; a stepped-over statement also gives up
// its final token. With the next statement at token 12, the last token is 11, or 10 when stepped
// over.
int ScriptChecker::LastTokenOf(int statement) const {
  const int next = statement + 1 < static_cast<int>(statements_.size())
                       ? static_cast<int>(statements_.FirstToken(static_cast<size_t>(statement) + 1))
                       : static_cast<int>(tokens_.size());
  return next - 1 - (statements_.SteppedOver(static_cast<size_t>(statement)) ? 1 : 0);
}

// The last statement ends at endPosition_, which no following statement can supply.
int ScriptChecker::EndPositionOf(int statement) const {
  return statement + 1 < static_cast<int>(statements_.size())
             ? static_cast<int>(statements_.Position(static_cast<size_t>(statement) + 1))
             : endPosition_;
}

int ScriptChecker::RichTextPositionOf(int index) const {
  // Positions exist only after an analysis.
  if (!analysed_ || statements_.empty()) return -1;
  // The last statement that starts at or before `index`.
  int low = 0, high = static_cast<int>(statements_.size());
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (static_cast<int>(statements_.FirstToken(static_cast<size_t>(middle))) <= index)
      low = middle + 1;
    else
      high = middle;
  }
  // A token before the first statement has no position.
  if (low == 0) return -1;
  const int statement = low - 1;
  const CompactStatement& s = statements_[statement];
  const int last = LastTokenOf(statement);
  // Only a stepped-over token just past its statement gets a position, its statement's end less 2;
  // any other token beyond the statement gets -1.
  if (index > last) return s.SteppedOver() && index == last + 1 ? EndPositionOf(statement) - 2 : -1;
  // The same steps as the colouring's running position.
  int position = static_cast<int>(s.Position());
  // A statement opened by a line break has no indent or tokens before it.
  if (IsLineBreakAt(static_cast<int>(s.FirstToken()))) return position;
  if (s.Indent() > 0) position += s.Indent();
  // Each indent level and each token plus its blank add to the position: from 100 with indent 2
  // and earlier tokens of lengths 4 and 3, the token lands at 100 + 2 + 5 + 4 = 111.
  for (int i = static_cast<int>(s.FirstToken()); i < index; ++i) position += LengthOf(i) + 1;
  return position;
}

Token ScriptChecker::MakeToken(int index, bool withPosition) const {
  Token token;
  token.text.assign(TextOf(index));
  token.length = LengthOf(index);
  // The offset is made relative to its part, so it matches the text given to that Tokenize call.
  token.sourceOffset = static_cast<int>(OffsetOf(index) - PartOf(index).begin);
  token.richTextPosition = withPosition ? RichTextPositionOf(index) : -1;
  token.tokenClass = ClassOf(index);
  token.code = CodeOf(index);
  return token;
}

StatementRecord ScriptChecker::MakeStatement(int statement) const {
  StatementRecord record;
  const int ordinary = static_cast<int>(statements_.size());
  // Indices past the ordinary statements stand for blocks still open at the end; each takes its
  // message from openMessages_ and the line number of the last statement.
  if (statement >= ordinary) {  // a block left open at the end
    record.result = ParseResult::kErrorAtToken;
    record.message = ErrorMessage(statement);
    record.messageCode = openMessages_[static_cast<size_t>(statement - ordinary)];
    record.lineNumber = ordinary;
    return record;
  }
  const CompactStatement& s = statements_[statement];
  record.firstToken = static_cast<int>(s.FirstToken());
  record.lastToken = LastTokenOf(statement);
  record.result = s.Result();
  if (s.Result() != ParseResult::kSuccess) {
    record.message = ErrorMessage(statement);
    record.messageCode = s.Message();
  }
  if (documentWritten_) {
    // A fragment runs to the next statement's start or, for the last, to just before the closing
    // brace.
    const size_t end = statement + 1 < ordinary ? fragmentStarts_[static_cast<size_t>(statement) + 1]
                                                : richText_.size() - kRtfEnd.size();
    const size_t start = fragmentStarts_[static_cast<size_t>(statement)];
    record.fragment = std::string_view(richText_).substr(start, end - start);
    record.fragmentLength = static_cast<int>(record.fragment.size());
  }
  record.indent = s.Indent();
  record.scriptState = s.ScriptStateOf();
  // classifiers_ holds (statement, classifier) changes in statement order; the last change at or
  // before this statement applies, and before any change the record keeps its default.
  auto from = std::upper_bound(
      classifiers_.begin(), classifiers_.end(), statement,
      [](int i, const std::pair<int, ScriptClassifier>& change) { return i < change.first; });
  if (from != classifiers_.begin()) record.classifier = (from - 1)->second;
  record.lineNumber = statement + 1;
  return record;
}

template <>
Token CheckerResultList<Token>::operator[](std::size_t index) const {
  return checker_->MakeToken(static_cast<int>(index));
}

template <>
StatementRecord CheckerResultList<StatementRecord>::operator[](std::size_t index) const {
  return checker_->MakeStatement(static_cast<int>(index));
}

template <>
int CheckerResultList<int>::operator[](std::size_t index) const {
  // Remembering the last index and statement lets reading errors in order walk one step each
  // instead of restarting from a sample.
  lastStatement_ = checker_->ErrorStatementAt(index, lastIndex_, lastStatement_);
  lastIndex_ = index;
  return lastStatement_;
}

int ScriptChecker::ErrorStatementAt(std::size_t index, std::size_t fromIndex, int fromStatement) const {
  const auto ordinaryErrors = static_cast<std::size_t>(ordinaryErrors_);
  // Error indices past the ordinary errors map one to one onto the open-block entries after the
  // statements.
  if (index >= ordinaryErrors) return static_cast<int>(statements_.size() + (index - ordinaryErrors));
  const std::size_t sample = index / kErrorSampleSpacing;
  std::size_t at = sample * kErrorSampleSpacing;
  int statement = static_cast<int>(errorSamples_[sample]);
  // The previous answer is reused only when it lies between this index's sample and the index
  // itself.
  if (fromIndex <= index && fromIndex >= at) {
    at = fromIndex;
    statement = fromStatement;
  }
  for (; at < index; ++at) {
    // Incrementing before the test leaves the current error statement, so each step lands on the
    // next one.
    do {
      ++statement;
    } while (!statements_.IsError(static_cast<std::size_t>(statement)));
  }
  return statement;
}

const archive::SyntaxEntry* ScriptChecker::Find(std::string_view text, uint32_t code, int table) {
  // Without the cache, or for a word with no code, the table is searched every time.
  if (!cacheLookups_ || code == 0) return syntax_.Find(std::string(text), table);
  // The table fills the high 32 bits and the case-folded code the low 32; a miss is cached as
  // nullptr too, so it is not searched again.
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(table)) << 32) | LowerCaseCode(code);
  auto [it, inserted] = lookupCache_.try_emplace(key, nullptr);
  if (inserted) it->second = syntax_.Find(std::string(text), table);
  return it->second;
}

bool ScriptChecker::IsStatementStart(const Token& token) {
  return Find(token.text, token.code, archive::kCommandTable) != nullptr || IsKeyword(token.code);
}

bool ScriptChecker::IsStatementStartAt(int index) {
  const uint32_t code = CodeOf(index);
  return Find(TextOf(index), code, archive::kCommandTable) != nullptr || IsKeyword(code);
}

// ---- Taking tokens ----

int ScriptChecker::Take(const char* messageIfNone) {
  // At the end of the tokens the cursor stays put and the message explains what was missing.
  if (cursor_ >= static_cast<int>(tokens_.size())) {
    message_ = messageIfNone;
    messageHead_ = messageIfNone;
    return -1;
  }
  return cursor_++;
}

int ScriptChecker::Fail(int index, const char* message) {
  message_ = message;
  messageHead_ = message;
  // The token is marked as the error token, which the colouring paints bold red.
  SetClass(index, TokenClass::kErrorToken);
  return ParseResult::kErrorAtToken;
}

bool ScriptChecker::StartsWithLetterAt(int index) const {
  // A label begins with an ASCII letter.
  const std::string_view text = TextOf(index);
  const char first = text.empty() ? '\0' : text[0];
  return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
}

int ScriptChecker::ExpectToken(bool (ScriptChecker::*accepts)(int) const, int givenClass,
                               const char* message) {
  const int t = Take(message);
  if (t < 0) return ParseResult::kOutOfTokens;
  if (!(this->*accepts)(t)) return Fail(t, message);
  // kKeepClass leaves the class the lexer gave, as strings and byte strings already have theirs.
  if (givenClass != kKeepClass) SetClass(t, givenClass);
  return ParseResult::kSuccess;
}

int ScriptChecker::ExpectDecimalConstant() {
  return ExpectToken(&ScriptChecker::IsNumberAt, TokenClass::kNumber, kDecimalConstantExpected);
}

int ScriptChecker::ExpectStringConstant() {
  return ExpectToken(&ScriptChecker::IsStringLiteralAt, kKeepClass, kStringConstantExpected);
}

int ScriptChecker::ExpectByteString() {
  return ExpectToken(&ScriptChecker::IsByteStringAt, kKeepClass, kByteStringExpected);
}

int ScriptChecker::ExpectRelationalOperator() {
  return ExpectToken(&ScriptChecker::IsRelationalOperatorAt, TokenClass::kRelationalOperator,
                     kRelationalOperatorExpected);
}

int ScriptChecker::ExpectLabel() {
  return ExpectToken(&ScriptChecker::StartsWithLetterAt, TokenClass::kLabel, kLabelExpected);
}

int ScriptChecker::TryTables(int word, const int* tables, int count, const char* message, int* winner) {
  const uint32_t code = CodeOf(word);
  // A word without a code can be in no table.
  if (code == 0) return Fail(word, message);
  int result = ParseResult::kErrorAtToken;
  // Tables are tried in order and the first match wins; when none matches, the last table's
  // failure is returned.
  for (int i = 0; i < count; ++i) {
    result = MatchArguments(word, TokenClass::kValueWord, Find(TextOf(word), code, tables[i]), message);
    // Past the nesting limit no other reading can succeed: its message stands.
    if (nestingExceeded_) return result;
    if (result == ParseResult::kSuccess) {
      if (winner) *winner = i;
      return result;
    }
  }
  return result;
}

int ScriptChecker::ExpectValue(char letter) {
  const ArgumentRule& rule = ArgumentRuleOf(letter);
  const char* message = CheckerMessageText(rule.expected);
  const int t = Take(message);
  if (t < 0) return ParseResult::kOutOfTokens;
  // A rule may accept a number or a string literal before trying its tables.
  if (rule.number && IsNumberAt(t)) {
    SetClass(t, TokenClass::kNumber);
    return ParseResult::kSuccess;
  }
  if (rule.stringLiteral && IsStringLiteralAt(t)) return ParseResult::kSuccess;
  return TryTables(t, rule.tables, rule.tableCount, message, nullptr);
}

int ScriptChecker::ExpectDecimalRValue() { return ExpectValue('d'); }
int ScriptChecker::ExpectStringRValue() { return ExpectValue('s'); }
int ScriptChecker::ExpectAgentRValue() { return ExpectValue('a'); }

int ScriptChecker::ExpectAnyRValue(ValueType& type) {
  const ArgumentRule& rule = ArgumentRuleOf('m');
  const char* message = CheckerMessageText(rule.expected);
  const int t = Take(message);
  if (t < 0) return ParseResult::kOutOfTokens;
  if (IsNumberAt(t)) {
    SetClass(t, TokenClass::kNumber);
    type = ValueType::kDecimal;
    return ParseResult::kSuccess;
  }
  if (IsStringLiteralAt(t)) {
    type = ValueType::kString;
    return ParseResult::kSuccess;
  }
  int winner = 0;
  const int result = TryTables(t, rule.tables, rule.tableCount, message, &winner);
  if (result == ParseResult::kSuccess) {
    // The type of a word is what its table yields.
    switch (archive::SyntaxTableResultType(rule.tables[winner])) {
      case archive::SyntaxResultType::kString: type = ValueType::kString; break;
      case archive::SyntaxResultType::kAgent: type = ValueType::kAgent; break;
      case archive::SyntaxResultType::kVariable: type = ValueType::kVariable; break;
      default: type = ValueType::kDecimal; break;
    }
  }
  return result;
}

int ScriptChecker::ExpectComparison() {
  ValueType type = ValueType::kDecimal;
  int result = ExpectAnyRValue(type);
  if (result != ParseResult::kSuccess) return result;
  result = ExpectRelationalOperator();
  if (result != ParseResult::kSuccess) return result;
  // The right side must have the left side's type; a variable may be compared with a value of any
  // type.
  switch (type) {
    case ValueType::kDecimal: return ExpectDecimalRValue();
    case ValueType::kString: return ExpectStringRValue();
    case ValueType::kAgent: return ExpectAgentRValue();
    case ValueType::kVariable: return ExpectAnyRValue(type);
  }
  return ParseResult::kSuccess;
}

int ScriptChecker::ExpectCondition() {
  while (true) {
    const int result = ExpectComparison();
    if (result != ParseResult::kSuccess) return result;
    // The condition may end at the end of the tokens.
    if (cursor_ >= static_cast<int>(tokens_.size())) return ParseResult::kSuccess;
    const int next = cursor_++;
    if (IsLogicalOperator(TextOf(next))) {
      SetClass(next, TokenClass::kLogicalOperator);
      continue;
    }
    if (IsLineBreakAt(next) || IsStatementStartAt(next)) {
      // A line break or the next statement's word is given back, so the caller sees it.
      --cursor_;
      return ParseResult::kSuccess;
    }
    // Any other token after a comparison must be a logical operator.
    return Fail(next, kLogicalOperatorExpected);
  }
}

int ScriptChecker::MatchArguments(int token, int tokenClass, const archive::SyntaxEntry* entry,
                                  const char* message) {
  if (!entry) return Fail(token, message);
  SetClass(token, tokenClass);
  // Arguments may be words with arguments of their own; bound how deep
  // that goes so that no text can exhaust the stack.
  if (argumentNesting_ == 0) nestingExceeded_ = false;
  if (argumentNesting_ >= kMaxArgumentNesting) {
    nestingExceeded_ = true;
    return Fail(token, kArgumentsTooDeep);
  }
  // The guard lowers the count again on every return below.
  struct Nesting {
    int& n;
    explicit Nesting(int& count) : n(count) { ++n; }
    ~Nesting() { --n; }
  } nesting(argumentNesting_);

  const std::string* types = &entry->argumentTypes;
  for (size_t i = 0; i < types->size(); ++i) {
    const char letter = (*types)[i];
    if (letter != '*') {
      const int result = ExpectArgument(letter);
      if (result != ParseResult::kSuccess) return result;
      continue;
    }
    // A namespace word: the next word is one of its subtable's, whose own
    // letters follow.
    if (cursor_ >= static_cast<int>(tokens_.size())) {
      message_ = message;
      messageHead_ = message;
      return ParseResult::kOutOfTokens;
    }
    const int word = cursor_++;
    const archive::SyntaxEntry* found = syntax_.FindInSubtable(std::string(TextOf(word)), *entry);
    if (!found) {
      // The word is given back and not marked, leaving the cursor on it.
      --cursor_;
      message_ = message;
      messageHead_ = message;
      return ParseResult::kErrorAtToken;
    }
    SetClass(word, TokenClass::kCommand);
    entry = found;
    types = &entry->argumentTypes;
    // Setting i to the largest size_t lets the loop's ++i wrap it to 0.
    i = static_cast<size_t>(-1);  // start again with the found word's letters
  }
  return ParseResult::kSuccess;
}

int ScriptChecker::ExpectArgument(char letter) {
  switch (ArgumentRuleOf(letter).kind) {
    case ArgumentKind::kVariable:
    case ArgumentKind::kDecimal:
    case ArgumentKind::kString:
    case ArgumentKind::kAgent: return ExpectValue(letter);
    case ArgumentKind::kAny: {
      ValueType type;
      return ExpectAnyRValue(type);
    }
    case ArgumentKind::kByteString: return ExpectByteString();
    case ArgumentKind::kLabel: return ExpectLabel();
    case ArgumentKind::kCondition: return ExpectCondition();
    case ArgumentKind::kDecimalConstant: return ExpectDecimalConstant();
    case ArgumentKind::kStringConstant: return ExpectStringConstant();
    case ArgumentKind::kSubcommand:
    // These letters take no token.
    case ArgumentKind::kNothing: break;
  }
  return ParseResult::kSuccess;  // takes nothing
}

// ---- Blocks ----

int ScriptChecker::ReadArguments(const char* letters) {
  for (const char* letter = letters; *letter != '\0'; ++letter) {
    const int result = ExpectArgument(*letter);
    if (result != ParseResult::kSuccess) return result;
  }
  return ParseResult::kSuccess;
}

int ScriptChecker::Open(int keyword, int kind, const char* letters) {
  // Refused before its arguments are read, so that the error is the
  // keyword's and the arguments are painted as the rest of its line.
  if (depth() >= kMaxDepth) return Fail(keyword, kBlocksTooDeep);
  const int result = ReadArguments(letters);
  if (result != ParseResult::kSuccess) return result;
  // The block is pushed only after its arguments succeed, so a failed opener leaves no block open.
  blockStack_.push_back(kind);
  return ParseResult::kSuccess;
}

const char* ScriptChecker::InnermostCloserExpected() const {
  return CheckerMessageText(BlockRuleOf(blockStack_.back()).closerExpected);
}

int ScriptChecker::Close(int keyword, const KeywordRule& rule) {
  if (blockStack_.empty()) return Fail(keyword, CheckerMessageText(rule.nothingOpen));
  // A closer must suit the innermost block; otherwise the error names that block's expected
  // closer.
  if (!BlockAccepts(blockStack_.back(), FourCharCode(rule.word))) return Fail(keyword, InnermostCloserExpected());
  blockStack_.pop_back();
  return ParseResult::kSuccess;
}

// ---- Statements ----

int ScriptChecker::ParseStatement(int& indent, int& stateOfStatement, ScriptClassifier& statementClassifier) {
  // The indent, state and classifier are taken before parsing, so the statement records those it
  // started under.
  indent = depth();
  stateOfStatement = scriptState_;
  statementClassifier = classifier_;

  const int first = Take(kCommandExpected);
  if (first < 0) return ParseResult::kOutOfTokens;
  if (IsLineBreakAt(first) || ClassOf(first) == TokenClass::kComment) {
    // A blank line or comment is never indented.
    indent = 0;
    return ParseResult::kSuccess;
  }
  const uint32_t code = CodeOf(first);
  if (code == 0) {
    // A token with no code cannot be a keyword or command; outside a script the message says so
    // instead.
    return Fail(first, scriptState_ == ScriptState::kOutside ? kNotInsideScript : kCommandExpected);
  }
  const int keyword = first;
  SetClass(keyword, TokenClass::kCommand);
  const KeywordRule* rule = KeywordRuleOf(code);
  int result = ParseResult::kSuccess;

  // Scripts.
  if (rule && (rule->script == ScriptRole::kStartsInstall || rule->script == ScriptRole::kStartsRemove)) {
    // Install and remove scripts open no block; each may appear once and only at depth 0, and each
    // starts with an empty classifier.
    const bool install = rule->script == ScriptRole::kStartsInstall;
    if (depth() > 0) return Fail(keyword, kCannotBeNested);
    bool& seen = install ? installSeen_ : removeSeen_;
    if (seen) return Fail(keyword, install ? kOneInstallScript : kOneRemoveScript);
    seen = true;
    scriptState_ = install ? ScriptState::kInstall : ScriptState::kRemove;
    stateOfStatement = scriptState_;
    classifier_ = ScriptClassifier{};
    statementClassifier = classifier_;
    return ParseResult::kSuccess;
  }
  if (rule && rule->script == ScriptRole::kStartsEvent) {
    // Its arguments are the classifier's four numbers.
    int numbers[4] = {-1, -1, -1, -1};
    int count = 0;
    for (const char* letter = rule->arguments; *letter != '\0'; ++letter, ++count) {
      result = ExpectArgument(*letter);
      if (result != ParseResult::kSuccess) return result;
      // Each argument's number is read from the last token taken; only the first four fill the
      // classifier.
      if (count < 4) numbers[count] = LeadingInteger(TextOf(cursor_ - 1));
    }
    if (depth() > 0) {
      // Nesting is checked only after the arguments here, so the cursor moves back by the argument
      // count before failing on the keyword.
      cursor_ -= count;
      return Fail(keyword, kCannotBeNested);
    }
    scriptState_ = ScriptState::kEvent;
    stateOfStatement = scriptState_;
    classifier_ = ScriptClassifier{numbers[0], numbers[1], numbers[2], numbers[3]};
    statementClassifier = classifier_;
    blockStack_.push_back(rule->opens);
    return ParseResult::kSuccess;
  }
  // Outside a script only a script's start is allowed.
  if (scriptState_ == ScriptState::kOutside) return Fail(keyword, kNotInsideScript);

  // A word with no keyword rule must be an ordinary command of the command table.
  if (!rule) {
    return MatchArguments(keyword, TokenClass::kCommand, Find(TextOf(keyword), code, archive::kCommandTable),
                          kCommandExpected);
  }
  if (rule->script == ScriptRole::kEndsScript && depth() == 0 &&
      (scriptState_ == ScriptState::kInstall || scriptState_ == ScriptState::kRemove)) {
    // The install or remove script ends.
    stateOfStatement = scriptState_;
    statementClassifier = ScriptClassifier{};
  } else if (!rule->closes) {
    return Open(keyword, rule->opens, rule->arguments);
  } else {
    // A closer reads its arguments ("untl"'s condition), closes the
    // innermost block, and may open the next ("elif", "else").
    result = ReadArguments(rule->arguments);
    if (result != ParseResult::kSuccess) return result;
    result = Close(keyword, *rule);
    if (result != ParseResult::kSuccess) return result;
    // The indent is taken after closing, so a closer lines up with the statement that opened its
    // block.
    indent = depth();
    // "elif" and "else" open their next block with no arguments of their own.
    if (rule->opens != kNoBlock) return Open(keyword, rule->opens, "");
  }
  // Reached both after an install or remove script ends and after a closer with this role, which
  // leaves the event script.
  if (rule->script == ScriptRole::kEndsScript) {
    // The event script's statement keeps the values of its start.
    scriptState_ = ScriptState::kOutside;
    classifier_ = ScriptClassifier{};
  }
  return ParseResult::kSuccess;
}

}  // namespace script
