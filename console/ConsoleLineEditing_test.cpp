// The console's additions for daily use, tested without a terminal: its
// command-line options, Tab completion and where the history is kept.
#include <gtest/gtest.h>

#include "console/ConsoleOptions.h"
#include "console/LineInput.h"
#include "console/WordCompletion.h"

namespace console {
namespace {

TEST(ConsoleOptionsTest, GameAndOneCommand) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* game;     // null: not given
    const char* command;  // null: not given
    const char* error;
  } cases[] = {
      {{}, true, nullptr, nullptr, ""},
      {{"--game", "Other World"}, true, "Other World", nullptr, ""},
      {{"--game=Other World", "-c", "outv 1"}, true, "Other World", "outv 1", ""},
      {{"-c", ""}, true, nullptr, "", ""},  // an empty request is a request
      {{"-c", "--game"}, true, nullptr, "--game", ""},
      {{"-c"}, false, nullptr, nullptr, "-c needs a value"},
      {{"--game"}, false, nullptr, nullptr, "--game needs a value"},
      {{"--game="}, false, nullptr, nullptr, "--game needs a non-empty name"},
      {{"-c", "a", "-c", "b"}, false, nullptr, nullptr, "-c given twice"},
      {{"--game", "a", "--game=b"}, false, nullptr, nullptr, "--game given twice"},
      {{"outv 1"}, false, nullptr, nullptr, "unknown argument 'outv 1'"},
  };
  for (const auto& c : cases) {
    ConsoleOptions options;
    std::string error;
    const std::string name = c.args.empty() ? "(none)" : c.args.front();
    ASSERT_EQ(ParseConsoleOptions(c.args, options, error), c.ok) << name << ": " << error;
    EXPECT_EQ(error, c.error) << name;
    if (!c.ok) continue;
    EXPECT_EQ(options.game.value_or("(none)"), c.game ? c.game : "(none)") << name;
    EXPECT_EQ(options.command.value_or("(none)"), c.command ? c.command : "(none)") << name;
  }
}

TEST(WordCompletionTest, TabCompletesAWordElseIsText) {
  const std::vector<std::string> words = {"dbg:", "doif", "endi", "outs", "outv", "outx", "setv", "tack"};
  const struct {
    const char* line;  // up to the cursor
    const char* insert;
    std::vector<std::string> choices;
  } cases[] = {
      {"do", "if ", {}},                      // the only match, and a blank
      {"setv va00 1 se", "tv ", {}},          // the word after the last blank
      {"DO", "if ", {}},                      // case does not count for matching
      {"ou", "t", {}},                        // what the matches share
      {"out", "", {"outs", "outv", "outx"}},  // nothing more in common: shown
      {"doif\tta", "ck ", {}},                // a tab separates words too
      {"", "\t", {}},                         // no word typed
      {"outs ", "\t", {}},
      {"zz", "\t", {}},               // no word matches
      {"outs \"do", "\t", {}},        // inside a string
      {"outs \"a\\\" do", "\t", {}},  // an escaped quote does not end it
      {"outs \"a\" do", "if ", {}},   // after the string
      {"doif", " ", {}},              // a whole word gets its blank
  };
  for (const auto& c : cases) {
    const Completion completion = CompleteWord(c.line, words);
    EXPECT_EQ(completion.insert, c.insert) << c.line;
    EXPECT_EQ(completion.choices, c.choices) << c.line;
  }
}

TEST(LineInputTest, HistoryFileFollowsXdgStateHome) {
  const struct {
    const char* stateHome;
    const char* home;
    const char* path;
  } cases[] = {
      {"/state", "/home/u", "/state/zoetrians/vesk_history"},
      {nullptr, "/home/u", "/home/u/.local/state/zoetrians/vesk_history"},
      {"", "/home/u", "/home/u/.local/state/zoetrians/vesk_history"},
      {"relative", "/home/u", "/home/u/.local/state/zoetrians/vesk_history"},  // only absolute counts
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryFilePath(c.stateHome, c.home), c.path)
        << (c.stateHome ? c.stateHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace console
