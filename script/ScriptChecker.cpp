#include "script/ScriptChecker.h"

#include <climits>

#include "archive/SyntaxVocabulary.h"
#include "script/CheckerMessages.h"
#include "script/Lexer.h"
#include "script/RichText.h"

namespace msg = checker_messages;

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
    case kScrpBlock: return msg::kEndmExpected;
    case kRepsBlock: return msg::kRepeExpected;
    case kSubrBlock: return msg::kRetnExpected;
    case kDoifBlock:
    case kElifBlock: return msg::kElifElseEndiExpected;
    case kElseBlock: return msg::kEndiExpected;
    case kLoopBlock: return msg::kUntlEverExpected;
    default: return msg::kNextExpected;
  }
}

// The message when `word` closes a block and none is open.
const char* NothingOpen(uint32_t word) {
  switch (word) {
    case C("endm"): return msg::kNoMatchingScrp;
    case C("repe"): return msg::kNoMatchingReps;
    case C("retn"): return msg::kNoMatchingSubr;
    case C("elif"):
    case C("else"): return msg::kNoMatchingDoifElif;
    case C("endi"): return msg::kNoMatchingDoifElifElse;
    case C("untl"):
    case C("ever"): return msg::kNoMatchingLoop;
    default: return msg::kNoMatchingEnum;
  }
}

// Reads the leading base-10 integer of a constant ("2.5" gives 2, "%10"
// gives 0), clamped to int.
int LeadingInteger(const std::string& text) {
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

// A label begins with an ASCII letter.
bool StartsWithLetter(const Token& token) {
  const char first = token.text.empty() ? '\0' : token.text[0];
  return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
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

ScriptChecker::ScriptChecker() : ScriptChecker(ProgramSyntaxDescription()) {}

ScriptChecker::ScriptChecker(const SyntaxDescription& syntax) : syntax_(syntax) { Reset(); }

void ScriptChecker::Reset() {
  tokens_.clear();
  statements_.clear();
  errorStatements_.clear();
  richText_.assign(rich_text::kHeader);
  richText_.append(rich_text::kEnd);
  blockStack_.clear();
  scriptState_ = ScriptState::Install;
  installSeen_ = false;
  removeSeen_ = false;
  classifier_ = ScriptClassifier{};
  cursor_ = 0;
  message_.clear();
  argumentNesting_ = 0;
  nestingExceeded_ = false;
  lookupCache_.clear();
}

void ScriptChecker::Tokenize(std::string_view source) { ::Tokenize(source, tokens_); }

const SyntaxEntry* ScriptChecker::Find(const Token& token, int table) {
  if (!cacheLookups_ || token.code == 0) return syntax_.Find(token.text, table);
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(table)) << 32) |
                       LowerCaseCode(token.code);
  auto [it, inserted] = lookupCache_.try_emplace(key, nullptr);
  if (inserted) it->second = syntax_.Find(token.text, table);
  return it->second;
}

bool ScriptChecker::IsStatementStart(const Token& token) {
  return Find(token, kCommandTable) != nullptr || IsKeyword(token.code);
}

// ---- Taking tokens ----

Token* ScriptChecker::Take(const char* messageIfNone) {
  if (cursor_ >= static_cast<int>(tokens_.size())) {
    message_ = messageIfNone;
    return nullptr;
  }
  return &tokens_[cursor_++];
}

int ScriptChecker::Fail(Token& token, std::string_view message) {
  message_ = message;
  token.tokenClass = TokenClass::ErrorToken;
  return ParseResult::ErrorAtToken;
}

int ScriptChecker::ExpectToken(bool (*accepts)(const Token&), int givenClass,
                               const char* message) {
  Token* t = Take(message);
  if (!t) return ParseResult::OutOfTokens;
  if (!accepts(*t)) return Fail(*t, message);
  if (givenClass != kKeepClass) t->tokenClass = givenClass;
  return ParseResult::Success;
}

int ScriptChecker::ExpectDecimalConstant() {
  return ExpectToken(IsNumber, TokenClass::Number, msg::kDecimalConstantExpected);
}

int ScriptChecker::ExpectStringConstant() {
  return ExpectToken(IsStringLiteral, kKeepClass, msg::kStringConstantExpected);
}

int ScriptChecker::ExpectByteString() {
  return ExpectToken(IsByteString, kKeepClass, msg::kByteStringExpected);
}

int ScriptChecker::ExpectRelationalOperator() {
  return ExpectToken(IsRelationalOperator, TokenClass::RelationalOperator,
                     msg::kRelationalOperatorExpected);
}

int ScriptChecker::ExpectLabel() {
  return ExpectToken(StartsWithLetter, TokenClass::Label, msg::kLabelExpected);
}

int ScriptChecker::TryTables(Token& word, const int* tables, int count, const char* message,
                             int* winner) {
  if (word.code == 0) return Fail(word, message);
  int result = ParseResult::ErrorAtToken;
  for (int i = 0; i < count; ++i) {
    result = MatchArguments(word, TokenClass::ValueWord, Find(word, tables[i]), message);
    // Past the nesting limit no other reading can succeed: its message stands.
    if (nestingExceeded_) return result;
    if (result == ParseResult::Success) {
      if (winner) *winner = i;
      return result;
    }
  }
  return result;
}

int ScriptChecker::ExpectVariable() {
  Token* t = Take(msg::kVariableExpected);
  if (!t) return ParseResult::OutOfTokens;
  static constexpr int kTables[] = {kVariableTable};
  return TryTables(*t, kTables, 1, msg::kVariableExpected, nullptr);
}

int ScriptChecker::ExpectDecimalRValue() {
  Token* t = Take(msg::kDecimalRValueExpected);
  if (!t) return ParseResult::OutOfTokens;
  if (IsNumber(*t)) {
    t->tokenClass = TokenClass::Number;
    return ParseResult::Success;
  }
  static constexpr int kTables[] = {kVariableTable, kFloatTable, kIntegerTable};
  return TryTables(*t, kTables, 3, msg::kDecimalRValueExpected, nullptr);
}

int ScriptChecker::ExpectStringRValue() {
  Token* t = Take(msg::kStringRValueExpected);
  if (!t) return ParseResult::OutOfTokens;
  if (IsStringLiteral(*t)) return ParseResult::Success;
  static constexpr int kTables[] = {kVariableTable, kStringTable};
  return TryTables(*t, kTables, 2, msg::kStringRValueExpected, nullptr);
}

int ScriptChecker::ExpectAgentRValue() {
  Token* t = Take(msg::kAgentRValueExpected);
  if (!t) return ParseResult::OutOfTokens;
  static constexpr int kTables[] = {kAgentTable, kVariableTable};
  return TryTables(*t, kTables, 2, msg::kAgentRValueExpected, nullptr);
}

int ScriptChecker::ExpectAnyRValue(ValueType& type) {
  Token* t = Take(msg::kRValueExpected);
  if (!t) return ParseResult::OutOfTokens;
  if (IsNumber(*t)) {
    t->tokenClass = TokenClass::Number;
    type = ValueType::Decimal;
    return ParseResult::Success;
  }
  if (IsStringLiteral(*t)) {
    type = ValueType::String;
    return ParseResult::Success;
  }
  static constexpr int kTables[] = {kFloatTable, kIntegerTable, kStringTable, kAgentTable,
                                    kVariableTable};
  static constexpr ValueType kTypes[] = {ValueType::Decimal, ValueType::Decimal,
                                         ValueType::String, ValueType::Agent,
                                         ValueType::Variable};
  int winner = 0;
  const int result = TryTables(*t, kTables, 5, msg::kRValueExpected, &winner);
  if (result == ParseResult::Success) type = kTypes[winner];
  return result;
}

int ScriptChecker::ExpectComparison() {
  ValueType type = ValueType::Decimal;
  int result = ExpectAnyRValue(type);
  if (result != ParseResult::Success) return result;
  result = ExpectRelationalOperator();
  if (result != ParseResult::Success) return result;
  switch (type) {
    case ValueType::Decimal: return ExpectDecimalRValue();
    case ValueType::String: return ExpectStringRValue();
    case ValueType::Agent: return ExpectAgentRValue();
    case ValueType::Variable: return ExpectAnyRValue(type);
  }
  return ParseResult::Success;
}

int ScriptChecker::ExpectCondition() {
  while (true) {
    const int result = ExpectComparison();
    if (result != ParseResult::Success) return result;
    if (cursor_ >= static_cast<int>(tokens_.size())) return ParseResult::Success;
    Token& next = tokens_[cursor_++];
    if (IsLogicalOperator(next)) {
      next.tokenClass = TokenClass::LogicalOperator;
      continue;
    }
    if (IsLineBreak(next) || IsStatementStart(next)) {
      --cursor_;
      return ParseResult::Success;
    }
    return Fail(next, msg::kLogicalOperatorExpected);
  }
}

int ScriptChecker::MatchArguments(Token& token, int tokenClass, const SyntaxEntry* entry,
                                  const char* message) {
  if (!entry) return Fail(token, message);
  token.tokenClass = tokenClass;
  // Arguments may be words with arguments of their own; bound how deep
  // that goes so that no text can exhaust the stack.
  if (argumentNesting_ == 0) nestingExceeded_ = false;
  if (argumentNesting_ >= kMaxArgumentNesting) {
    nestingExceeded_ = true;
    return Fail(token, msg::kArgumentsTooDeep);
  }
  struct Nesting {
    int& n;
    explicit Nesting(int& count) : n(count) { ++n; }
    ~Nesting() { --n; }
  } nesting(argumentNesting_);

  const std::string* types = &entry->argumentTypes;
  for (size_t i = 0; i < types->size(); ++i) {
    int result = ParseResult::Success;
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
          return ParseResult::OutOfTokens;
        }
        Token& word = tokens_[cursor_++];
        const SyntaxEntry* found = syntax_.FindInSubtable(word.text, *entry);
        if (!found) {
          --cursor_;
          message_ = message;
          return ParseResult::ErrorAtToken;
        }
        word.tokenClass = TokenClass::Command;
        entry = found;
        types = &entry->argumentTypes;
        i = static_cast<size_t>(-1);  // start again with the found word's letters
        continue;
      }
      default: break;  // takes nothing
    }
    if (result != ParseResult::Success) return result;
  }
  return ParseResult::Success;
}

// ---- Blocks ----

int ScriptChecker::OpenAfter(Token& keyword, int kind, int (ScriptChecker::*expect)(),
                             int count) {
  // Refused before its arguments are read, so that the error is the
  // keyword's and the arguments are painted as the rest of its line.
  if (depth() >= kMaxDepth) return Fail(keyword, msg::kBlocksTooDeep);
  for (int i = 0; i < count; ++i) {
    const int result = (this->*expect)();
    if (result != ParseResult::Success) return result;
  }
  blockStack_.push_back(kind);
  return ParseResult::Success;
}

const char* ScriptChecker::InnermostCloserExpected() const {
  return CloserExpected(blockStack_.back());
}

int ScriptChecker::Close(Token& keyword, uint32_t word) {
  if (blockStack_.empty()) return Fail(keyword, NothingOpen(word));
  if (!Accepts(blockStack_.back(), word)) return Fail(keyword, CloserExpected(blockStack_.back()));
  blockStack_.pop_back();
  return ParseResult::Success;
}

// ---- Statements ----

int ScriptChecker::ParseStatement(int& indent, int& stateOfStatement,
                                  ScriptClassifier& statementClassifier) {
  indent = depth();
  stateOfStatement = scriptState_;
  statementClassifier = classifier_;

  Token* first = Take(msg::kCommandExpected);
  if (!first) return ParseResult::OutOfTokens;
  if (IsLineBreak(*first) || first->tokenClass == TokenClass::Comment) {
    indent = 0;
    return ParseResult::Success;
  }
  if (first->code == 0) {
    return Fail(*first, scriptState_ == ScriptState::Outside ? msg::kNotInsideScript
                                                              : msg::kCommandExpected);
  }
  Token& keyword = *first;
  keyword.tokenClass = TokenClass::Command;
  const uint32_t code = keyword.code;
  int result = ParseResult::Success;

  // Scripts.
  if (code == C("iscr") || code == C("rscr")) {
    const bool install = code == C("iscr");
    if (depth() > 0) return Fail(keyword, msg::kCannotBeNested);
    bool& seen = install ? installSeen_ : removeSeen_;
    if (seen) return Fail(keyword, install ? msg::kOneInstallScript : msg::kOneRemoveScript);
    seen = true;
    scriptState_ = install ? ScriptState::Install : ScriptState::Remove;
    stateOfStatement = scriptState_;
    classifier_ = ScriptClassifier{};
    statementClassifier = classifier_;
    return ParseResult::Success;
  }
  if (code == C("scrp")) {
    int numbers[4];
    for (int& number : numbers) {
      result = ExpectDecimalConstant();
      if (result != ParseResult::Success) return result;
      number = LeadingInteger(tokens_[cursor_ - 1].text);
    }
    if (depth() > 0) {
      cursor_ -= 4;
      return Fail(keyword, msg::kCannotBeNested);
    }
    scriptState_ = ScriptState::Event;
    stateOfStatement = scriptState_;
    classifier_ = ScriptClassifier{numbers[0], numbers[1], numbers[2], numbers[3]};
    statementClassifier = classifier_;
    blockStack_.push_back(kScrpBlock);
    return ParseResult::Success;
  }
  if (scriptState_ == ScriptState::Outside) return Fail(keyword, msg::kNotInsideScript);

  switch (code) {
    case C("doif"):
      return OpenAfter(keyword, kDoifBlock, &ScriptChecker::ExpectCondition, 1);
    case C("elif"):
      result = ExpectCondition();
      if (result != ParseResult::Success) return result;
      result = Close(keyword, code);
      if (result != ParseResult::Success) return result;
      indent = depth();
      return OpenAfter(keyword, kElifBlock, nullptr, 0);
    case C("else"):
      result = Close(keyword, code);
      if (result != ParseResult::Success) return result;
      indent = depth();
      return OpenAfter(keyword, kElseBlock, nullptr, 0);
    case C("untl"):
      result = ExpectCondition();
      if (result != ParseResult::Success) return result;
      [[fallthrough]];
    case C("endi"):
    case C("repe"):
    case C("retn"):
    case C("next"):
    case C("ever"):
      result = Close(keyword, code);
      if (result != ParseResult::Success) return result;
      indent = depth();
      return ParseResult::Success;
    case C("loop"):
      return OpenAfter(keyword, kLoopBlock, nullptr, 0);
    case C("reps"):
      return OpenAfter(keyword, kRepsBlock, &ScriptChecker::ExpectDecimalRValue, 1);
    case C("subr"):
      return OpenAfter(keyword, kSubrBlock, &ScriptChecker::ExpectLabel, 1);
    case C("enum"):
    case C("etch"):
    case C("esee"):
    case C("epas"):
      return OpenAfter(keyword, kEnumBlock, &ScriptChecker::ExpectDecimalRValue, 3);
    case C("econ"):
      return OpenAfter(keyword, kEnumBlock, &ScriptChecker::ExpectAgentRValue, 1);
    case C("endm"):
      if (depth() == 0 &&
          (scriptState_ == ScriptState::Install || scriptState_ == ScriptState::Remove)) {
        stateOfStatement = scriptState_;
        statementClassifier = ScriptClassifier{};
      } else {
        result = Close(keyword, code);
        if (result != ParseResult::Success) return result;
        indent = depth();
      }
      scriptState_ = ScriptState::Outside;
      classifier_ = ScriptClassifier{};
      return ParseResult::Success;
    default:
      return MatchArguments(keyword, TokenClass::Command, Find(keyword, kCommandTable),
                            msg::kCommandExpected);
  }
}
