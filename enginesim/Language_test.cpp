// The VESK subset: what a person types into a watch row or at the console,
// and the errors the engine answers with.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "enginesim/SimEngine.h"
#include "enginesim/SimTexts.h"
#include "enginesim/Words.h"

namespace enginesim {
namespace {

// One request text and the exact reply it must produce, with status 0.
struct Case {
  const char* text;
  const char* reply;
};

// The "execute" line makes the text run as a request, so dbg: tock, tack and poll are allowed and
// "wait" fails with kWaitInRequest.
SimReply Execute(SimEngine& engine, const std::string& text) {
  return engine.HandleRequest("execute\n" + text);
}

// Integers wrap to 32 bits after 64-bit arithmetic: 2147483647 + 1 gives -2147483648, and
// -2147483648 / -1 gives 2147483648, which wraps back to -2147483648. "outv null" prints -1
// because outv prints an agent's id. The enum case ends on 1000 because "next" restores the TARG
// from before the block. In the "targ ne null and posx" case, the false "and" term stops
// evaluation, so posx never needs a TARG.
TEST(LanguageTest, StatementsAndValues) {
  const Case cases[] = {
      {"", ""},
      {"outv 3", "3"},
      {"outv -1", "-1"},
      {"outv 2.5", "2.5"},
      {"outv %101", "5"},
      {"outv 'A'", "65"},
      {"outs \"a\\\"b\\\\c\\n\"", "a\"b\\c\n"},
      {"outs \"two  blanks\"", "two  blanks"},
      {"OUTV 1 Outs \"x\"", "1x"},
      {"outv 1 * a comment to the end of the line\nouts \"x\"", "1x"},
      {"outv agnt 1001", "1001"},
      {"outv null", "-1"},
      {"outs vtos 12", "12"},
      {"outs gnam", "Sample World"},
      {"outv totl 2 13 0", "4"},
      {"outv totl 0 0 0", "10"},
      // arithmetic on variables
      {"setv va00 7 addv va00 5 mulv va00 2 subv va00 4 outv va00", "20"},
      {"setv va00 7 divv va00 2 outv va00", "3"},
      {"setv va00 7.0 divv va00 2 outv va00", "3.5"},
      {"setv va00 7 modv va00 3 outv va00 outs \" \" setv va00 12 andv va00 10 outv va00", "1 8"},
      {"setv va00 5 andv va00 0 outv va00 orrv va00 0 outv va00", "00"},
      {"setv va00 12 orrv va00 3 outv va00 negv va00 outs \" \" outv va00", "15 -15"},
      {"setv va00 2147483647 addv va00 1 outv va00", "-2147483648"},
      {"setv va00 -2147483648 divv va00 -1 outv va00", "-2147483648"},
      {"outv va99", "0"},
      {"sets va00 \"ab\" adds va00 \"cd\" outs va00", "abcd"},
      {"seta va00 agnt 1001 targ va00 outv unid", "1001"},
      {"setv game \"score\" 5 addv game \"score\" 1 outv game \"score\"", "6"},
      {"outv game \"never set\"", "0"},
      // targ and object variables
      {"targ agnt 1001 setv ov05 3 targ agnt 1002 outv ov05 targ agnt 1001 outv ov05", "03"},
      {"targ agnt 1003 mvto 10 20 mvby 1.5 -2 outv posx outs \" \" outv posy", "11.5 18"},
      {"targ agnt 1009 outv fmly outv gnus outv spcs", "314"},
      // blocks
      {"setv va00 2 doif va00 = 1 outs \"a\" elif va00 = 2 outs \"b\" else outs \"c\" endi", "b"},
      {"setv va00 3 doif va00 = 1 outs \"a\" elif va00 = 2 outs \"b\" else outs \"c\" endi", "c"},
      {"setv va00 1 doif va00 eq 1 outs \"a\" elif va00 eq 2 outs \"b\" endi outs \".\"", "a."},
      {"doif 1 = 1 doif 2 <> 2 outs \"x\" else outs \"y\" endi outs \"z\" endi", "yz"},
      {"doif 1 = 1 and 2 = 3 outs \"y\" else outs \"n\" endi", "n"},
      {"doif 1 = 2 or 2 = 2 outs \"y\" else outs \"n\" endi", "y"},
      {"doif 1 = 2 and 1 = 1 or 3 >= 3 outs \"y\" endi", "y"},
      {"doif 1 lt 1.5 and 2 le 2 and 3 gt 2 and \"a\" lt \"b\" outs \"y\" endi", "y"},
      {"doif targ eq null and null = null outs \"y\" endi", "y"},
      {"doif targ ne null and posx > 0 outs \"y\" else outs \"n\" endi", "n"},  // no TARG needed
      {"targ agnt 1000 enum 2 13 5000 outv unid outs \" \" next outv unid", "1001 1002 1003 1000"},
      {"enum 7 7 7 outs \"never\" next outs \"done\"", "done"},
      {"econ agnt 1000 outs \"never\" next outs \"done\"", "done"},  // nothing is connected
      {"setv va00 0 reps 5 addv va00 1 repe outv va00", "5"},
      {"setv va00 0 reps 0 addv va00 1 repe outv va00", "0"},
      {"setv va00 0 loop addv va00 1 untl va00 ge 3 outv va00", "3"},
      {"outs \"a\" stop outs \"b\"", "a"},
      {"rtar 2 15 1000 outv gnus", "15"},
      {"rtar 9 9 9 doif targ eq null outs \"none\" endi", "none"},
      {"doif rand 3 3 = 3 outs \"y\" endi", "y"},
  };
  // A new engine for each case keeps moved agents, game variables and TARG from leaking into the
  // next case.
  for (const Case& c : cases) {
    SimEngine engine;
    SimReply r = Execute(engine, c.text);
    // The reply text is streamed so that an unexpected error message shows in the failure.
    EXPECT_EQ(r.status, 0u) << c.text << " -> " << r.text;
    EXPECT_EQ(r.text, c.reply) << c.text;
  }
}

// Every case must fail with status 1 and exactly the given text; cases such as "outs \"lost\" foo"
// check that output printed before the error is not part of the reply.
TEST(LanguageTest, ErrorsNameTheProblemAndDropTheOutput) {
  // Seventy nested doif blocks and seventy nested agnt values are both deep enough to trigger
  // kNestingTooDeep.
  std::string deepBlocks, deepValues = "outv ";
  for (int i = 0; i < 70; ++i) deepBlocks += "doif 1 = 1 ";
  for (int i = 0; i < 70; ++i) deepValues += "agnt ";
  // The budget ends "loop ever" before anything else. "reps 1000000" of ten bytes would print
  // 10,000,000 bytes and passes the 4 MiB output limit first. Doubling "ab" with adds gives a
  // length of 2^(k+1) after k passes, so the 20th pass would reach 2^21 bytes and exceed the 1 MiB
  // string limit. A divisor of 0.5 passes the float check but truncates to 0 for modv.
  const std::string cases[][2] = {
      {"outs \"lost\" foo", texts::UnknownWord("foo")},
      {"outv foo", texts::UnknownWord("foo")},
      {"dbg: xyzw", texts::UnknownWord("dbg: xyzw")},
      {"outv outs", texts::NotAValue("outv", "outs")},
      {"posx", texts::NotACommand("posx")},
      {"\"hi\"", texts::kLiteralNotCommand},
      {"outs \"x\" 'a'", texts::kLiteralNotCommand},
      {std::string(100, 'z'), "unknown word \"" + std::string(60, 'z') + "...\""},
      {"outv", texts::MissingArgument("outv")},
      {"outs \"lost\" outv \"x\"", texts::BadArgument("outv", "a number or an agent", "a string")},
      {"outs 1", texts::BadArgument("outs", "a string", "an integer")},
      {"setv 1 2", texts::BadArgument("setv", "a variable", "\"1\"")},
      {"setv va00 \"x\"", texts::BadArgument("setv", "a number", "a string")},
      {"sets va00 \"x\" addv va00 1", texts::BadArgument("addv", "a variable holding a number", "a string")},
      {"targ 5", texts::BadArgument("targ", "an agent", "an integer")},
      {"kill null", texts::BadArgument("kill", "an agent", "null")},
      {"doif 1 x 2 endi", texts::BadArgument("doif", "a relational operator", "\"x\"")},
      {"doif \"a\" = 1 endi",
       texts::BadArgument("doif", "a value of the same kind as the left one (a string)", "an integer")},
      {"doif va00 eq null endi",
       texts::BadArgument("doif", "a value of the same kind as the left one (an integer)", "null")},
      {"doif null gt null endi", texts::BadArgument("doif", "\"eq\" or \"ne\" between agents", "\"gt\"")},
      {"outv posx", texts::NoTarget("posx")},
      {"outv ov00", texts::NoTarget("ov00")},
      {"outv mv00", texts::NoOwner("mv00")},
      {"etch 0 0 0 next", texts::NoOwner("etch")},  // touching, seen and carried are OWNR's
      {"doif 1 = 1", texts::NotClosed("doif", "\"elif\", \"else\" or \"endi\"")},
      {"doif 1 = 1 else else endi", texts::NotClosed("else", "\"endi\"")},
      {"endi", texts::NoMatching("endi", "\"doif\", \"elif\" or \"else\"")},
      {"next", texts::NoMatching("next", "\"enum\", \"etch\", \"esee\", \"epas\" or \"econ\"")},
      {"setv va00 1 divv va00 0", texts::kDivisionByZero},
      {"setv va00 1 modv va00 0.5", texts::kDivisionByZero},
      {"outs \"abc", texts::kStringNotClosed},
      {"outv [1 2]", texts::kByteStringUnsupported},
      {"scrp 1 2 3 4 outv 1 endm", texts::kScriptUnsupported},
      {"outv 1 subr half outv 2 retn", texts::kSubroutinesUnsupported},
      {"wait 1", texts::kWaitInRequest},
      {"outv 99999999999", texts::BadNumber("99999999999")},
      {"outv %12", texts::BadNumber("%12")},
      {"outs sorc 9 9 9 9", texts::NoScript(9, 9, 9, 9)},
      {"loop ever", texts::kRunsTooLong},
      {"loop dbg: tock ever", texts::kRunsTooLong},
      {"reps 1000000 outs \"0123456789\" repe", texts::kOutputTooLong},
      {"sets va00 \"ab\" reps 30 adds va00 va00 repe", texts::kStringTooLong},
      {deepBlocks, texts::kNestingTooDeep},
      {deepValues + "1", texts::kNestingTooDeep},
  };
  // The 100-character unknown word expects only its first 60 characters to be quoted, followed by
  // "...".
  for (const auto& c : cases) {
    SimEngine engine;
    SimReply r = Execute(engine, c[0]);
    EXPECT_EQ(r.status, 1u) << c[0];
    // The text is cut to 80 characters so that the long nesting cases stay readable in a failure.
    EXPECT_EQ(r.text, c[1]) << c[0].substr(0, 80);
  }
}

// A block closed by the wrong word names the word that should have closed it, not the stray
// closer.
TEST(LanguageTest, EnumClosedByTheWrongWordNamesWhatIsExpected) {
  SimEngine engine;
  EXPECT_EQ(Execute(engine, "enum 0 0 0 endi").text, texts::NotClosed("enum", "\"next\""));
  EXPECT_EQ(Execute(engine, "reps 2 next").text, texts::NotClosed("reps", "\"repe\""));
  EXPECT_EQ(Execute(engine, "loop repe").text, texts::NotClosed("loop", "\"untl\" or \"ever\""));
}

// Random texts made of the subset's words and some junk: every one gets a
// reply, none crashes or hangs.
TEST(LanguageTest, RandomTextsAlwaysGetAReply) {
  // Block words, values, operators and junk such as an unclosed quote, "[" and "xyzzy" are mixed
  // to reach both compile errors and run-time errors.
  const char* pieces[] = {"doif", "elif", "else", "endi", "enum", "next", "reps", "repe", "loop",  "untl",
                          "ever", "outv", "outs", "targ", "seta", "setv", "addv", "divv", "kill",  "agnt",
                          "null", "hots", "tack", "trck", "va00", "ov01", "mv02", "game", "\"s\"", "1",
                          "0",    "-3",   "2.5",  "=",    "<>",   "and",  "or",   "dbg:", "tock",  "tack",
                          "poll", "posx", "unid", "rand", "sorc", "vtos", "stop", "wait", "mesg",  "writ",
                          "cmrt", "rtar", "*",    "\n",   "[",    "\"",   "'a'",  "%1",   "xyzzy"};
  // The fixed seed makes every generated text, and so any failure, reproducible.
  std::mt19937 rng(7);
  // One engine serves all 3000 texts, so pausing, killed agents and game variables left by one
  // text carry into the next; the final "outv 1" checks that the engine still answers normally
  // after all of that.
  SimEngine engine;
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    // Each text has 0 to 11 pieces, so the empty text is among them.
    int n = static_cast<int>(rng() % 12);
    for (int j = 0; j < n; ++j) {
      text += pieces[rng() % std::size(pieces)];
      text += ' ';
    }
    SimReply r = Execute(engine, text);
    // A reply is either a success or an error that says something; an empty error text would fail
    // here.
    EXPECT_TRUE(r.status == 0 || !r.text.empty()) << text;
  }
  EXPECT_EQ(Execute(engine, "outv 1").text, "1");
}

// README.md is what the author of the syntax description works from, so
// every word the interpreter knows must be in its tables.
TEST(LanguageTest, ReadmeListsEveryWord) {
  // The path comes from the ENGINESIM_README macro, and the ASSERT stops the test if the file
  // cannot be opened.
  std::ifstream in(ENGINESIM_README);
  ASSERT_TRUE(in) << ENGINESIM_README;
  std::stringstream readme;
  readme << in.rdbuf();
  // Each name must appear wrapped in backticks, so a word that appears only in plain prose does
  // not count as listed.
  for (const CommandWord& c : AllCommands())
    EXPECT_NE(readme.str().find("`" + std::string(c.name) + "`"), std::string::npos) << c.name;
  for (const ValueWord& v : AllValueWords())
    EXPECT_NE(readme.str().find("`" + std::string(v.name) + "`"), std::string::npos) << v.name;
}

}  // namespace
}  // namespace enginesim
