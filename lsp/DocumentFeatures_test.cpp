// The document features on small scripts: (script, position) -> result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/FoldingRanges.h"
#include "lsp/Labels.h"
#include "lsp/ScriptDocument.h"
#include "script/testing/TestSyntax.h"

namespace {

using lsp::Position;

// A checked document of `text`, with the test syntax.
class Checked {
 public:
  explicit Checked(std::string text) : text_(std::move(text)), document_(syntax_) { document_.Analyse(text_, 1); }
  const lsp::ScriptDocument& operator*() const { return document_; }

 private:
  archive::SyntaxDescription syntax_ = script::testing::MakeTestSyntax();
  std::string text_;
  lsp::ScriptDocument document_;
};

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
  for (const lsp::LabelOccurrence& o : uses.occurrences) {
    out.push_back(std::to_string(o.range.start.line) + ":" + std::to_string(o.range.start.character) +
                  (o.definition ? "*" : ""));
  }
  return out;
}

TEST(LabelsTest, ALabelsUsesAndDefinitionWithinItsScript) {
  const Checked document(kTwoScripts);
  struct Case {
    Position at;
    std::string name;
    std::vector<std::string> occurrences;
  };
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
    EXPECT_EQ(Occurrences(uses), c.occurrences) << c.at.line << ":" << c.at.character;
  }
  // A range covers the label's UTF-16 characters.
  EXPECT_EQ(lsp::LabelAt(*document, {5, 11}).occurrences[1].range,
            (lsp::TextRange{{5, 11}, {5, 15}}));
}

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
