/*
 * Compiles a script's text into a flat list of statements with resolved jump targets. Compile
 * tokenizes the text, then one Compiler pass walks the tokens, emitting one statement per command
 * and parsing its arguments as expression trees. Open blocks sit on a stack that records each
 * opener's statement index, so closers can patch jumps both forward and back. Any error is thrown
 * as CompileError and becomes Compile's error text.
 */
#include "enginesim/Compiler.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "enginesim/Lexer.h"
#include "enginesim/SimTexts.h"
#include "enginesim/Words.h"

namespace enginesim {

namespace {

// Thrown inside the compiler only; Compile turns it into its error text.
struct CompileError {
  std::string text;
};

[[noreturn]] void Fail(std::string text) { throw CompileError{std::move(text)}; }

std::string Lower(std::string_view word) {
  std::string r(word);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// A word is numeric when a digit follows an optional sign and an optional point, or when it starts
// with '%'. So "-.5" and "%101" are numeric, while "-x" and "." are not.
bool LooksNumeric(std::string_view w) {
  if (w.empty()) return false;
  size_t i = (w[0] == '-' || w[0] == '+') ? 1 : 0;
  if (i < w.size() && w[i] == '.') ++i;
  return (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) || w[0] == '%';
}

Value ParseNumber(std::string_view w) {
  // Up to 32 bits are packed into a uint32_t and reinterpreted, so 32 digits starting with 1 give
  // a negative int.
  if (w[0] == '%') {  // binary constant: 1 to 32 binary digits
    if (w.size() < 2 || w.size() > 33) Fail(texts::BadNumber(w));
    uint32_t bits = 0;
    for (char c : w.substr(1)) {
      if (c != '0' && c != '1') Fail(texts::BadNumber(w));
      bits = (bits << 1) | static_cast<uint32_t>(c - '0');
    }
    return Value::Int(static_cast<int32_t>(bits));
  }
  // from_chars accepts a leading '-' but not '+', so a plus sign is dropped first.
  std::string_view digits = w[0] == '+' ? w.substr(1) : w;
  const char* end = digits.data() + digits.size();
  int32_t i = 0;
  auto ri = std::from_chars(digits.data(), end, i);
  // A full int parse wins. An int out of range fails rather than becoming a float, so "3000000000"
  // is an error, while "3.5" stops early and falls through to the float parse.
  if (ri.ec == std::errc() && ri.ptr == end) return Value::Int(i);
  if (ri.ec == std::errc::result_out_of_range) Fail(texts::BadNumber(w));
  float f = 0;
  auto rf = std::from_chars(digits.data(), end, f);
  // Trailing characters, a float out of range or a non-finite result all fail.
  if (rf.ec == std::errc() && rf.ptr == end && std::isfinite(f)) return Value::Real(f);
  Fail(texts::BadNumber(w));
}

// Variable names va00-va99, ov00-ov99, mv00-mv99; -1 when `lower` is none.
int VariableIndex(std::string_view lower, Word& word) {
  // The name must be two letters then two digits, so "va7" and "vab1" are not variables.
  if (lower.size() != 4 || !std::isdigit(static_cast<unsigned char>(lower[2])) ||
      !std::isdigit(static_cast<unsigned char>(lower[3])))
    return -1;
  constexpr std::pair<std::string_view, Word> kSpaces[] = {
      {"va", Word::kVa}, {"ov", Word::kOv}, {"mv", Word::kMv}};
  for (const auto& [prefix, space] : kSpaces) {
    if (lower.substr(0, 2) != prefix) continue;
    word = space;
    // "ov42" sets the ov space and gives 4 * 10 + 2 = 42.
    return (lower[2] - '0') * 10 + (lower[3] - '0');
  }
  return -1;
}

bool ParseRelation(std::string_view op, Relation& r) {
  constexpr std::pair<std::string_view, Relation> kRelations[] = {
      {"eq", Relation::kEq}, {"=", Relation::kEq},  {"ne", Relation::kNe}, {"<>", Relation::kNe},
      {"gt", Relation::kGt}, {">", Relation::kGt},  {"lt", Relation::kLt}, {"<", Relation::kLt},
      {"ge", Relation::kGe}, {">=", Relation::kGe}, {"le", Relation::kLe}, {"<=", Relation::kLe},
  };
  for (const auto& [text, relation] : kRelations) {
    if (op != text) continue;
    r = relation;
    return true;
  }
  return false;
}

// An open block while compiling.
struct Block {
  Op opener;               // Doif (also after elif/else), Enum (any enumeration), Reps, Loop
  std::string openerName;  // "doif", "elif", "else", "enum", "etch", ..., "reps", "loop"
  int start;               // index of the opening statement
  int test = -1;           // Doif chain: the test whose false jump is still open
  std::vector<int> gotos;  // Doif chain: branch ends that jump past "endi"
};

class Compiler {
 public:
  Compiler(std::vector<Token> tokens, Program& program) : tokens_(std::move(tokens)), program_(program) {}

  void Run() {
    while (pos_ < tokens_.size()) ParseStatement();
    if (!blocks_.empty()) {
      const Block& b = blocks_.back();
      Fail(texts::NotClosed(b.openerName, Closers(b)));
    }
  }

 private:
  bool AtEnd() const { return pos_ >= tokens_.size(); }

  static const char* Closers(const Block& b) {
    switch (b.opener) {
      case Op::kEnum: return texts::kNextCloser;
      case Op::kReps: return texts::kRepeCloser;
      case Op::kLoop: return texts::kLoopClosers;
      default: return b.openerName == "else" ? texts::kEndiCloser : texts::kDoifClosers;
    }
  }

  int Emit(Op op, const std::string& name, int offset) {
    Statement s;
    s.op = op;
    s.name = name;
    s.offset = offset;
    program_.statements.push_back(std::move(s));
    return static_cast<int>(program_.statements.size()) - 1;
  }

  int Next() const { return static_cast<int>(program_.statements.size()); }

  Expr ParseValue(const std::string& command, int depth) {
    // The depth limit bounds recursion through nested value words, each of which parses its own
    // arguments.
    if (depth > kMaxNesting) Fail(texts::kNestingTooDeep);
    if (AtEnd()) Fail(texts::MissingArgument(command));
    const Token& t = tokens_[pos_++];
    Expr e;
    if (t.kind == Token::Kind::kString) {
      e.literal = Value::Str(t.text);
      return e;
    }
    if (t.kind == Token::Kind::kChar) {
      // A character token becomes its byte value as an int, read unsigned so bytes above 127 stay
      // positive.
      e.literal = Value::Int(static_cast<unsigned char>(t.text[0]));
      return e;
    }
    if (LooksNumeric(t.text)) {
      e.literal = ParseNumber(t.text);
      return e;
    }
    e.name = Lower(t.text);
    e.index = VariableIndex(e.name, e.word);
    if (e.index >= 0) return e;
    if (const ValueWord* v = FindValueWord(e.name)) {
      e.word = v->word;
      e.index = 0;
      // The args string has one character per argument, so this takes that many following values
      // in order.
      for (const char* a = v->args; *a; ++a) e.args.push_back(ParseValue(e.name, depth + 1));
      return e;
    }
    // A command or namespace word in value position gets a sharper message than an unknown word.
    if (FindCommand(e.name) || IsNamespace(e.name)) Fail(texts::NotAValue(command, t.text));
    Fail(texts::UnknownWord(t.text));
  }

  Condition ParseCondition(const std::string& command) {
    Condition c;
    for (;;) {
      Comparison cmp;
      cmp.left = ParseValue(command, 0);
      if (AtEnd()) Fail(texts::MissingArgument(command));
      const Token& op = tokens_[pos_++];
      if (op.kind != Token::Kind::kWord || !ParseRelation(Lower(op.text), cmp.relation))
        Fail(texts::BadArgument(command, texts::kWantRelation, texts::Quote(op.text)));
      cmp.right = ParseValue(command, 0);
      c.terms.push_back(std::move(cmp));
      // An "and" or "or" after a comparison joins another one. Any other token ends the condition
      // without being consumed, so joinAnd always holds one flag fewer than terms.
      if (AtEnd() || tokens_[pos_].kind != Token::Kind::kWord) break;
      std::string join = Lower(tokens_[pos_].text);
      if (join != "and" && join != "or") break;
      ++pos_;
      c.joinAnd.push_back(join == "and");
    }
    return c;
  }

  // The innermost block must be the closer's kind. A mismatch reports the expected closers of that
  // block rather than looking further down the stack.
  Block& Top(const std::string& closer, Op opener, const char* openers) {
    if (blocks_.empty()) Fail(texts::NoMatching(closer, openers));
    Block& b = blocks_.back();
    if (b.opener != opener) Fail(texts::NotClosed(b.openerName, Closers(b)));
    return b;
  }

  void Open(Op opener, const std::string& name, int start) {
    // Block depth shares kMaxNesting with expression depth.
    if (static_cast<int>(blocks_.size()) >= kMaxNesting) Fail(texts::kNestingTooDeep);
    blocks_.push_back(Block{opener, name, start, -1, {}});
  }

  void ParseStatement() {
    const Token& t = tokens_[pos_++];
    if (t.kind != Token::Kind::kWord) Fail(texts::kLiteralNotCommand);
    std::string name = Lower(t.text);
    if (name == "scrp" || name == "iscr" || name == "rscr" || name == "endm") Fail(texts::kScriptUnsupported);
    if (name == "subr" || name == "gsub" || name == "retn") Fail(texts::kSubroutinesUnsupported);
    // A namespace word joins with the next word into one two-word command name, which must itself
    // be known.
    if (IsNamespace(name)) {
      if (AtEnd()) Fail(texts::MissingArgument(name));
      const Token& sub = tokens_[pos_++];
      if (!FindCommand(name + " " + Lower(sub.text))) Fail(texts::UnknownWord(t.text + " " + sub.text));
      name += " " + Lower(sub.text);
    }
    const CommandWord* command = FindCommand(name);
    if (!command) {
      Word variable;
      // A value word, a variable or a number in command position gets a different message from an
      // unknown word.
      if (FindValueWord(name) || VariableIndex(name, variable) >= 0 || LooksNumeric(name))
        Fail(texts::NotACommand(t.text));
      Fail(texts::UnknownWord(t.text));
    }
    switch (command->op) {
      case Op::kDoif: {
        int s = Emit(Op::kDoif, name, t.offset);
        // The doif's jump stays open until an elif, else or endi patches it.
        program_.statements[s].condition = ParseCondition(name);
        Open(Op::kDoif, name, s);
        blocks_.back().test = s;
        return;
      }
      case Op::kElifTest:
      case Op::kGoto: {  // "elif" and "else"
        Block& b = Top(name, Op::kDoif, texts::kDoifOrElif);
        if (b.openerName == "else") Fail(texts::NotClosed("else", texts::kEndiCloser));
        // Each elif or else first emits a goto that ends the previous branch, patched at endi. For
        // "doif A, x, elif B, y, else, z, endi", the statements are 0 doif, 1 x, 2 goto, 3 elif
        // test, 4 y, 5 goto, 6 z and 7 endi. The doif jumps to 3, the elif test to 6, and both
        // gotos to 7.
        b.gotos.push_back(Emit(Op::kGoto, name, t.offset));
        if (command->op == Op::kElifTest) {
          int s = Emit(Op::kElifTest, name, t.offset);
          program_.statements[s].condition = ParseCondition(name);
          program_.statements[b.test].jump = s;
          b.test = s;
        } else {
          // The last test's false jump lands on the first statement of the else branch.
          program_.statements[b.test].jump = Next();
          b.test = -1;
        }
        b.openerName = name;
        return;
      }
      case Op::kEndi: {
        Block& b = Top(name, Op::kDoif, texts::kDoifElifOrElse);
        int s = Emit(Op::kEndi, name, t.offset);
        // With no else, the last test's false jump goes to the endi itself.
        if (b.test >= 0) program_.statements[b.test].jump = s;
        for (int g : b.gotos) program_.statements[g].jump = s;
        blocks_.pop_back();
        return;
      }
      case Op::kEnum:
      case Op::kEtch:
      case Op::kEsee:
      case Op::kEpas:
      case Op::kEcon:
      case Op::kReps: {
        int s = Emit(command->op, name, t.offset);
        for (const char* a = command->args; *a; ++a)
          program_.statements[s].args.push_back(ParseValue(name, 0));
        Open(command->op == Op::kReps ? Op::kReps : Op::kEnum, name, s);  // every enumeration ends at "next"
        return;
      }
      case Op::kLoop: Open(Op::kLoop, name, Emit(Op::kLoop, name, t.offset)); return;
      case Op::kNext:
      case Op::kRepe:
      case Op::kUntl:
      case Op::kEver: {
        Op opener = command->op == Op::kNext ? Op::kEnum : command->op == Op::kRepe ? Op::kReps : Op::kLoop;
        const char* openers = opener == Op::kEnum   ? texts::kEnumOpeners
                              : opener == Op::kReps ? texts::kRepsOpener
                                                    : texts::kLoopOpener;
        int start = Top(name, opener, openers).start;
        int s = Emit(command->op, name, t.offset);
        if (command->op == Op::kUntl) program_.statements[s].condition = ParseCondition(name);
        // The closer jumps back to the first body statement, and the opener jumps past the closer.
        // With an opener at 4 and a closer at 9, these are 5 and 10.
        program_.statements[s].jump = start + 1;
        program_.statements[start].jump = s + 1;  // where Enum and Reps go when there is nothing to do
        blocks_.pop_back();
        return;
      }
      default: break;
    }
    // Any other command emits one statement and parses one value per character of its args; a 'v'
    // there requires a variable.
    int s = Emit(command->op, name, t.offset);
    for (const char* a = command->args; *a; ++a) {
      // The position is saved first, so the error quotes the argument's first token.
      size_t at = pos_;
      Expr e = ParseValue(name, 0);
      if (*a == 'v' && !e.IsVariable())
        Fail(texts::BadArgument(name, texts::kWantVariable, texts::Quote(tokens_[at].text)));
      program_.statements[s].args.push_back(std::move(e));
    }
  }

  std::vector<Token> tokens_;
  size_t pos_ = 0;
  Program& program_;
  std::vector<Block> blocks_;
};

}  // namespace

bool Compile(std::string_view source, Program& program, std::string& error) {
  std::vector<Token> tokens;
  if (!Tokenize(source, tokens, error)) return false;
  // The statements are cleared only after tokenizing succeeds, so a lexer error leaves the old
  // list in place, while a compile error leaves a partial one.
  program.statements.clear();
  try {
    Compiler(std::move(tokens), program).Run();
  } catch (const CompileError& e) {
    error = e.text;
    return false;
  }
  return true;
}

}  // namespace enginesim
