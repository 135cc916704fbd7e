// The document features on small scripts: (script, position) -> result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/CodeActions.h"
#include "lsp/Completion.h"
#include "lsp/DocumentSymbols.h"
#include "lsp/FoldingRanges.h"
#include "lsp/Formatting.h"
#include "lsp/Hover.h"
#include "lsp/Labels.h"
#include "lsp/SemanticTokens.h"
#include "lsp/SignatureHelp.h"
#include "lsp/ScriptDocument.h"
#include "script/testing/TestSyntax.h"

namespace {

using lsp::Position;

// A checked document of `text`, with the test syntax.
class Checked {
 public:
  // The members are built in the order they are declared, so syntax_ is filled before document_ is
  // constructed from it. Declaring document_ before syntax_ would hand the document a description
  // that does not exist yet.
  explicit Checked(std::string text, archive::SyntaxDescription syntax = script::testing::MakeTestSyntax())
      : syntax_(std::move(syntax)), text_(std::move(text)), document_(syntax_) {
    document_.Analyse(text_, 1);
  }
  const archive::SyntaxDescription& syntax() const { return syntax_; }
  // The dereference yields the analysed document, so tests write *document as if it were a
  // pointer. syntax() supplies the same description to the features that also take one.
  const lsp::ScriptDocument& operator*() const { return document_; }

 private:
  archive::SyntaxDescription syntax_;
  std::string text_;
  lsp::ScriptDocument document_;
};

// There are two event scripts. In the first, the subroutines "up" and "down" call each other. The
// second defines an "up" of its own. The trailing numbers are line numbers, which the positions in
// the cases below refer to.
const char kTwoScripts[] =
    "scrp 1 2 3 4\n"       // 0
    "  gsub up\n"          // 1
    "  gsub down\n"        // 2
    "  subr up\n"          // 3
    "    doif va00 eq 1\n" // 4
    "      gsub down\n"    // 5
    "    endi\n"           // 6
    "  retn\n"             // 7
    "  subr down\n"        // 8
    "    gsub up\n"        // 9
    "  retn\n"             // 10
    "endm\n"               // 11
    "scrp 1 2 3 5\n"       // 12
    "  subr up\n"          // 13
    "  retn\n"             // 14
    "endm\n";              // 15

// Each occurrence as "line:character" with a "*" for the definition.
std::vector<std::string> Occurrences(const lsp::LabelUses& uses) {
  std::vector<std::string> out;
  // Only each occurrence's start is recorded, with "*" when it is the definition. The end of a
  // range is checked separately after the loop.
  for (const lsp::LabelOccurrence& o : uses.occurrences) {
    out.push_back(std::to_string(o.range.start.line) + ":" + std::to_string(o.range.start.character) +
                  (o.definition ? "*" : ""));
  }
  return out;
}

// A label resolves only within its own script. From 1:7 the lookup finds the calls at 1:7 and 9:9
// and the definition at 3:7*. It does not find 13:7, which is the second script's own "up".
TEST(LabelsTest, ALabelsUsesAndDefinitionWithinItsScript) {
  const Checked document(kTwoScripts);
  struct Case {
    Position at;
    std::string name;
    std::vector<std::string> occurrences;
  };
  // {1, 9} is character 7 plus the 2 letters of "up", so a cursor just past the word still finds
  // it. A command word, a variable or a position past the end gives an empty name and no
  // occurrences.
  const Case cases[] = {
      {{1, 7}, "up", {"1:7", "3:7*", "9:9"}},
      {{1, 9}, "up", {"1:7", "3:7*", "9:9"}},  // just after the word
      {{3, 8}, "up", {"1:7", "3:7*", "9:9"}},  // on the definition
      {{13, 8}, "up", {"13:7*"}},              // another script's own "up"
      {{5, 11}, "down", {"2:7", "5:11", "8:7*"}},
      {{1, 3}, "", {}},   // on the command
      {{4, 9}, "", {}},   // on a variable
      {{40, 0}, "", {}},  // past the end
  };
  for (const Case& c : cases) {
    const lsp::LabelUses uses = lsp::LabelAt(*document, c.at);
    EXPECT_EQ(uses.name, c.name) << c.at.line << ":" << c.at.character;
    // The position is printed with each failure, so a failing case can be told apart from the
    // others.
    EXPECT_EQ(Occurrences(uses), c.occurrences) << c.at.line << ":" << c.at.character;
  }
  // A range covers the label's UTF-16 characters.
  EXPECT_EQ(lsp::LabelAt(*document, {5, 11}).occurrences[1].range,
            (lsp::TextRange{{5, 11}, {5, 15}}));
}

// A valid name starts with a letter and may go on with letters, digits, "_" or "-". An empty name
// is rejected, as are a leading digit, a leading underscore, a blank, a quote and a line break.
TEST(LabelsTest, NewNamesMustBeOneLabelToken) {
  for (const char* good : {"a", "up2", "Long_name", "x-y"}) EXPECT_TRUE(lsp::IsValidLabel(good)) << good;
  for (const char* bad : {"", "2up", "a b", "a\"", "_x", "a\n"}) EXPECT_FALSE(lsp::IsValidLabel(bad)) << bad;
}

TEST(FoldingRangesTest, BlocksFoldToTheLineBeforeTheirCloser) {
  struct Case {
    const char* text;
    std::vector<lsp::FoldingRange> ranges;
  };
  const Case cases[] = {
      {kTwoScripts, {{0, 10}, {3, 6}, {4, 5}, {8, 9}, {12, 14}}},
      {"doif va00 eq 1\n  outv 1\nelse\n  outv 2\n  outv 3\nendi\n", {{0, 1}, {2, 4}}},
      {"outv 1\n* a comment\noutv 2\n", {}},
      // A block left open folds to the end of the text.
      {"scrp 1 2 3 4\n  outv 1\n  outv 2", {{0, 2}}},
  };
  for (const Case& c : cases) {
    const Checked document(c.text);
    EXPECT_EQ(lsp::FoldingRanges(*document), c.ranges) << c.text;
  }
}

}  // namespace

// The test syntax with 150 more variables, more than one answer carries.
archive::SyntaxDescription ManyVariables() {
  // Each call starts again from the plain test syntax and adds the same 150 names to table 2, each
  // with empty help.
  archive::SyntaxDescription syntax = script::testing::MakeTestSyntax();
  static std::vector<std::string> names;
  // The name list is static and the loop starts at its current size, so it is filled once. Later
  // calls reuse vx100 through vx249 without adding duplicates.
  for (int i = static_cast<int>(names.size()); i < 150; ++i) names.push_back("vx" + std::to_string(100 + i));
  for (const std::string& name : names) script::testing::AddEntry(syntax, 2, name.c_str(), "");
  return syntax;
}

// The word typed so far ranks first and the argument's type second. "setv va00 zz" matches no
// word, so all ten come back ordered by type. "dbg: t" replaces only from character 5, the "t"
// after the namespace. With ManyVariables more than kMaxCompletionItems words fit, so the list is
// cut and marked incomplete. "vx249" still lists va00 right after the one word it begins.
TEST(CompletionTest, RankedByTheWordTypedThenByTheArgumentsTypeAndCut) {
  struct Case {
    std::string line;  // completed at its end
    bool many;         // with ManyVariables()
    std::vector<std::string> first;  // the first items, in order
    size_t count;
    bool incomplete;
    int replacedFrom;  // the character the typed word starts at
  };
  const Case cases[] = {
      // a number: integers, then floats, then variables
      {"setv va00 ", false, {"rand", "negv", "unid", "paws", "fmly", "posx", "va00", "va01", "ov00", "game"}, 10,
       false, 10},
      {"setv va00 va", false, {"va00", "va01", "rand", "negv"}, 10, false, 10},
      {"setv va00 P", false, {"paws", "posx", "rand", "negv"}, 10, false, 10},  // any case
      {"setv va00 zz", false, {"rand", "negv"}, 10, false, 10},  // nothing begins so: all, by type
      {"dbg: t", false, {"tack", "tock", "play", "paws"}, 4, false, 5},
      {"ta", false, {"targ", "outv", "outs"}, 20, false, 0},
      {"outs \"x", false, {}, 0, false, 0},  // inside a string
      {"setv ", true, {"va00", "va01", "ov00", "game", "vx100"}, lsp::kMaxCompletionItems, true, 5},
      {"setv vx24", true, {"vx240", "vx241"}, lsp::kMaxCompletionItems, true, 5},
      {"setv vx249", true, {"vx249", "va00"}, lsp::kMaxCompletionItems, true, 5},
  };
  for (const Case& c : cases) {
    const Checked document(c.line, c.many ? ManyVariables() : script::testing::MakeTestSyntax());
    // The cursor goes at the end of the single line. This is valid as a character offset because
    // every test line is ASCII.
    const Position end{0, static_cast<int>(c.line.size())};
    const lsp::CompletionList list = lsp::CompletionAt(*document, document.syntax(), end);
    std::vector<std::string> first;
    // Only the first min(expected, returned) labels are compared. A short answer then fails the
    // comparison and the count check instead of indexing past the end.
    for (size_t i = 0; i < std::min(c.first.size(), list.items.size()); ++i) first.push_back(list.items[i].label);
    EXPECT_EQ(first, c.first) << c.line;
    EXPECT_EQ(list.items.size(), c.count) << c.line;
    EXPECT_EQ(list.incomplete, c.incomplete) << c.line;
    // The replaced range is checked only when items come back. An empty answer, such as one inside
    // a string, has no range worth checking.
    if (c.count) {
      EXPECT_EQ(list.replaces, (lsp::TextRange{{0, c.replacedFrom}, end})) << c.line;
    }
  }
}

TEST(SignatureHelpTest, TheArgumentsOfTheWordBeingTypedWithTheCursorsOne) {
  // "setv" is given argument names and help, so its label pairs each name with its type
  // ("var:variable"). The final whole-Signature check also sees the help text.
  archive::SyntaxDescription syntax = script::testing::MakeTestSyntax();
  for (archive::SyntaxEntry& entry : syntax.tables[0]) {
    if (entry.name == "setv") {
      entry.argumentNames = "var value";
      entry.help = "Sets a variable.";
    }
  }
  struct Case {
    std::string line;  // the cursor at its end
    std::string label;  // empty for none
    int active;
  };
  // activeParameter counts the arguments completed before the cursor. In "setv va" the cursor is
  // still inside the first argument, giving 0. "setv va00 " has one argument finished, giving 1.
  // After a value word such as "rand", the signature is that word's own, counted from its own
  // first argument.
  const Case cases[] = {
      {"setv ", "setv var:variable value:decimal", 0},
      {"setv va", "setv var:variable value:decimal", 0},  // within the word typed
      {"setv va00 ", "setv var:variable value:decimal", 1},
      {"setv va00 rand ", "rand integer integer", 0},     // a value word's own arguments
      {"setv va00 rand 1 ", "rand integer integer", 1},
      {"  rtar 1 2 ", "rtar integer integer integer", 2},
      {"dbg: tack ", "dbg: tack agent", 0},             // a two-part word
      {"doif va00 eq ", "doif condition", 0},           // a condition runs to the line's end
      {"subr ", "subr label", 0},                       // a block keyword
      {"dbg: ", "", 0},                                 // the second part comes first
      {"setv", "", 0},                                  // still the command
      {"", "", 0},
      {"outs \"a b", "", 0},                            // inside a string
      {"blah ", "", 0},                                 // an unknown command
  };
  for (const Case& c : cases) {
    const Checked document(c.line, syntax);
    const std::optional<lsp::Signature> signature =
        lsp::SignatureAt(*document, document.syntax(), {0, static_cast<int>(c.line.size())});
    EXPECT_EQ(signature ? signature->label : "", c.label) << c.line;
    if (signature) {
      EXPECT_EQ(signature->activeParameter, c.active) << c.line;
    }
  }
  // This compares the whole Signature: the label, the parameter labels, the help, and 1 as the
  // active parameter for the cursor after "va00 ".
  const Checked document("setv va00 ", syntax);
  EXPECT_EQ(lsp::SignatureAt(*document, document.syntax(), {0, 10}),
            (lsp::Signature{"setv var:variable value:decimal", {"var:variable", "value:decimal"}, "Sets a variable.", 1}));
}

// A missing closer is inserted at the start of the line after the block, in the text's own line
// end. With no final line break it goes at the end of the last line (1:8), preceded by one. When
// "endm" closes an open "doif", each open block gets its own fix. An unknown word is replaced by
// the nearest known word, the first among equally near ones, but only on the lines asked about.
TEST(CodeActionsTest, AMissingCloserInsertedAndAnUnknownWordReplacedByTheNearest) {
  struct Case {
    std::string text;
    int firstLine, lastLine;  // the lines asked about
    std::vector<std::string> actions;  // "title @ line:character-line:character = new text"
  };
  const Case cases[] = {
      {"doif va00 eq 1\n  outv 1\n", 0, 9, {"Insert 'endi' @ 2:0-2:0 = endi\n"}},
      {"doif va00 eq 1\n  outv 1", 0, 9, {"Insert 'endi' @ 1:8-1:8 = \nendi\n"}},
      {"doif va00 eq 1\r\n  outv 1\r\n", 0, 9, {"Insert 'endi' @ 2:0-2:0 = endi\r\n"}},
      // the wrong closer leaves both blocks open: each error has its own fix
      {"scrp 1 2 3 4\n  doif va00 eq 1\n    outv 1\n  endm\n",
       0,
       9,
       {"Insert 'endi' @ 3:0-3:0 =   endi\n", "Insert 'endi' @ 4:0-4:0 = endi\n", "Insert 'endm' @ 4:0-4:0 = endm\n"}},
      {"scrp 1 2 3 4\n  outv 1\n", 0, 9, {"Insert 'endm' @ 2:0-2:0 = endm\n"}},
      {"  outz 1\n", 0, 0, {"Replace 'outz' with 'outv' @ 0:2-0:6 = outv"}},  // first of equally near
      {"setv va00 VA0X\n", 0, 0, {"Replace 'VA0X' with 'va00' @ 0:10-0:14 = va00"}},
      {"targ nul\n", 0, 0, {"Replace 'nul' with 'null' @ 0:5-0:8 = null"}},
      {"outz 1\nsetv va00 va0x\n", 1, 1, {"Replace 'va0x' with 'va00' @ 1:10-1:14 = va00"}},  // only the lines asked
      {"zzzzzz 1\n", 0, 0, {}},   // nothing near
      {"setv va00 \"a\"\n", 0, 0, {}},  // not a word
      {"outv 1\n", 0, 0, {}},     // no error
  };
  for (const Case& c : cases) {
    const Checked document(c.text);
    std::vector<std::string> actions;
    for (const lsp::CodeAction& a :
         lsp::CodeActionsIn(*document, document.syntax(), {{c.firstLine, 0}, {c.lastLine, 0}})) {
      actions.push_back(a.title + " @ " + std::to_string(a.range.start.line) + ":" +
                        std::to_string(a.range.start.character) + "-" + std::to_string(a.range.end.line) + ":" +
                        std::to_string(a.range.end.character) + " = " + a.newText);
    }
    EXPECT_EQ(actions, c.actions) << c.text;
  }
}

// Letters compare without regard to case, so "outs" and "OUTS" are 0 apart. Swapping two letters,
// as in "otus", costs 2, since there is no single transposition step. "kitten" to "sitting" takes
// 3 edits.
TEST(CodeActionsTest, EditDistanceCountsLettersInAnyCase) {
  struct Case {
    const char* a;
    const char* b;
    int distance;
  };
  for (const Case& c : {Case{"outs", "OUTS", 0}, Case{"outs", "outv", 1}, Case{"out", "outs", 1},
                        Case{"otus", "outs", 2}, Case{"", "abc", 3}, Case{"kitten", "sitting", 3}}) {
    EXPECT_EQ(lsp::EditDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
  }
}

TEST(HoverTest, TheEntriesOfTheWordUnderTheCursor) {
  archive::SyntaxDescription syntax = script::testing::MakeTestSyntax();
  // The category name is set so that the hovers of entries in category 0 can show "category:
  // Flow".
  syntax.categoryNames = {"Flow"};
  for (archive::SyntaxEntry& entry : syntax.tables[0]) {
    if (entry.name == "setv") {
      entry.argumentNames = "var value";
      entry.help = "Sets a variable.";
    }
  }
  struct Case {
    std::string line;
    int character;
    std::string markdown;  // empty for no hover
    lsp::TextRange range;
  };
  // The range covers only the word under the cursor. In "dbg: tack targ" at character 6 that is
  // "tack" at 5 to 9, shown with the namespace as "DBG: tack". A number, a blank between words and
  // an unknown word give no hover.
  const Case cases[] = {
      {"setv va00 1", 2,
       "**`setv`** (command)\n\narguments: variable decimal (var value)\n\ncategory: Flow\n\nSets a variable.\n",
       {{0, 0}, {0, 4}}},
      {"setv va00 1", 6, "**`va00`** (variable)\n\narguments: none\n\ncategory: Flow\n\n", {{0, 5}, {0, 9}}},
      // a word of a namespace's table is that table's, not the agent "tack"
      {"dbg: tack targ", 6, "**`DBG: tack`** (command)\n\narguments: agent ()\n\ncategory: Flow\n\n", {{0, 5}, {0, 9}}},
      {"targ null", 1,
       "**`targ`** (command)\n\narguments: agent ()\n\ncategory: Flow\n\n", {{0, 0}, {0, 4}}},
      {"setv va00 1", 10, "", {}},  // a number
      {"setv va00 1", 4, "", {}},   // between words
      {"zzzz", 1, "", {}},          // an unknown word
  };
  for (const Case& c : cases) {
    const Checked document(c.line, syntax);
    const std::optional<lsp::HoverResult> hover = lsp::HoverAt(*document, document.syntax(), {0, c.character});
    EXPECT_EQ(hover ? hover->markdown : "", c.markdown) << c.line << " @" << c.character;
    if (hover) {
      EXPECT_EQ(hover->range, c.range) << c.line << " @" << c.character;
    }
  }
}

TEST(SemanticTokensTest, EachClassedTokenWithItsTypeAndTheErrorsMarked) {
  using lsp::SemanticType;
  struct Case {
    std::string text;
    std::vector<lsp::SemanticToken> tokens;
  };
  // A character counts in UTF-16 units. The string "hé" spans quote, h, é, quote, which is 4
  // characters although é is two bytes, so "[1]" starts at 10. In the first case, "* why", where a
  // logical operator belongs, becomes one 5-character variable token. Every token of that
  // statement carries the error mark.
  const Case cases[] = {
      // every token of a statement in error is marked, the comment where a
      // logical operator belongs included
      {"doif va00 eq 1 and posx < 2.5 * why\n",
       {{{0, 0}, 4, SemanticType::kKeyword, true},
        {{0, 5}, 4, SemanticType::kVariable, true},
        {{0, 10}, 2, SemanticType::kOperator, true},
        {{0, 13}, 1, SemanticType::kNumber, true},
        {{0, 15}, 3, SemanticType::kOperator, true},
        {{0, 19}, 4, SemanticType::kVariable, true},
        {{0, 24}, 1, SemanticType::kOperator, true},
        {{0, 26}, 3, SemanticType::kNumber, true},
        {{0, 30}, 5, SemanticType::kVariable, true}}},
      {"doif va00 eq 1 and posx < 2.5\n",
       {{{0, 0}, 4, SemanticType::kKeyword, false},
        {{0, 5}, 4, SemanticType::kVariable, false},
        {{0, 10}, 2, SemanticType::kOperator, false},
        {{0, 13}, 1, SemanticType::kNumber, false},
        {{0, 15}, 3, SemanticType::kOperator, false},
        {{0, 19}, 4, SemanticType::kVariable, false},
        {{0, 24}, 1, SemanticType::kOperator, false},
        {{0, 26}, 3, SemanticType::kNumber, false}}},
      {"outs \"h\u00e9\" [1]\n* note\n",
       {{{0, 0}, 4, SemanticType::kKeyword, false},
        {{0, 5}, 4, SemanticType::kString, false},
        {{0, 10}, 3, SemanticType::kVariable, true},  // a byte string where nothing more belongs
        {{1, 0}, 6, SemanticType::kComment, false}}},
      {"gsub up\n", {{{0, 0}, 4, SemanticType::kKeyword, false}, {{0, 5}, 2, SemanticType::kVariable, false}}},
  };
  for (const Case& c : cases) {
    const Checked document(c.text);
    EXPECT_EQ(lsp::SemanticTokensOf(*document), c.tokens) << c.text;
  }
}

// Each symbol as "name [detail] start-end", a child indented under its script.
std::vector<std::string> Outline(const std::vector<lsp::DocumentSymbol>& symbols, const std::string& indent = "") {
  // Each level of nesting adds two blanks of indent, so children are listed right after their
  // parent, in order.
  std::vector<std::string> out;
  for (const lsp::DocumentSymbol& s : symbols) {
    out.push_back(indent + s.name + " [" + s.detail + "] " + std::to_string(s.range.start.line) + "-" +
                  std::to_string(s.range.end.line));
    for (const std::string& child : Outline(s.children, indent + "  ")) out.push_back(child);
  }
  return out;
}

TEST(DocumentSymbolsTest, ScriptsWithTheirSubroutines) {
  struct Case {
    std::string text;
    std::vector<std::string> outline;
  };
  const Case cases[] = {
      {kTwoScripts,
       {"scrp 1 2 3 4 [event script] 0-11", "  subr up [subroutine] 3-7", "  subr down [subroutine] 8-10",
        "scrp 1 2 3 5 [event script] 12-15", "  subr up [subroutine] 13-14"}},
      {"outv 1\nendm\nrscr\nouts \"x\"\nendm\n",
       {"install script [install script] 0-1", "rscr [remove script] 2-4"}},
      {"iscr\noutv 1\nendm\n", {"iscr [install script] 0-2"}},
      // a "subr" in error opens nothing
      {"scrp 1 2 3 4\n  subr 5\nendm\n", {"scrp 1 2 3 4 [event script] 0-2"}},
  };
  for (const Case& c : cases) {
    const Checked document(c.text);
    EXPECT_EQ(Outline(lsp::DocumentSymbolsOf(*document)), c.outline) << c.text;
  }
  // The range ends at {2, 4}, the end of "endm", not the start of the following line. The
  // selection ends at 12, just past "scrp 1 2 3 4".
  const Checked document("scrp 1 2 3 4\n  outv 1\nendm\n");
  const std::vector<lsp::DocumentSymbol> symbols = lsp::DocumentSymbolsOf(*document);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].range, (lsp::TextRange{{0, 0}, {2, 4}}));
  EXPECT_EQ(symbols[0].selectionRange, (lsp::TextRange{{0, 0}, {0, 12}}));
  EXPECT_EQ(symbols[0].kind, lsp::SymbolKind::kEvent);
}

// A change is one edit from {0, 0} to {3, 0}, the start of the line after the last line break, and
// carries the whole laid-out text with tab indentation. Text that is already laid out gives no
// edits. A text in error gives the first field true and no edits.
TEST(FormattingTest, TheLayoutOfFormatAsOneEditUnlessAlreadySoOrInError) {
  struct Case {
    std::string text;
    lsp::FormattingResult result;
  };
  const Case cases[] = {
      {"doif va00 eq 1\nouts   \"a\"\nendi\n",
       {false, {{{{0, 0}, {3, 0}}, "doif va00 eq 1\n\touts \"a\"\nendi\n"}}}},
      {"doif va00 eq 1\r\nouts \"a\"\r\nendi\r\n",
       {false, {{{{0, 0}, {3, 0}}, "doif va00 eq 1\r\n\touts \"a\"\r\nendi\r\n"}}}},  // the text's own line end
      {"doif va00 eq 1\n\touts \"a\"\nendi\n", {false, {}}},  // already laid out
      {"outz 1\n", {true, {}}},
  };
  for (const Case& c : cases) {
    const Checked document(c.text);
    EXPECT_EQ(lsp::FormattingOf(*document), c.result) << c.text;
  }
}
