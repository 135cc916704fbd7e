// Every result of an analysis, on many kinds of script, summed up in one
// digest per script. The digests were taken from the checker as it was
// when its storage was made compact; any change to a token, a statement
// record, a message or the rich text changes them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "script/ScriptChecker.h"
#include "script/testing/TestSyntax.h"
#include "testsupport/Programs.h"

namespace script {
namespace {

// FNV-1a, 64 bits: the same on every build.
std::uint64_t Digest(const std::string& text) {
  // The hash starts from a fixed value and, for each byte in order, XORs the byte in and
  // multiplies. An empty text digests to the starting value itself, which is why row 0's second
  // digest (empty text, no statements) equals that start.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Templated so the same dump serves both the checker's own token view and the Token copies from
// CopyResults. Each token becomes one '|'-separated line, so a change in any listed field changes
// the digest.
template <typename TokenT>
void DumpToken(std::string& out, const TokenT& t) {
  out += t.text + "|" + std::to_string(t.length) + "|" + std::to_string(t.sourceOffset) + "|" +
         std::to_string(t.richTextPosition) + "|" + std::to_string(t.tokenClass) + "|" +
         std::to_string(t.code) + "\n";
}

// With `fragments` false a record's fragment is left out.
template <typename RecordT>
void DumpRecord(std::string& out, const RecordT& r, bool fragments = true) {
  // When `fragments` is false the fragment and its length become an empty field. The separators
  // around it stay, so every other field keeps its place in the line.
  out += std::to_string(r.firstToken) + "|" + std::to_string(r.lastToken) + "|" + std::to_string(r.result) +
         "|" + r.message + "|" +
         (fragments ? std::string(r.fragment) + "|" + std::to_string(r.fragmentLength) : std::string()) +
         "|" + std::to_string(r.indent) + "|" + std::to_string(r.scriptState) + "|" +
         std::to_string(r.classifier.family) + "," + std::to_string(r.classifier.genus) + "," +
         std::to_string(r.classifier.species) + "," + std::to_string(r.classifier.event) + "|" +
         std::to_string(r.lineNumber) + "\n";
}

// Everything AnalyseText leaves behind, through every accessor; with
// `document` false all but the rich-text document and the fragments.
std::string DumpAnalysis(ScriptChecker& checker, std::string_view text, bool document = true) {
  // Each dump begins with a fresh AnalyseText, so the output depends only on `text` and on
  // whatever state the checker carries over from earlier use.
  checker.AnalyseText(text);
  // The rich text leads the dump only when `document` is true; otherwise the dump begins with the
  // first token line.
  std::string out = document ? checker.GetRichText() + "\n" : std::string();
  for (const auto& t : checker.tokens()) DumpToken(out, t);
  for (const auto& r : checker.statements()) DumpRecord(out, r, document);
  // Error statement indices are written comma-separated with a trailing comma, and with no line
  // break before the "copies" marker.
  for (int i : checker.errorStatements()) out += std::to_string(i) + ",";
  std::vector<Token> tokens;
  std::vector<StatementRecord> statements;
  std::vector<int> errors;
  // The copies are dumped after the marker in the same formats. The digest therefore covers both
  // the accessors and CopyResults, and a difference between the two changes it.
  checker.CopyResults(tokens, statements, errors);
  out += "\ncopies\n";
  for (const Token& t : tokens) DumpToken(out, t);
  for (const StatementRecord& r : statements) DumpRecord(out, r, document);
  for (int i : errors) out += std::to_string(i) + ",";
  return out;
}

// The statement-by-statement interface on text given in two parts.
std::string DumpStatements(ScriptChecker& checker, std::string_view first, std::string_view second) {
  // Reset first, so tokens and cursor from the earlier DumpAnalysis on the same checker do not
  // leak in. The text is tokenized in two calls so the second part must continue from where the
  // first stopped.
  checker.Reset();
  checker.Tokenize(first);
  checker.Tokenize(second);
  std::string out;
  const int count = static_cast<int>(checker.tokens().size());
  // Runs until the cursor reaches the token count. The guard caps the loop at 100000 statements,
  // so a parse that never moves the cursor ends the test instead of hanging it.
  for (int guard = 0; checker.cursor() < count && guard < 100000; ++guard) {
    int indent = 0, state = 0;
    ScriptClassifier classifier;
    // Indent, state and classifier start at zero for every statement, so each line shows only what
    // ParseStatement itself set.
    const int result = checker.ParseStatement(indent, state, classifier);
    out += std::to_string(result) + "|" + std::to_string(indent) + "|" + std::to_string(state) + "|" +
           std::to_string(classifier.family) + "," + std::to_string(classifier.event) + "|" +
           std::to_string(checker.cursor()) + "|" + std::to_string(checker.depth()) + "|" +
           (result == ParseResult::kSuccess ? "" : checker.message()) + "\n";
    // Out of tokens ends the loop even if the cursor has not reached the count.
    if (result == ParseResult::kOutOfTokens) break;
  }
  // The tokens are dumped after parsing, so the digest covers them as the statements left them.
  for (const auto& t : checker.tokens()) DumpToken(out, t);
  return out;
}

// Texts that reach every rule of the lexer, the checker and the colouring.
const std::vector<std::string>& HandWrittenTexts() {
  // The order is pinned: entry i here is digest row i. Inserting or reordering a text shifts every
  // later row.
  static const std::vector<std::string> texts = {
      "",
      "\r\n",
      "targ norm outv 1\r\nsetv va00 rand 1 2 seta va01 agnt 12 sets ov00 gtos 5\r\n",
      "outs \"x\" outs game \"name\" outv posx outv 'a' outv %101 outv '\\n' outv -2.5e+3",
      "doif va00 eq 1 and posx < 2 or va01 <> targ\r\n\touts \"yes\"\r\nelif va00 gt 3\r\n"
      "else\r\n\tstop\r\nendi\r\n",
      "scrp 2 13 5000 9\r\n\tdoif va00 = 1\r\n\t\twait 3\r\n\tendi\r\nendm\r\nscrp 1 2 3\r\n",
      "iscr\r\ninst\r\nrscr\r\nkill targ\r\nendm\r\niscr\r\nrscr\r\nscrp 1 2 3 4 scrp 5 6 7 8\r\n",
      "endm\r\nouts \"after\"\r\nzzzz\r\n* comment at the end",
      "doif\r\ndoif va00\r\ndoif va00 eq\r\ndoif va00 eq 1 xor\r\nendi\r\nendi",
      "outs \"open string\r\nouts \"esc \\\" q\\\\\" anim [1 2 3] anim [open\r\nouts 'x\r\n",
      "setv\tva00\t\t7 \t \r\n  \r\r\n\ra b\rc\n\nd\r",
      "outs \"{braces} and \\\\ backslash\" * {comment} \\ here\r\nzz{z} \\q}",
      "dbg: paws dbg: tack targ dbg: tock dbg: nope dbg:\r\n",
      "cnst 5 \"s\" cnst va00 \"s\" cnst 5 gtos 1 gsub lbl gsub 9 gsub\r\n",
      "reps 3\r\nloop\r\nsubr lbl\r\nenum 1 2 3\r\neach\r\nnext\r\nretn\r\never\r\nrepe\r\n"
      "untl va00 eq 2\r\nrepe\r\nnext\r\nretn\r\nelse\r\nelif\r\nendi\r\n",
      "OUTV 1 Outs \"x\" SETV VA00 1 doIF va00 EQ 1 endi TARG NORM\r\n",
      std::string(300, 'w') + " outs \"" + std::string(400, 's') + "\" * " + std::string(70000, 'c') +
          "\r\nouts " + std::string(260, 'q') + "\r\n",
      "rtar 1 2\r\nrtar 1 2 3 4\r\nwait\r\nwait va00 va00\r\ntarg\r\n",
  };
  // The vector is static: built on the first call and shared by both tests.
  return texts;
}

// Opens `depth` blocks but closes only depth / 2, so half stay open at the end (150 opened, 75
// closed, 75 open). The middle line nests four negv arguments.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "doif va00 eq " + std::to_string(i) + "\r\n";
  text += "outv negv negv negv negv 1\r\n";
  for (int i = 0; i < depth / 2; ++i) text += "endi\r\n";
  return text;
}

// Random words from the test syntax, keywords, constants and junk, with
// line breaks of every kind.
std::string RandomScript(unsigned seed, int words) {
  // Besides words of the test syntax, the list mixes in unterminated strings and brackets, braces,
  // backslashes, comments and mixed-case keywords.
  static const char* const kWords[] = {
      "outv",  "outs",  "targ", "setv", "seta", "sets", "stop", "kill", "wait", "gsub",    "anim", "cnst",
      "doif",  "rtar",  "dbg:", "paws", "tack", "rand", "negv", "unid", "va00", "va01",    "ov00", "game",
      "posx",  "gtos",  "hist", "null", "norm", "agnt", "scrp", "endm", "iscr", "rscr",    "reps", "repe",
      "loop",  "untl",  "ever", "enum", "next", "econ", "subr", "retn", "elif", "else",    "endi", "eq",
      "ne",    "<>",    "and",  "or",   "1",    "-2",   "3.5",  "%10",  "'c'",  "\"str\"", "\"un", "[1 2]",
      "[open", "*note", "lbl",  "x{y}", "a\\b", "OUTV", "Targ", "1e5"};
  // std::mt19937 yields the same sequence on every standard library. The raw values are reduced
  // with '%' rather than a distribution, whose output may differ between libraries, so the texts
  // and digests stay fixed.
  std::mt19937 random(seed);
  std::string text;
  for (int i = 0; i < words; ++i) {
    text += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    // Cases 4 to 8 all give one space, so a single space follows 5 of every 9 words.
    switch (random() % 9) {
      case 0: text += "\r\n"; break;
      case 1: text += "\r"; break;
      case 2: text += "\t"; break;
      case 3: text += "  "; break;
      default: text += " "; break;
    }
  }
  return text;
}

// `name` labels failures, and `sampleSyntax` selects the syntax loaded from the sample file
// instead of the built test syntax.
struct Pinned {
  std::string name;
  std::string text;
  bool sampleSyntax;
};

// The rows come out as hand 0 to 17, "nested 150" at 18, deep arguments at 19, random 1 to 40 at
// 20 to 59 and random sample 100 to 110 at 60 to 70: 71 rows, matching kDigests.
std::vector<Pinned> PinnedTexts() {
  std::vector<Pinned> all;
  const auto& hand = HandWrittenTexts();
  for (size_t i = 0; i < hand.size(); ++i) all.push_back({"hand " + std::to_string(i), hand[i], false});
  all.push_back({"nested 150", Nested(150), false});
  // One statement with 250 nested negv arguments, followed by an ordinary line.
  all.push_back({"nested deep arguments",
                 "outv " +
                     [] {
                       std::string s;
                       for (int i = 0; i < 250; ++i) s += "negv ";
                       return s;
                     }() +
                     "1\r\ntarg norm\r\n",
                 false});
  for (unsigned seed = 1; seed <= 40; ++seed)
    all.push_back({"random " + std::to_string(seed), RandomScript(seed, 60 + 20 * seed), false});
  for (unsigned seed = 100; seed <= 110; ++seed)
    all.push_back({"random sample " + std::to_string(seed), RandomScript(seed, 400), true});
  return all;
}

// Loaded on first use. `loaded` takes Load's result, so a failed load is tried again on the next
// call, and an unloaded, empty syntax is returned in the meantime.
const archive::SyntaxDescription& SampleSyntax() {
  static archive::SyntaxDescription syntax;
  static bool loaded = false;
  if (!loaded) {
    loaded = syntax.Load(testsupport::SampleSyntaxPath());
  }
  return syntax;
}

// Digests of DumpAnalysis, then of DumpStatements on the text cut in two.
const std::vector<std::pair<std::uint64_t, std::uint64_t>> kDigests = {
    {0x35b3495fb2a9dc51ull, 0xcbf29ce484222325ull},  // 0
    {0x4c1b0aba1da2c168ull, 0x473c4f4911b9371dull},  // 1
    {0x7576a3326bf0e3e5ull, 0xea3857c36475f9fbull},  // 2
    {0x124913855208c765ull, 0x20ca98fe073f31bdull},  // 3
    {0x31e60830ba22a877ull, 0x8c9c276bdeb82a6aull},  // 4
    {0xe7e0935a8ac1866dull, 0x052388c972d63d92ull},  // 5
    {0x95c869ab55517a5cull, 0x96bbd5976c73e5ceull},  // 6
    {0xe1fa6a28cb9d936aull, 0xc2984dd0d2b01190ull},  // 7
    {0xc53c29ba1e06d573ull, 0xa89c2286c1931dffull},  // 8
    {0x575e7f88af8c7f4eull, 0x4852085a3291a526ull},  // 9
    {0xac02cb489513ce2dull, 0x7b406c2524c19da0ull},  // 10
    {0x6fa0dff882fbb97eull, 0x923aafd3aebb7410ull},  // 11
    {0x1a442dc9e9b642a7ull, 0x8d918e48ff67431bull},  // 12
    {0xb0e9529580f2044aull, 0xcca1348f8a4cf009ull},  // 13
    {0xd14ce2ed821a2d36ull, 0x3af0a7683f9b2ab6ull},  // 14
    {0xf66657ffef4d8184ull, 0x7d55d624360c2eb8ull},  // 15
    {0x6a2fa0df66f3cf9dull, 0x34476ab5789382a9ull},  // 16
    {0x1de20919048168d0ull, 0x65dcfd9b56c7ecc1ull},  // 17
    {0x078ab4a0502953f8ull, 0xdaa41c776ee45b6aull},  // 18
    {0x2e3155222ce31d2dull, 0x1577f12d4a61a413ull},  // 19
    {0x53959fd65f74ef94ull, 0x926d514f33a82ff6ull},  // 20
    {0x15fbcc6d645db498ull, 0xf0d0649af9145806ull},  // 21
    {0xa67bf10ec4d70ccaull, 0x5afd0a63a207befeull},  // 22
    {0xa457844859aa7213ull, 0xa2730b4605b05e79ull},  // 23
    {0x49fb0e7277febfc8ull, 0xabb51a517427a0a9ull},  // 24
    {0x215a5013b5bf07b5ull, 0x3bceac4afdd95849ull},  // 25
    {0xf547a6bb0edbb8acull, 0xbc56d950ce95718eull},  // 26
    {0x1d716c1f5aaabe45ull, 0xe513e8639f07609cull},  // 27
    {0x566e6b5a0c4d80f3ull, 0xece4e080e6fc2a91ull},  // 28
    {0x6aedeb88b1e12a17ull, 0x7d2b353315e0cf16ull},  // 29
    {0xa597907e44d1ab78ull, 0xa861a808a1eb4076ull},  // 30
    {0xc21161bc93f63a9full, 0x374d787505e5b196ull},  // 31
    {0xe6945c027e6635e1ull, 0xf60927b6edb9611eull},  // 32
    {0xdf7d221b5c17d34eull, 0x5eb40b37a2c126c1ull},  // 33
    {0xf872e19d07ab45c4ull, 0xebda18b45b7d6702ull},  // 34
    {0xd3d87543efcabc3eull, 0x6666ff0660f95394ull},  // 35
    {0xa9abe4ca86fbe889ull, 0x995fc0508c7f1973ull},  // 36
    {0x201ba313bde20e17ull, 0xf3c9c986da67ef3eull},  // 37
    {0x6002b495ae837b03ull, 0x3b4d924a1964e26aull},  // 38
    {0x39dce73f91b2193cull, 0x8bf9359367f4e142ull},  // 39
    {0xc7527548a8591920ull, 0x82f3687a69cb0b75ull},  // 40
    {0x2714312fdf59859bull, 0x761076227020a373ull},  // 41
    {0x7684b3bfaba68943ull, 0xf44048fdaf4e4522ull},  // 42
    {0x9a16da5183524410ull, 0x996b7e3b2e281de7ull},  // 43
    {0xe7582773ba231934ull, 0x39a5585e1cd0713bull},  // 44
    {0xa9161c83c4bff0beull, 0xac862a61c12abdd2ull},  // 45
    {0xce8d96884ea1cb2full, 0x4fd0d714fe4c96b1ull},  // 46
    {0x879e61af88ec4d05ull, 0xd4ce31b55b4e0e0bull},  // 47
    {0xd5e578fb780177f3ull, 0xbedc6c25aaffc4e2ull},  // 48
    {0x542b0f2042082393ull, 0xcb4124d9efd32233ull},  // 49
    {0x7e509ecca55c9daaull, 0x84960c6e15fc14f0ull},  // 50
    {0x9826cc7e29ff7e93ull, 0x9d41c4a6bd3fdc32ull},  // 51
    {0x4c692ffa019df83aull, 0xcd49e6553e304fd5ull},  // 52
    {0xdefba35cf928f977ull, 0x1b5712de98a4d907ull},  // 53
    {0x51801262277d0fa0ull, 0x28662e0e58b11a9aull},  // 54
    {0x02e198bf7df83e23ull, 0x457351959e07a677ull},  // 55
    {0xefcf9e913f9d8cb4ull, 0xce94abb87e94fd12ull},  // 56
    {0xf8214fa2a937a9d9ull, 0x96a560dfce605722ull},  // 57
    {0x1c8454780f1a8fa9ull, 0x3967eef01148e7b3ull},  // 58
    {0xb87a8dd882d5e70dull, 0xab15b54b0fdc1363ull},  // 59
    {0x950a77627b89bf4aull, 0x6eb47af485b76b30ull},  // 60
    {0x5df318eae774d0e9ull, 0x839360272d4c3814ull},  // 61
    {0xa16865c73620ea83ull, 0x1bcf62ef14c40e0aull},  // 62
    {0xbe19c2ee828af9e5ull, 0xad52309c7b1f5933ull},  // 63
    {0xf6c4e935697711e3ull, 0xf339d0be22611f79ull},  // 64
    {0x22067405e88fffbfull, 0x654ae9ac92306e59ull},  // 65
    {0xa2e848580fb5221cull, 0x64fdd0f034525c9eull},  // 66
    {0x2ab2eb78b1a6b394ull, 0x896f68d5ac55bed8ull},  // 67
    {0x49c37b2e659c6185ull, 0x1d44b5245874515eull},  // 68
    {0x07a8a2b12f522628ull, 0xbec384289ed0922full},  // 69
    {0x813d3849982210f0ull, 0x62f171a57c92db6aull},  // 70
};

TEST(AnalysisResultsTest, EveryResultStaysAsItWas) {
  const std::vector<Pinned> texts = PinnedTexts();
  // Fails at once when the sample syntax did not load, before any row could be compared against an
  // empty syntax.
  ASSERT_TRUE(SampleSyntax().tables.size() > 0);
  const archive::SyntaxDescription testSyntax = testing::MakeTestSyntax();
  // One checker runs over every test-syntax text in turn, so any state kept between analyses would
  // show up as a difference.
  ScriptChecker reused(testSyntax);
  std::string table;
  for (size_t i = 0; i < texts.size(); ++i) {
    const Pinned& p = texts[i];
    const archive::SyntaxDescription& syntax = p.sampleSyntax ? SampleSyntax() : testSyntax;
    // A fresh checker per text gives the reference result; its syntax follows the text's
    // `sampleSyntax`.
    ScriptChecker fresh(syntax);
    const std::string analysis = DumpAnalysis(fresh, p.text);
    // A checker used before gives the same as a fresh one.
    if (!p.sampleSyntax) {
      // Only test-syntax texts go through the reused checker, because it was built with the test
      // syntax.
      EXPECT_EQ(DumpAnalysis(reused, p.text), analysis) << p.name;
    }
    // The cut falls at half the byte size, with any odd byte going to the second half (5 bytes
    // split 2 and 3). It may land inside a word, a string or a "\r\n" pair.
    const std::string statements =
        DumpStatements(fresh, std::string_view(p.text).substr(0, p.text.size() / 2),
                       std::string_view(p.text).substr(p.text.size() / 2));
    const auto got = std::pair{Digest(analysis), Digest(statements)};
    // Each row is formatted exactly like a kDigests line, so the table collected here can replace
    // kDigests when a change to the results is intended.
    char line[80];
    std::snprintf(line, sizeof line, "    {0x%016llxull, 0x%016llxull},  // %zu\n",
                  static_cast<unsigned long long>(got.first), static_cast<unsigned long long>(got.second), i);
    table += line;
    // Rows without a pinned digest are not compared. A new text then fails only the count check
    // below, which prints the whole table.
    if (i < kDigests.size()) {
      EXPECT_EQ(got, kDigests[i]) << p.name;
    }
  }
  // The printed table holds one row per text, numbered as in kDigests.
  EXPECT_EQ(kDigests.size(), texts.size()) << table;
}

// A checker that does not write the document gives every other result as
// one that does, the empty document and empty fragments; switched on
// again, it writes the same document as before.
TEST(AnalysisResultsTest, WithoutTheDocumentEveryOtherResultStaysTheSame) {
  const archive::SyntaxDescription testSyntax = testing::MakeTestSyntax();
  // The document of a checker that has analysed nothing is the value expected whenever the
  // document is switched off.
  const std::string emptyDocument = ScriptChecker(testSyntax).GetRichText();
  // Used across all test-syntax texts, so turning the document off must hold from one analysis to
  // the next.
  ScriptChecker without(testSyntax);  // used on one text after another
  without.SetRichText(false);
  for (const Pinned& p : PinnedTexts()) {
    const archive::SyntaxDescription& syntax = p.sampleSyntax ? SampleSyntax() : testSyntax;
    ScriptChecker with(syntax);
    // The reference comes from a checker that writes the document, dumped without the document and
    // fragments, so only the other results are compared.
    const std::string expected = DumpAnalysis(with, p.text, false);
    ScriptChecker fresh(syntax);
    fresh.SetRichText(false);
    std::vector<ScriptChecker*> checkers = {&fresh};
    if (!p.sampleSyntax) checkers.push_back(&without);
    for (ScriptChecker* checker : checkers) {
      EXPECT_EQ(DumpAnalysis(*checker, p.text, false), expected) << p.name;
      EXPECT_EQ(checker->GetRichText(), emptyDocument) << p.name;
      for (const StatementRecord& r : checker->statements()) {
        // With the document off, every statement's fragment is empty and its length zero.
        EXPECT_TRUE(r.fragment.empty() && r.fragmentLength == 0) << p.name;
      }
    }
    // Switched on again; then off once more after a document was written.
    fresh.SetRichText(true);
    // Once switched back on, `fresh` must write the same document and fragments as a checker that
    // always had it on.
    EXPECT_EQ(DumpAnalysis(fresh, p.text), DumpAnalysis(with, p.text)) << p.name;
    fresh.SetRichText(false);
    EXPECT_EQ(DumpAnalysis(fresh, p.text, false), expected) << p.name;
    // Switching off after a document was written must also clear it back to the empty document.
    EXPECT_EQ(fresh.GetRichText(), emptyDocument) << p.name;
  }
}

}  // namespace
}  // namespace script
