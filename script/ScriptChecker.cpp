#include "script/ScriptChecker.h"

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

ScriptChecker::ScriptChecker() : ScriptChecker(archive::ProgramSyntaxDescription()) {}

ScriptChecker::ScriptChecker(const archive::SyntaxDescription& syntax) : syntax_(syntax) { Reset(); }

void ScriptChecker::Reset() {
  tokens_.clear();
  statements_.clear();
  errorStatements_.clear();
  richText_.assign(kRtfHeader);
  richText_.append(kRtfEnd);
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

void ScriptChecker::Tokenize(std::string_view source) { script::Tokenize(source, tokens_); }

const archive::SyntaxEntry* ScriptChecker::Find(const Token& token, int table) {
  if (!cacheLookups_ || token.code == 0) return syntax_.Find(token.text, table);
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(table)) << 32) |
                       LowerCaseCode(token.code);
  auto [it, inserted] = lookupCache_.try_emplace(key, nullptr);
  if (inserted) it->second = syntax_.Find(token.text, table);
  return it->second;
}

bool ScriptChecker::IsStatementStart(const Token& token) {
  return Find(token, archive::kCommandTable) != nullptr || IsKeyword(token.code);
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
  token.tokenClass = TokenClass::kErrorToken;
  return ParseResult::kErrorAtToken;
}

int ScriptChecker::ExpectToken(bool (*accepts)(const Token&), int givenClass,
                               const char* message) {
  Token* t = Take(message);
  if (!t) return ParseResult::kOutOfTokens;
  if (!accepts(*t)) return Fail(*t, message);
  if (givenClass != kKeepClass) t->tokenClass = givenClass;
  return ParseResult::kSuccess;
}

int ScriptChecker::ExpectDecimalConstant() {
  return ExpectToken(IsNumber, TokenClass::kNumber, kDecimalConstantExpected);
}

int ScriptChecker::ExpectStringConstant() {
  return ExpectToken(IsStringLiteral, kKeepClass, kStringConstantExpected);
}

int ScriptChecker::ExpectByteString() {
  return ExpectToken(IsByteString, kKeepClass, kByteStringExpected);
}

int ScriptChecker::ExpectRelationalOperator() {
  return ExpectToken(IsRelationalOperator, TokenClass::kRelationalOperator,
                     kRelationalOperatorExpected);
}

int ScriptChecker::ExpectLabel() {
  return ExpectToken(StartsWithLetter, TokenClass::kLabel, kLabelExpected);
}

int ScriptChecker::TryTables(Token& word, const int* tables, int count, const char* message,
                             int* winner) {
  if (word.code == 0) return Fail(word, message);
  int result = ParseResult::kErrorAtToken;
  for (int i = 0; i < count; ++i) {
    result = MatchArguments(word, TokenClass::kValueWord, Find(word, tables[i]), message);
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
  Token* t = Take(kVariableExpected);
  if (!t) return ParseResult::kOutOfTokens;
  static constexpr int kTables[] = {archive::kVariableTable};
  return TryTables(*t, kTables, 1, kVariableExpected, nullptr);
}

int ScriptChecker::ExpectDecimalRValue() {
  Token* t = Take(kDecimalRValueExpected);
  if (!t) return ParseResult::kOutOfTokens;
  if (IsNumber(*t)) {
    t->tokenClass = TokenClass::kNumber;
    return ParseResult::kSuccess;
  }
  static constexpr int kTables[] = {archive::kVariableTable, archive::kFloatTable, archive::kIntegerTable};
  return TryTables(*t, kTables, 3, kDecimalRValueExpected, nullptr);
}

int ScriptChecker::ExpectStringRValue() {
  Token* t = Take(kStringRValueExpected);
  if (!t) return ParseResult::kOutOfTokens;
  if (IsStringLiteral(*t)) return ParseResult::kSuccess;
  static constexpr int kTables[] = {archive::kVariableTable, archive::kStringTable};
  return TryTables(*t, kTables, 2, kStringRValueExpected, nullptr);
}

int ScriptChecker::ExpectAgentRValue() {
  Token* t = Take(kAgentRValueExpected);
  if (!t) return ParseResult::kOutOfTokens;
  static constexpr int kTables[] = {archive::kAgentTable, archive::kVariableTable};
  return TryTables(*t, kTables, 2, kAgentRValueExpected, nullptr);
}

int ScriptChecker::ExpectAnyRValue(ValueType& type) {
  Token* t = Take(kRValueExpected);
  if (!t) return ParseResult::kOutOfTokens;
  if (IsNumber(*t)) {
    t->tokenClass = TokenClass::kNumber;
    type = ValueType::kDecimal;
    return ParseResult::kSuccess;
  }
  if (IsStringLiteral(*t)) {
    type = ValueType::kString;
    return ParseResult::kSuccess;
  }
  static constexpr int kTables[] = {archive::kFloatTable, archive::kIntegerTable, archive::kStringTable, archive::kAgentTable,
                                    archive::kVariableTable};
  static constexpr ValueType kTypes[] = {ValueType::kDecimal, ValueType::kDecimal,
                                         ValueType::kString, ValueType::kAgent,
                                         ValueType::kVariable};
  int winner = 0;
  const int result = TryTables(*t, kTables, 5, kRValueExpected, &winner);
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
    Token& next = tokens_[cursor_++];
    if (IsLogicalOperator(next)) {
      next.tokenClass = TokenClass::kLogicalOperator;
      continue;
    }
    if (IsLineBreak(next) || IsStatementStart(next)) {
      --cursor_;
      return ParseResult::kSuccess;
    }
    return Fail(next, kLogicalOperatorExpected);
  }
}

int ScriptChecker::MatchArguments(Token& token, int tokenClass, const archive::SyntaxEntry* entry,
                                  const char* message) {
  if (!entry) return Fail(token, message);
  token.tokenClass = tokenClass;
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
          return ParseResult::kOutOfTokens;
        }
        Token& word = tokens_[cursor_++];
        const archive::SyntaxEntry* found = syntax_.FindInSubtable(word.text, *entry);
        if (!found) {
          --cursor_;
          message_ = message;
          return ParseResult::kErrorAtToken;
        }
        word.tokenClass = TokenClass::kCommand;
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

int ScriptChecker::OpenAfter(Token& keyword, int kind, int (ScriptChecker::*expect)(),
                             int count) {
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

const char* ScriptChecker::InnermostCloserExpected() const {
  return CloserExpected(blockStack_.back());
}

int ScriptChecker::Close(Token& keyword, uint32_t word) {
  if (blockStack_.empty()) return Fail(keyword, NothingOpen(word));
  if (!Accepts(blockStack_.back(), word)) return Fail(keyword, CloserExpected(blockStack_.back()));
  blockStack_.pop_back();
  return ParseResult::kSuccess;
}

// ---- Statements ----

int ScriptChecker::ParseStatement(int& indent, int& stateOfStatement,
                                  ScriptClassifier& statementClassifier) {
  indent = depth();
  stateOfStatement = scriptState_;
  statementClassifier = classifier_;

  Token* first = Take(kCommandExpected);
  if (!first) return ParseResult::kOutOfTokens;
  if (IsLineBreak(*first) || first->tokenClass == TokenClass::kComment) {
    indent = 0;
    return ParseResult::kSuccess;
  }
  if (first->code == 0) {
    return Fail(*first, scriptState_ == ScriptState::kOutside ? kNotInsideScript
                                                              : kCommandExpected);
  }
  Token& keyword = *first;
  keyword.tokenClass = TokenClass::kCommand;
  const uint32_t code = keyword.code;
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
      number = LeadingInteger(tokens_[cursor_ - 1].text);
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
    case C("doif"):
      return OpenAfter(keyword, kDoifBlock, &ScriptChecker::ExpectCondition, 1);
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
          (scriptState_ == ScriptState::kInstall || scriptState_ == ScriptState::kRemove)) {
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
      return MatchArguments(keyword, TokenClass::kCommand, Find(keyword, archive::kCommandTable),
                            kCommandExpected);
  }
}

}  // namespace script
