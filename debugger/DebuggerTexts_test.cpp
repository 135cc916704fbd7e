/*
 * Pins down the exact command texts the debugger sends to the engine, how replies are read back
 * into agent keys and integers, how trace text is trimmed for display, and the wording of two
 * failure messages. Each test is a table of inputs and expected outputs checked in one loop, so a
 * new case is one more row. The expectations are byte-exact, so a change to spacing or quoting in
 * any text builder fails here.
 */
#include "debugger/DebuggerTexts.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/GameSyntaxFile.h"

namespace debugger {
namespace {

// StepText treats -1 differently from every agent id, 0 included. KillText falls back to an enum
// over the classifier when the id is -1 and writes each -1 field as 0, so {2, -1, -1, -1} becomes
// "enum 2 0 0". TrackText writes -1 into its text as given.
TEST(DebuggerTexts, CommandTextsAreExact) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      // clang-format off
      {PauseToggleText(), "doif paws = 1 dbg: play else dbg: paws endi"},
      {StepText(-1), "dbg: tock"},
      {StepText(1234), "dbg: tack agnt 1234"},
      {StepText(0), "dbg: tack agnt 0"},
      {DrivePauseText(), "dbg: paws"},
      {DrivePlayText(), "dbg: play"},
      {StopFollowingText(), "dbg: tack null"},
      {FlushInputText(), "dbg: flsh"},
      {KillText({2, 13, 5000, 1234}), "kill agnt 1234"},
      {KillText({2, 13, 5000, -1}), "enum 2 13 5000 kill targ next"},
      {KillText({2, 13, -1, -1}), "enum 2 13 0 kill targ next"},
      {KillText({2, -1, -1, -1}), "enum 2 0 0 kill targ next"},
      {CameraText(1003), "targ agnt 1003 cmrt 0"},
      {TrackText(1003), "doif trck eq null trck agnt 1003 0 0 2 0 else trck null 0 0 0 0 endi"},
      {TrackText(-1), "doif trck eq null trck agnt -1 0 0 2 0 else trck null 0 0 0 0 endi"},
      {StartProfileText(), "dbg: cpro"},
      {FinishProfileText(), "dbg: prof"},
      {PollPausedText(), "outv paws"},
      {PollFollowedText(), "doif tack eq null outv -1 else targ tack outv unid endi"},
      {IsTrackingText(), "doif trck eq null outv 0 else outv 1 endi"},
      {EnumAgentsText(),
       "enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid outs "
       "\"\\n\" next "},
      {PollText(), "dbg: poll"},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Keys are read four integers at a time and sorted by number, not by text, so "10 1 1 5" follows
// "2 13 5000 1001". A bad token stops the read without resyncing, which is why the "3 1 4 1009"
// group after "x" is lost. A group holding a negative field, or an id past the 32-bit range, is
// dropped.
TEST(DebuggerTexts, AgentListIsReadFourAtATimeAndSorted) {
  const struct {
    const char* reply;
    std::vector<AgentKey> expected;
  } cases[] = {
      // clang-format off
      {"", {}},
      {"1 1 100 1000\n", {{1, 1, 100, 1000}}},
      {"2 13 5000 1003\n1 1 100 1000\n2 3 7 1007\n2 13 5000 1001\n",
       {{1, 1, 100, 1000}, {2, 3, 7, 1007}, {2, 13, 5000, 1001}, {2, 13, 5000, 1003}}},
      // A group cut short is dropped; the complete ones before it stay.
      {"1 1 100 1000\n2 13 5000", {{1, 1, 100, 1000}}},
      {"1 1 100 1000\n2 13 x 1001\n3 1 4 1009\n", {{1, 1, 100, 1000}}},
      // Siblings order numerically, not as text.
      {"2 13 5000 1001\n2 3 7 999\n10 1 1 5\n",
       {{2, 3, 7, 999}, {2, 13, 5000, 1001}, {10, 1, 1, 5}}},
      // Numbers that name no agent are skipped, a repeated one kept once.
      {"1 1 100 1000\n2 -1 5 6\n1 1 100 1000\n", {{1, 1, 100, 1000}}},
      {"1 1 100 99999999999\n", {}},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAgentList(c.reply), c.expected) << c.reply;
}

// A number may follow leading whitespace (a newline too), carry one sign and have anything after
// it. A value outside int32_t is refused: "2147483648" is one more than INT32_MAX.
TEST(DebuggerTexts, OneIntegerReaderForEveryReply) {
  const struct {
    const char* reply;
    std::optional<std::int32_t> expected;
  } cases[] = {
      // clang-format off
      {"1003", 1003}, {"-1", -1}, {"+5", 5}, {" 42 rest", 42}, {"7x", 7}, {"\n-3", -3},
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"", std::nullopt}, {"abc", std::nullopt}, {"x1", std::nullopt}, {"+-1", std::nullopt},
      {"--1", std::nullopt}, {"-", std::nullopt}, {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt}, {"99999999999", std::nullopt},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingInteger(c.reply), c.expected) << '"' << c.reply << '"';
  // Reading on from where the last number ended; a failed read stays put.
  std::size_t pos = 0;
  // Tracing "1 -2 x", pos moves from 0 to 1, then to 4. The read at 4 fails on "x" and leaves pos
  // at 4, not past the space.
  EXPECT_EQ(ReadInteger("1 -2 x", pos), 1);
  EXPECT_EQ(ReadInteger("1 -2 x", pos), -2);
  EXPECT_EQ(ReadInteger("1 -2 x", pos), std::nullopt);
  EXPECT_EQ(pos, 4u);
}

// Only a carriage return directly before a line feed goes; the lone trailing "\r" stays.
TEST(DebuggerTexts, TraceKeepsLineFeedsAndDropsTheCarriageReturnBeforeThem) {
  EXPECT_EQ(TraceForDisplay("a\nb\n"), "a\nb\n");
  EXPECT_EQ(TraceForDisplay("a\r\nb\r"), "a\nb\r");
}

TEST(DebuggerTexts, MessagesAreExact) {
  EXPECT_EQ(engine::SyntaxLoadFailureText("/games/sample/vesk.syntax"),
            "/games/sample/vesk.syntax\n\nThis file does not exist or is not compatible\nwith this "
            "version of VESK Debugger. You need the right version\nof the engine for the right "
            "version of VESK Debugger.");
  EXPECT_EQ(ProfileViewFailedText(31), "Unable to view the profile CSV file [error code 31]");
}

}  // namespace
}  // namespace debugger
