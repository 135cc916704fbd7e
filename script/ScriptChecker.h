#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "script/StatementRecord.h"
#include "script/Token.h"

namespace script {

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
// and stay valid until the next AnalyseText, Tokenize or Reset. The
// syntax description must outlive the checker. Lookups are remembered from
// one Reset (AnalyseText resets) to the next, so the description must not
// be reloaded between a Reset and the last ParseStatement on that text; a
// reload between two analyses is fine.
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
  // past the tokens it took. Returns ParseResult::kSuccess, kErrorAtToken
  // (message() says what, the token is marked kErrorToken) or kOutOfTokens
  // (message() says what was expected). The outputs are the block depth
  // for the statement's line, the script state it belongs to and that
  // script's classifier.
  int ParseStatement(int& indent, int& stateOfStatement, ScriptClassifier& statementClassifier);

  // True when the token's text is in the command table or its code is a
  // block keyword.
  bool IsStatementStart(const Token& token);

  const std::vector<Token>& tokens() const { return tokens_; }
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
  // token's richTextPosition and the document returned by GetRichText().
  // `source` must be shorter than 2^31 characters.
  void AnalyseText(std::string_view source);

  // The rich-text document of the last analysis: header, one line per
  // statement, closing brace. Without tokens it is the header and "}".
  const std::string& GetRichText() const;

  // Copies the token list, the statement list and the error list. The
  // copied records' fragments still point into this checker's document.
  void CopyResults(std::vector<Token>& tokens, std::vector<StatementRecord>& statements,
                   std::vector<int>& errorStatements) const;

  const std::vector<StatementRecord>& statements() const { return statements_; }
  // Indices into statements() of every record whose result is not Success.
  const std::vector<int>& errorStatements() const { return errorStatements_; }

  // Remembers each lookup's answer for the rest of one analysis, so that a
  // word costs one scan of its table per analysis instead of one per use.
  // On by default; the answers are the same either way.
  void SetLookupCache(bool on) { cacheLookups_ = on; }

 private:
  enum class ValueType { kDecimal, kString, kAgent, kVariable };

  // Taking tokens.
  Token* Take(const char* messageIfNone);
  int Fail(Token& token, std::string_view message);

  // Expectations: each takes one token (and a word's arguments).
  static constexpr int kKeepClass = 0;
  // Takes one token that `accepts`; gives it `givenClass` unless that is
  // kKeepClass.
  int ExpectToken(bool (*accepts)(const Token&), int givenClass, const char* message);
  int ExpectDecimalConstant();
  int ExpectStringConstant();
  int ExpectByteString();
  int ExpectRelationalOperator();
  int ExpectLabel();
  int ExpectVariable();
  int ExpectDecimalRValue();
  int ExpectStringRValue();
  int ExpectAgentRValue();
  int ExpectAnyRValue(ValueType& type);
  int ExpectComparison();
  int ExpectCondition();

  // Tries `word` against each table in turn as a ValueWord; the first
  // match whose arguments match wins.
  int TryTables(Token& word, const int* tables, int count, const char* message, int* winner);
  int MatchArguments(Token& token, int tokenClass, const archive::SyntaxEntry* entry,
                     const char* message);

  // Blocks.
  // Takes `count` arguments with `expect`, then opens a block of `kind`;
  // refuses a block beyond kMaxDepth.
  int OpenAfter(Token& keyword, int kind, int (ScriptChecker::*expect)(), int count);
  int Close(Token& keyword, uint32_t word);
  // The message for the innermost open block when its closer is missing.
  const char* InnermostCloserExpected() const;

  // Lookups, through the cache when it is on.
  const archive::SyntaxEntry* Find(const Token& token, int table);

  // Colouring: appends the statement's line to the document.
  void RenderFragment(StatementRecord& record, int steppedOverLineBreak);

  const archive::SyntaxDescription& syntax_;

  std::vector<Token> tokens_;
  int cursor_ = 0;
  std::vector<int> blockStack_;  // open block kinds, innermost last
  int scriptState_ = ScriptState::kInstall;
  bool installSeen_ = false;
  bool removeSeen_ = false;
  ScriptClassifier classifier_;
  std::string message_;
  int argumentNesting_ = 0;  // MatchArguments calls in progress
  bool nestingExceeded_ = false;  // the current statement hit kMaxArgumentNesting

  std::vector<StatementRecord> statements_;
  std::vector<int> errorStatements_;
  std::string richText_;
  int position_ = 0;          // running position in the reformatted text

  bool cacheLookups_ = true;
  std::unordered_map<uint64_t, const archive::SyntaxEntry*> lookupCache_;  // (table, lower-case code)
};

}  // namespace script
