#include "script/ScriptChecker.h"

#include <algorithm>
#include <climits>

#include "archive/SyntaxVocabulary.h"
#include "script/CheckerMessages.h"
#include "script/Lexer.h"
#include "script/RichText.h"

namespace script {

namespace {

// Block kinds, with the words that open and close them.
enum BlockKind {
  kScrpBlock = 0,  // "scrp" ... "endm"
  kRepsBlock = 1,  // "reps" ... "repe"
  kSubrBlock = 2,  // "subr" ... "retn"
  kDoifBlock = 3,  // "doif" ... "elif" / "else" / "endi"
  kElifBlock = 4,  // "elif" ... "elif" / "else" / "endi"
  kElseBlock = 5,  // "else" ... "endi"
  kLoopBlock = 6,  // "loop" ... "untl" / "ever"
  kEnumBlock = 7,  // "enum", "etch", "esee", "epas", "econ" ... "next"
};

constexpr uint32_t C(const char* word) { return FourCharCode(word); }

bool Accepts(int kind, uint32_t word) {
  switch (kind) {
    case kScrpBlock: return word == C("endm");
    case kRepsBlock: return word == C("repe");
    case kSubrBlock: return word == C("retn");
    case kDoifBlock:
    case kElifBlock: return word == C("elif") || word == C("else") || word == C("endi");
    case kElseBlock: return word == C("endi");
    case kLoopBlock: return word == C("untl") || word == C("ever");
    case kEnumBlock: return word == C("next");
  }
  return false;
}

// The message when `kind` is the innermost block and a closer it does not
// take comes (or the text ends).
const char* CloserExpected(int kind) {
  switch (kind) {
    case kScrpBlock: return kEndmExpected;
    case kRepsBlock: return kRepeExpected;
    case kSubrBlock: return kRetnExpected;
    case kDoifBlock:
    case kElifBlock: return kElifElseEndiExpected;
    case kElseBlock: return kEndiExpected;
    case kLoopBlock: return kUntlEverExpected;
    default: return kNextExpected;
  }
}

// The message when `word` closes a block and none is open.
const char* NothingOpen(uint32_t word) {
  switch (word) {
    case C("endm"): return kNoMatchingScrp;
    case C("repe"): return kNoMatchingReps;
    case C("retn"): return kNoMatchingSubr;
    case C("elif"):
    case C("else"): return kNoMatchingDoifElif;
    case C("endi"): return kNoMatchingDoifElifElse;
    case C("untl"):
    case C("ever"): return kNoMatchingLoop;
    default: return kNoMatchingEnum;
  }
}

// Reads the leading base-10 integer of a constant ("2.5" gives 2, "%10"
// gives 0), clamped to int.
int LeadingInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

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

ScriptChecker::ScriptChecker(const archive::SyntaxDescription& syntax) : syntax_(syntax) { Reset(); }

void ScriptChecker::Reset() {
  text_.clear();
  parts_.clear();
  tokens_.clear();
  analysed_ = false;
  statements_.clear();
  openAtEnd_ = 0;
  classifiers_.clear();
  errorStatements_.clear();
  errorDetails_.clear();
  errorHeads_.clear();
  endPosition_ = 0;
  richText_.assign(kRtfHeader);
  richText_.append(kRtfEnd);
  documentWritten_ = false;
  blockStack_.clear();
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
    CompactToken token;
    for (int b = 0; b < 4; ++b) token.bytes[b] = static_cast<unsigned char>(offset >> (8 * b));
    token.bytes[4] = static_cast<unsigned char>(std::min<size_t>(end - i, kLongToken));
    tokens_.push_back(token);
    SetClass(static_cast<int>(tokens_.size()) - 1, tokenClass);
    i = end;
  }
}

// ---- Tokens ----

const ScriptChecker::TextPart& ScriptChecker::PartOf(int index) const {
  if (parts_.size() == 1) return parts_[0];
  auto after = std::upper_bound(parts_.begin(), parts_.end(), index,
                                [](int i, const TextPart& part) { return i < part.firstToken; });
  return *(after - 1);
}

int ScriptChecker::LongLength(int index, size_t offset) const {
  const TextPart& part = PartOf(index);
  const std::string_view s(text_.data() + part.begin, part.end - part.begin);
  const size_t start = offset - part.begin;
  int tokenClass = 0;
  return static_cast<int>(TokenEnd(s, start, tokenClass) - start);
}

uint32_t ScriptChecker::CodeOf(int index) const {
  const size_t offset = OffsetOf(index);
  if (StoredLength(index) != 4 || !IsWordStart(text_[offset])) return 0;
  return FourCharCode(text_.view().substr(offset, 4));
}

int ScriptChecker::LastTokenOf(int statement) const {
  const int next = statement + 1 < static_cast<int>(statements_.size())
                       ? static_cast<int>(statements_[statement + 1].firstToken)
                       : static_cast<int>(tokens_.size());
  return next - 1 - (statements_[statement].steppedOver ? 1 : 0);
}

int ScriptChecker::EndPositionOf(int statement) const {
  return statement + 1 < static_cast<int>(statements_.size())
             ? static_cast<int>(statements_[statement + 1].position)
             : endPosition_;
}

int ScriptChecker::RichTextPositionOf(int index) const {
  if (!analysed_ || statements_.empty()) return -1;
  // The last statement that starts at or before `index`.
  int low = 0, high = static_cast<int>(statements_.size());
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (static_cast<int>(statements_[middle].firstToken) <= index)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == 0) return -1;
  const int statement = low - 1;
  const CompactStatement& s = statements_[statement];
  const int last = LastTokenOf(statement);
  if (index > last) return s.steppedOver && index == last + 1 ? EndPositionOf(statement) - 2 : -1;
  // The same steps as the colouring's running position.
  int position = static_cast<int>(s.position);
  if (IsLineBreakAt(static_cast<int>(s.firstToken))) return position;
  if (s.indent > 0) position += s.indent;
  for (int i = static_cast<int>(s.firstToken); i < index; ++i) position += LengthOf(i) + 1;
  return position;
}

Token ScriptChecker::MakeToken(int index, bool withPosition) const {
  Token token;
  token.text.assign(TextOf(index));
  token.length = LengthOf(index);
  token.sourceOffset = static_cast<int>(OffsetOf(index) - PartOf(index).begin);
  token.richTextPosition = withPosition ? RichTextPositionOf(index) : -1;
  token.tokenClass = ClassOf(index);
  token.code = CodeOf(index);
  return token;
}

StatementRecord ScriptChecker::MakeStatement(int statement) const {
  StatementRecord record;
  const int ordinary = static_cast<int>(statements_.size());
  if (statement >= ordinary) {  // a block left open at the end
    record.result = ParseResult::kErrorAtToken;
    record.message = ErrorMessage(errorStatements_.size() - static_cast<size_t>(ordinary + openAtEnd_ - statement));
    record.lineNumber = ordinary;
    return record;
  }
  const CompactStatement& s = statements_[statement];
  record.firstToken = static_cast<int>(s.firstToken);
  record.lastToken = LastTokenOf(statement);
  record.result = s.result;
  if (s.result != ParseResult::kSuccess) {
    const auto error = std::lower_bound(errorStatements_.begin(), errorStatements_.end(), statement);
    record.message = ErrorMessage(static_cast<size_t>(error - errorStatements_.begin()));
  }
  if (documentWritten_) {
    const size_t end = statement + 1 < ordinary ? statements_[statement + 1].fragmentStart
                                                : richText_.size() - kRtfEnd.size();
    record.fragment = std::string_view(richText_).substr(s.fragmentStart, end - s.fragmentStart);
    record.fragmentLength = static_cast<int>(record.fragment.size());
  }
  record.indent = s.indent;
  record.scriptState = s.scriptState;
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

const archive::SyntaxEntry* ScriptChecker::Find(std::string_view text, uint32_t code, int table) {
  if (!cacheLookups_ || code == 0) return syntax_.Find(std::string(text), table);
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
  if (code == 0) return Fail(word, message);
  int result = ParseResult::kErrorAtToken;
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

int ScriptChecker::ExpectVariable() {
  const int t = Take(kVariableExpected);
  if (t < 0) return ParseResult::kOutOfTokens;
  static constexpr int kTables[] = {archive::kVariableTable};
  return TryTables(t, kTables, 1, kVariableExpected, nullptr);
}

int ScriptChecker::ExpectDecimalRValue() {
  const int t = Take(kDecimalRValueExpected);
  if (t < 0) return ParseResult::kOutOfTokens;
  if (IsNumberAt(t)) {
    SetClass(t, TokenClass::kNumber);
    return ParseResult::kSuccess;
  }
  static constexpr int kTables[] = {archive::kVariableTable, archive::kFloatTable, archive::kIntegerTable};
  return TryTables(t, kTables, 3, kDecimalRValueExpected, nullptr);
}

int ScriptChecker::ExpectStringRValue() {
  const int t = Take(kStringRValueExpected);
  if (t < 0) return ParseResult::kOutOfTokens;
  if (IsStringLiteralAt(t)) return ParseResult::kSuccess;
  static constexpr int kTables[] = {archive::kVariableTable, archive::kStringTable};
  return TryTables(t, kTables, 2, kStringRValueExpected, nullptr);
}

int ScriptChecker::ExpectAgentRValue() {
  const int t = Take(kAgentRValueExpected);
  if (t < 0) return ParseResult::kOutOfTokens;
  static constexpr int kTables[] = {archive::kAgentTable, archive::kVariableTable};
  return TryTables(t, kTables, 2, kAgentRValueExpected, nullptr);
}

int ScriptChecker::ExpectAnyRValue(ValueType& type) {
  const int t = Take(kRValueExpected);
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
  static constexpr int kTables[] = {archive::kFloatTable, archive::kIntegerTable, archive::kStringTable,
                                    archive::kAgentTable, archive::kVariableTable};
  static constexpr ValueType kTypes[] = {ValueType::kDecimal, ValueType::kDecimal, ValueType::kString,
                                         ValueType::kAgent, ValueType::kVariable};
  int winner = 0;
  const int result = TryTables(t, kTables, 5, kRValueExpected, &winner);
  if (result == ParseResult::kSuccess) type = kTypes[winner];
  return result;
}

int ScriptChecker::ExpectComparison() {
  ValueType type = ValueType::kDecimal;
  int result = ExpectAnyRValue(type);
  if (result != ParseResult::kSuccess) return result;
  result = ExpectRelationalOperator();
  if (result != ParseResult::kSuccess) return result;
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
    if (cursor_ >= static_cast<int>(tokens_.size())) return ParseResult::kSuccess;
    const int next = cursor_++;
    if (IsLogicalOperator(TextOf(next))) {
      SetClass(next, TokenClass::kLogicalOperator);
      continue;
    }
    if (IsLineBreakAt(next) || IsStatementStartAt(next)) {
      --cursor_;
      return ParseResult::kSuccess;
    }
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
  struct Nesting {
    int& n;
    explicit Nesting(int& count) : n(count) { ++n; }
    ~Nesting() { --n; }
  } nesting(argumentNesting_);

  const std::string* types = &entry->argumentTypes;
  for (size_t i = 0; i < types->size(); ++i) {
    int result = ParseResult::kSuccess;
    switch ((*types)[i]) {
      case 'v': result = ExpectVariable(); break;
      case 'i':
      case 'f':
      case 'd': result = ExpectDecimalRValue(); break;
      case 's': result = ExpectStringRValue(); break;
      case 'a': result = ExpectAgentRValue(); break;
      case 'm': {
        ValueType type;
        result = ExpectAnyRValue(type);
        break;
      }
      case 'b': result = ExpectByteString(); break;
      case '#': result = ExpectLabel(); break;
      case 'c': result = ExpectCondition(); break;
      case 'I': result = ExpectDecimalConstant(); break;
      case 'S': result = ExpectStringConstant(); break;
      case '*': {
        if (cursor_ >= static_cast<int>(tokens_.size())) {
          message_ = message;
          messageHead_ = message;
          return ParseResult::kOutOfTokens;
        }
        const int word = cursor_++;
        const archive::SyntaxEntry* found = syntax_.FindInSubtable(std::string(TextOf(word)), *entry);
        if (!found) {
          --cursor_;
          message_ = message;
          messageHead_ = message;
          return ParseResult::kErrorAtToken;
        }
        SetClass(word, TokenClass::kCommand);
        entry = found;
        types = &entry->argumentTypes;
        i = static_cast<size_t>(-1);  // start again with the found word's letters
        continue;
      }
      default: break;  // takes nothing
    }
    if (result != ParseResult::kSuccess) return result;
  }
  return ParseResult::kSuccess;
}

// ---- Blocks ----

int ScriptChecker::OpenAfter(int keyword, int kind, int (ScriptChecker::*expect)(), int count) {
  // Refused before its arguments are read, so that the error is the
  // keyword's and the arguments are painted as the rest of its line.
  if (depth() >= kMaxDepth) return Fail(keyword, kBlocksTooDeep);
  for (int i = 0; i < count; ++i) {
    const int result = (this->*expect)();
    if (result != ParseResult::kSuccess) return result;
  }
  blockStack_.push_back(kind);
  return ParseResult::kSuccess;
}

const char* ScriptChecker::InnermostCloserExpected() const { return CloserExpected(blockStack_.back()); }

int ScriptChecker::Close(int keyword, uint32_t word) {
  if (blockStack_.empty()) return Fail(keyword, NothingOpen(word));
  if (!Accepts(blockStack_.back(), word)) return Fail(keyword, CloserExpected(blockStack_.back()));
  blockStack_.pop_back();
  return ParseResult::kSuccess;
}

// ---- Statements ----

int ScriptChecker::ParseStatement(int& indent, int& stateOfStatement, ScriptClassifier& statementClassifier) {
  indent = depth();
  stateOfStatement = scriptState_;
  statementClassifier = classifier_;

  const int first = Take(kCommandExpected);
  if (first < 0) return ParseResult::kOutOfTokens;
  if (IsLineBreakAt(first) || ClassOf(first) == TokenClass::kComment) {
    indent = 0;
    return ParseResult::kSuccess;
  }
  const uint32_t code = CodeOf(first);
  if (code == 0) {
    return Fail(first, scriptState_ == ScriptState::kOutside ? kNotInsideScript : kCommandExpected);
  }
  const int keyword = first;
  SetClass(keyword, TokenClass::kCommand);
  int result = ParseResult::kSuccess;

  // Scripts.
  if (code == C("iscr") || code == C("rscr")) {
    const bool install = code == C("iscr");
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
  if (code == C("scrp")) {
    int numbers[4];
    for (int& number : numbers) {
      result = ExpectDecimalConstant();
      if (result != ParseResult::kSuccess) return result;
      number = LeadingInteger(TextOf(cursor_ - 1));
    }
    if (depth() > 0) {
      cursor_ -= 4;
      return Fail(keyword, kCannotBeNested);
    }
    scriptState_ = ScriptState::kEvent;
    stateOfStatement = scriptState_;
    classifier_ = ScriptClassifier{numbers[0], numbers[1], numbers[2], numbers[3]};
    statementClassifier = classifier_;
    blockStack_.push_back(kScrpBlock);
    return ParseResult::kSuccess;
  }
  if (scriptState_ == ScriptState::kOutside) return Fail(keyword, kNotInsideScript);

  switch (code) {
    case C("doif"): return OpenAfter(keyword, kDoifBlock, &ScriptChecker::ExpectCondition, 1);
    case C("elif"):
      result = ExpectCondition();
      if (result != ParseResult::kSuccess) return result;
      result = Close(keyword, code);
      if (result != ParseResult::kSuccess) return result;
      indent = depth();
      return OpenAfter(keyword, kElifBlock, nullptr, 0);
    case C("else"):
      result = Close(keyword, code);
      if (result != ParseResult::kSuccess) return result;
      indent = depth();
      return OpenAfter(keyword, kElseBlock, nullptr, 0);
    case C("untl"):
      result = ExpectCondition();
      if (result != ParseResult::kSuccess) return result;
      [[fallthrough]];
    case C("endi"):
    case C("repe"):
    case C("retn"):
    case C("next"):
    case C("ever"):
      result = Close(keyword, code);
      if (result != ParseResult::kSuccess) return result;
      indent = depth();
      return ParseResult::kSuccess;
    case C("loop"): return OpenAfter(keyword, kLoopBlock, nullptr, 0);
    case C("reps"): return OpenAfter(keyword, kRepsBlock, &ScriptChecker::ExpectDecimalRValue, 1);
    case C("subr"): return OpenAfter(keyword, kSubrBlock, &ScriptChecker::ExpectLabel, 1);
    case C("enum"):
    case C("etch"):
    case C("esee"):
    case C("epas"): return OpenAfter(keyword, kEnumBlock, &ScriptChecker::ExpectDecimalRValue, 3);
    case C("econ"): return OpenAfter(keyword, kEnumBlock, &ScriptChecker::ExpectAgentRValue, 1);
    case C("endm"):
      if (depth() == 0 && (scriptState_ == ScriptState::kInstall || scriptState_ == ScriptState::kRemove)) {
        stateOfStatement = scriptState_;
        statementClassifier = ScriptClassifier{};
      } else {
        result = Close(keyword, code);
        if (result != ParseResult::kSuccess) return result;
        indent = depth();
      }
      scriptState_ = ScriptState::kOutside;
      classifier_ = ScriptClassifier{};
      return ParseResult::kSuccess;
    default:
      return MatchArguments(keyword, TokenClass::kCommand,
                            Find(TextOf(keyword), code, archive::kCommandTable), kCommandExpected);
  }
}

}  // namespace script
