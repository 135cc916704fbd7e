#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "script/ChunkedArray.h"
#include "script/GrowingText.h"
#include "script/RisingRecords.h"
#include "script/ScriptGrammar.h"
#include "script/StatementRecord.h"
#include "script/Token.h"

namespace script {

class ScriptChecker;

// A read-only list of `Record`s that the checker keeps in a compact form
// and makes whole on each access: `list[i]`, `size()`, range-for.
template <typename Record>
class CheckerResultList {
 public:
  using value_type = Record;
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Record;
    iterator(const CheckerResultList* list, std::size_t index) : list_(list), index_(index) {}
    Record operator*() const { return (*list_)[index_]; }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    const CheckerResultList* list_;
    std::size_t index_;
  };

  CheckerResultList(const ScriptChecker& checker, std::size_t size) : checker_(&checker), size_(size) {}
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Record operator[](std::size_t index) const;
  Record back() const { return (*this)[size_ - 1]; }
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size_); }

 private:
  const ScriptChecker* checker_;
  std::size_t size_;
  // The error list's last index read and its statement, where the next
  // read in order starts looking.
  mutable std::size_t lastIndex_ = static_cast<std::size_t>(-1);
  mutable int lastStatement_ = 0;
};

using TokenList = CheckerResultList<Token>;
using StatementList = CheckerResultList<StatementRecord>;

// The indices of the statements in error: the checker keeps only every
// 64th and finds the others from the statements' results; reading the list
// in order costs one look at each statement on the way. A list remembers
// where it read last, so one list is not to be shared between threads.
using ErrorStatementList = CheckerResultList<int>;

// Checks VESK source statement by statement against a syntax description
// and colours it as rich text.
//
// The checker never runs anything: it decides from the description's
// tables whether each statement is a known command with arguments of the
// right kinds, tracks blocks ("doif" ... "endi" and the others) and
// scripts ("scrp" ... "endm", "iscr", "rscr"), and reclassifies the tokens
// it takes (Token.h), which is what the colouring paints.
//
// Results (tokens, statements, error list, rich text) belong to the checker
// and stay valid until the next AnalyseText, Tokenize or Reset. The checker
// keeps its own copy of the text and a few bytes per token and statement;
// tokens() and statements() make each record whole when it is read. The
// syntax description must outlive the checker. Lookups are remembered from
// one Reset (AnalyseText resets) to the next, so the description must not
// be reloaded between a Reset and the last ParseStatement on that text; a
// reload between two analyses is fine.
//
// Not thread-safe (its lookup cache changes on every check): one thread uses
// a checker at a time; checkers on several threads may share one description.
class ScriptChecker {
 public:
  // Most blocks open at once; a deeper opener is refused.
  static constexpr int kMaxDepth = 99;
  // Most words-with-arguments nested inside one another's arguments.
  static constexpr int kMaxArgumentNesting = 200;

  // Checks against the program-wide syntax description.
  ScriptChecker();
  // Checks against `syntax`, which must outlive the checker.
  explicit ScriptChecker(const archive::SyntaxDescription& syntax);

  ScriptChecker(const ScriptChecker&) = delete;
  ScriptChecker& operator=(const ScriptChecker&) = delete;

  // ---- Statement checking ----

  // Empties tokens and results; depth 0, script state Install, no
  // install or remove script seen, classifier all -1, cursor 0, message
  // empty.
  void Reset();

  // Appends the tokens of `source` to tokens() (see Lexer.h).
  void Tokenize(std::string_view source);

  // Checks the statement that starts at the cursor and moves the cursor
  // past the tokens it took. Returns ParseResult::kSuccess, ErrorAtToken
  // (message() says what, the token is marked ErrorToken) or OutOfTokens
  // (message() says what was expected). The outputs are the block depth
  // for the statement's line, the script state it belongs to and that
  // script's classifier.
  int ParseStatement(int& indent, int& stateOfStatement, ScriptClassifier& statementClassifier);

  // True when the token's text is in the command table or its code is a
  // block keyword.
  bool IsStatementStart(const Token& token);

  TokenList tokens() const { return TokenList(*this, tokens_.size()); }
  int cursor() const { return cursor_; }
  int depth() const { return static_cast<int>(blockStack_.size()); }
  int scriptState() const { return scriptState_; }
  const ScriptClassifier& classifier() const { return classifier_; }
  // The text of the last failure.
  const std::string& message() const { return message_; }

  // ---- Analysis and colouring ----

  // Releases earlier results, resets, tokenizes `source` and checks it
  // statement by statement to its end: fills statements() (one record
  // per statement, then one per block left open), errorStatements(), each
  // token's richTextPosition and the document returned by GetRichText()
  // (unless SetRichText(false)).
  // `source` must be shorter than 2^31 characters.
  void AnalyseText(std::string_view source);

  // The rich-text document of the last analysis: header, one line per
  // statement, closing brace. Without tokens it is the header and "}".
  const std::string& GetRichText() const;

  // Copies the token list, the statement list and the error list. The
  // copied records' fragments still point into this checker's document.
  void CopyResults(std::vector<Token>& tokens, std::vector<StatementRecord>& statements,
                   std::vector<int>& errorStatements) const;
  // errorStatements() as a vector.
  std::vector<int> ErrorStatementsCopy() const;

  StatementList statements() const { return StatementList(*this, statements_.size() + openAtEnd_); }
  // Indices into statements() of every record whose result is not Success,
  // in order. (Kept in chunks, not a vector: a text of nothing but errors
  // would otherwise double a vector of them as it grows.)
  ErrorStatementList errorStatements() const {
    return ErrorStatementList(*this, static_cast<std::size_t>(ordinaryErrors_ + openAtEnd_));
  }

  // Remembers each lookup's answer for the rest of one analysis, so that a
  // word costs one scan of its table per analysis instead of one per use.
  // On by default; the answers are the same either way.
  void SetLookupCache(bool on) { cacheLookups_ = on; }

  // Whether AnalyseText writes the rich-text document. On by default. Off,
  // GetRichText() gives the empty document (the header and "}") and every
  // statement record's fragment is empty; every other result (tokens with
  // their richTextPosition, records, messages) is the same either way. For
  // callers that never show the document (veskcheck's check and format
  // modes, the language server): the document is most of what a fresh
  // checker's results take. Applies from the next AnalyseText on.
  void SetRichText(bool on) { writeRichText_ = on; }

 private:
  friend class CheckerResultList<Token>;
  friend class CheckerResultList<StatementRecord>;
  friend class CheckerResultList<int>;

  enum class ValueType { kDecimal, kString, kAgent, kVariable };

  // A token is where it starts in text_ (a RisingRecords number: two bytes
  // past its group's first token) and one byte: its length when under 15
  // (else 15, and the lexer finds its end again) in the low four bits and
  // its class in the high four. Three bytes in all. A token is a line break
  // when it starts with CR; a word's code comes from its text.
  static constexpr int kLongToken = 15;

  // What a statement keeps besides its two numbers.
  struct StatementBits {
    std::int8_t indent = 0;
    std::uint8_t flags = 0;    // result (2 bits), script state (2 bits), stepped over
    std::uint8_t message = 0;  // CheckerMessage of an error
  };

  // One statement of an analysis. Stored in seven bytes (StatementStore):
  // its first token and the running position at its start as RisingRecords
  // numbers, and its bits. Its last token comes from the next statement's
  // first; its rich-text fragment ends where the next begins. An error's
  // message is its head's code; the ending comes from the tokens
  // (ErrorMessage).
  class CompactStatement {
   public:
    CompactStatement() = default;
    CompactStatement(std::uint32_t firstToken, std::uint32_t position, StatementBits bits)
        : firstToken_(firstToken), position_(position), bits_(bits) {}
    std::uint32_t FirstToken() const { return firstToken_; }
    void SetFirstToken(std::uint32_t token) { firstToken_ = token; }
    // The running position at its start.
    std::uint32_t Position() const { return position_; }
    void SetPosition(std::uint32_t position) { position_ = position; }
    int Indent() const { return bits_.indent; }
    void SetIndent(int indent) { bits_.indent = static_cast<std::int8_t>(indent); }
    int Result() const { return ResultOf(bits_); }
    int ScriptStateOf() const { return 1 << ((bits_.flags >> 2) & 3); }
    // The line break after its last token is its.
    bool SteppedOver() const { return (bits_.flags & 16) != 0; }
    void SetFlags(int result, int scriptState, bool steppedOver) {
      const int r = result == ParseResult::kSuccess ? 0 : result == ParseResult::kOutOfTokens ? 1 : 2;
      const int state = scriptState == 2 ? 1 : scriptState == 4 ? 2 : scriptState == 8 ? 3 : 0;
      bits_.flags = static_cast<std::uint8_t>(r | (state << 2) | (steppedOver ? 16 : 0));
    }
    CheckerMessage Message() const { return static_cast<CheckerMessage>(bits_.message); }
    void SetMessage(CheckerMessage message) { bits_.message = static_cast<std::uint8_t>(message); }
    const StatementBits& Bits() const { return bits_; }

    static int ResultOf(const StatementBits& bits) { return kResults[bits.flags & 3]; }

   private:
    static constexpr int kResults[] = {ParseResult::kSuccess, ParseResult::kOutOfTokens, ParseResult::kErrorAtToken,
                                       ParseResult::kErrorAtToken};
    std::uint32_t firstToken_ = 0;
    std::uint32_t position_ = 0;
    StatementBits bits_;
  };

  // The statements of an analysis, each made whole when read.
  class StatementStore {
   public:
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    CompactStatement operator[](std::size_t index) const {
      return CompactStatement(records_.Number(index, 0), records_.Number(index, 1), records_.extra(index));
    }
    std::uint32_t FirstToken(std::size_t index) const { return records_.Number(index, 0); }
    std::uint32_t Position(std::size_t index) const { return records_.Number(index, 1); }
    bool SteppedOver(std::size_t index) const { return (records_.extra(index).flags & 16) != 0; }
    bool IsError(std::size_t index) const {
      return CompactStatement::ResultOf(records_.extra(index)) != ParseResult::kSuccess;
    }
    void push_back(const CompactStatement& statement) {
      records_.push_back({statement.FirstToken(), statement.Position()}, statement.Bits());
    }
    void clear() { records_.clear(); }
    void ShrinkToFit() { records_.ShrinkToFit(); }

   private:
    RisingRecords<2, StatementBits> records_;
  };

  // The text given to one Tokenize: tokens from firstToken on lie in
  // text_[begin, end).
  struct TextPart {
    int firstToken = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
  };

  // Tokens, by index.
  std::size_t OffsetOf(int index) const {
    return tokens_.Number(static_cast<std::size_t>(index), 0);
  }
  const TextPart& PartOf(int index) const;
  int LengthOf(int index) const { return static_cast<int>(TextOf(index).size()); }
  // A long token's length, found again by the lexer.
  int LongLength(int index, std::size_t offset) const;
  std::string_view TextOf(int index) const {
    int tokenClass;
    return TextOf(index, tokenClass);
  }
  // The token's text and its class, from one look at its record.
  std::string_view TextOf(int index, int& tokenClass) const {
    unsigned char packed;
    const std::size_t offset = tokens_.Number(static_cast<std::size_t>(index), 0, packed);
    tokenClass = ClassIn(packed);
    if (text_[offset] == '\r') return "\r\n";
    const int length = packed & 0x0F;
    return std::string_view(
        text_.data() + offset,
        static_cast<std::size_t>(length < kLongToken ? length : LongLength(index, offset)));
  }
  uint32_t CodeOf(int index) const;
  bool IsLineBreakAt(int index) const { return text_[OffsetOf(index)] == '\r'; }
  int ClassOf(int index) const { return ClassIn(tokens_.extra(static_cast<std::size_t>(index))); }
  static int ClassIn(unsigned char packed) {
    const int stored = packed >> 4;
    return stored == 0 ? TokenClass::kUnclassified : stored;
  }
  // The class as the high four bits of a token's byte keep it.
  static int StoredClass(int tokenClass) { return tokenClass == TokenClass::kUnclassified ? 0 : tokenClass; }
  void SetClass(int index, int tokenClass) {
    unsigned char& packed = tokens_.extra(static_cast<std::size_t>(index));
    packed = static_cast<unsigned char>((packed & 0x0F) | (StoredClass(tokenClass) << 4));
  }
  int RichTextPositionOf(int index) const;
  // The whole token; its rich-text position only when `withPosition`.
  Token MakeToken(int index, bool withPosition = true) const;

  // Statements, by index.
  int LastTokenOf(int statement) const;
  int EndPositionOf(int statement) const;
  StatementRecord MakeStatement(int statement) const;

  // Taking tokens: the index taken, or -1 when none is left.
  int Take(const char* messageIfNone);
  int Fail(int index, const char* message);

  // Expectations: each takes one token (and a word's arguments).
  static constexpr int kKeepClass = 0;
  // Takes one token that `accepts`; gives it `givenClass` unless that is
  // kKeepClass.
  int ExpectToken(bool (ScriptChecker::*accepts)(int) const, int givenClass, const char* message);
  bool IsNumberAt(int index) const { return IsNumber(TextOf(index)); }
  bool IsStringLiteralAt(int index) const { return ClassOf(index) == TokenClass::kStringLiteral; }
  bool IsByteStringAt(int index) const { return ClassOf(index) == TokenClass::kByteString; }
  bool IsRelationalOperatorAt(int index) const { return IsRelationalOperator(TextOf(index)); }
  bool StartsWithLetterAt(int index) const;
  int ExpectDecimalConstant();
  int ExpectStringConstant();
  int ExpectByteString();
  int ExpectRelationalOperator();
  int ExpectLabel();
  // A value of the type `letter` (v, i, f, d, s, a) as ScriptGrammar.h's
  // rule says: a number or string where it fits, else a word of its tables.
  int ExpectValue(char letter);
  // One argument of type `letter`; '*' and letters that take nothing
  // take nothing here.
  int ExpectArgument(char letter);
  int ExpectDecimalRValue();
  int ExpectStringRValue();
  int ExpectAgentRValue();
  int ExpectAnyRValue(ValueType& type);
  int ExpectComparison();
  int ExpectCondition();

  // Tries `word` against each table in turn as a ValueWord; the first
  // match whose arguments match wins.
  int TryTables(int word, const int* tables, int count, const char* message, int* winner);
  int MatchArguments(int token, int tokenClass, const archive::SyntaxEntry* entry, const char* message);

  // Blocks.
  // Takes an argument of each of `letters` in turn.
  int ReadArguments(const char* letters);
  // Takes the arguments of `letters`, then opens a block of `kind`;
  // refuses a block beyond kMaxDepth.
  int Open(int keyword, int kind, const char* letters);
  // Closes the innermost block with the keyword of `rule`.
  int Close(int keyword, const KeywordRule& rule);
  // The message for the innermost open block when its closer is missing.
  const char* InnermostCloserExpected() const;

  // Lookups, through the cache when it is on.
  const archive::SyntaxEntry* Find(std::string_view text, uint32_t code, int table);
  bool IsStatementStartAt(int index);

  // Colouring: the length of the statement's line in the document and the
  // running position after it; then the line itself. `first` and `result`
  // are the statement's.
  std::size_t MeasureFragment(const CompactStatement& statement, int lastToken, int& position) const;
  void RenderFragment(const CompactStatement& statement, int lastToken);

  const archive::SyntaxDescription& syntax_;

  GrowingText text_;             // every text tokenized since the last Reset
  std::vector<TextPart> parts_;  // one per Tokenize since the last Reset
  RisingRecords<1, unsigned char> tokens_;  // offset in text_; length and class
  int cursor_ = 0;
  std::vector<int> blockStack_;  // open block kinds, innermost last
  int scriptState_ = ScriptState::kInstall;
  bool installSeen_ = false;
  bool removeSeen_ = false;
  ScriptClassifier classifier_;
  std::string message_;
  const char* messageHead_ = "";  // message_ before its "got" ending: a text of static lifetime
  int argumentNesting_ = 0;       // MatchArguments calls in progress
  bool nestingExceeded_ = false;  // the current statement hit kMaxArgumentNesting

  bool analysed_ = false;                                      // the tokens belong to a whole analysis
  StatementStore statements_;                                  // the ordinary records
  ChunkedArray<std::uint32_t, 12> fragmentStarts_;             // offset of each one's line in richText_
  int openAtEnd_ = 0;                                          // end-of-text records after them
  std::vector<CheckerMessage> openMessages_;                   // theirs, in order
  std::vector<std::pair<int, ScriptClassifier>> classifiers_;  // from which record on
  // Every 64th statement in error (the 0th, the 64th, ...): the others are
  // found from the statements' results (ErrorStatementAt).
  static constexpr int kErrorSampleSpacing = 64;
  std::vector<std::uint32_t> errorSamples_;
  int ordinaryErrors_ = 0;  // ordinary records in error
  // The statement of error `index`; starts looking at `fromStatement`, the
  // statement of error `fromIndex`, when that is in the same sample and not
  // past it.
  int ErrorStatementAt(std::size_t index, std::size_t fromIndex, int fromStatement) const;
  // The message of a record in error: its head, then the ending the
  // colouring gave it (the line end or the text's end it met, or the token
  // it stopped at, before the rest of the line it painted).
  std::string ErrorMessage(int statement) const;
  int endPosition_ = 0;                     // running position after the last statement
  std::string richText_;

  bool cacheLookups_ = true;
  bool writeRichText_ = true;     // AnalyseText writes the document
  bool documentWritten_ = false;  // richText_ holds the last analysis's document
  std::unordered_map<uint64_t, const archive::SyntaxEntry*> lookupCache_;  // (table, lower-case code)
};

template <>
Token CheckerResultList<Token>::operator[](std::size_t index) const;
template <>
StatementRecord CheckerResultList<StatementRecord>::operator[](std::size_t index) const;
template <>
int CheckerResultList<int>::operator[](std::size_t index) const;

}  // namespace script
