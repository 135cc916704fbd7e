// The texts that the debugger and the console send, run against the sample
// world, with their replies read the way those programs read them.
#include "enginesim/SimEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "enginesim/SimTexts.h"
#include "enginesim/Words.h"

namespace enginesim {
namespace {

// What the debugger sends, byte for byte.
const char kAgentListing[] =
    "enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid outs \"\\n\" next ";
// paws reads 1 when paused, so the same text plays a paused engine and pauses a running one.
const char kPauseOrPlay[] = "doif paws = 1 dbg: play else dbg: paws endi";
const char kPollPaused[] = "outv paws";
// Prints -1 when no agent is followed; otherwise it makes the followed agent TARG and prints its
// unique id.
const char kPollFollowed[] = "doif tack eq null outv -1 else targ tack outv unid endi";
const char kIsTracking[] = "doif trck eq null outv 0 else outv 1 endi";
// The leading blank parts it from a preceding Target text. It prints 0 for a null TARG; otherwise
// 1, then family, genus, species, event and position, each followed by a blank, six numbers in
// all.
const char kSourceQuery[] =
    " doif targ = null outv 0 else outv 1 outs \" \" outv codf outs \" \" outv codg outs \" \" outv cods "
    "outs \" \" outv code outs \" \" outv codp outs \" \" endi";
// When no agent is under the pointer, stop ends the whole request before anything after it prints.
const char kHotSpotTarget[] = "doif hots eq null stop endi targ hots";

// The sample world's first agents: the lamp, then three critters 2 13 5000.
constexpr int kLamp = 1000;
// Unique ids run from 1000 in the order of the world's agent lines, so the critters are the second
// to fourth agents.
constexpr int kCritters[] = {1001, 1002, 1003};
// The tenth agent line of the sample world, 1000 + 9.
constexpr int kSign = 1009;  // never runs a script

SimReply Execute(SimEngine& engine, const std::string& text) {
  return engine.HandleRequest("execute\n" + text);
}

// Runs text that must succeed and returns its output.
std::string Ok(SimEngine& engine, const std::string& text) {
  SimReply r = Execute(engine, text);
  // EXPECT rather than ASSERT, so the text is still returned and the test goes on.
  EXPECT_EQ(r.status, 0u) << text << " -> " << r.text;
  return r.text;
}

// Whitespace-separated decimal integers, as the debugger's readers take them.
std::vector<int> Integers(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> v;
  // Reading stops at the first text that is not an integer.
  int n;
  while (in >> n) v.push_back(n);
  return v;
}

std::string Target(int id) { return "targ agnt " + std::to_string(id); }

std::string TrackText(int id) {
  // Starts tracking with the arguments 0 0 2 0 when nothing is tracked, and stops it otherwise, so
  // sending the text twice toggles. With id -1 while tracking, only the else branch runs and agnt
  // -1 is never read.
  return "doif trck eq null trck agnt " + std::to_string(id) + " 0 0 2 0" + " else trck null 0 0 0 0 endi";
}

std::string CycleText(int u, int f, int g, int s) {
  std::string U = std::to_string(u), F = std::to_string(f), G = std::to_string(g), S = std::to_string(s);
  // The enum loop keeps the previous agent in va00; on reaching u, va01 takes that previous agent.
  // When u comes first, va01 stays null and then takes va00, the last agent. For critters 1001,
  // 1002 and 1003, u = 1001 gives 1003. When u is gone, rtar picks one of the classifier's agents.
  return "doif agnt " + U + " <> null " + "seta va00 null seta va01 null enum " + F + " " + G + " " + S +
         " " + "doif unid = " + U + " seta va01 va00 endi " + "seta va00 targ next " +
         "doif va01 eq null seta va01 va00 endi " + "targ va01 " + "else rtar " + F + " " + G + " " + S +
         " " + "endi outv unid";
}

// The unique ids of the agent listing, which must come in groups of four.
std::vector<int> ListedIds(SimEngine& engine) {
  std::string listing = Ok(engine, kAgentListing);
  std::vector<int> n = Integers(listing);
  EXPECT_EQ(n.size() % 4, 0u) << listing;
  std::vector<int> ids;
  // Stepping by four with i + 3 < size skips an incomplete group at the end.
  for (size_t i = 0; i + 3 < n.size(); i += 4) ids.push_back(n[i + 3]);
  return ids;
}

TEST(SimEngineTest, AgentListingGivesOneLineOfFourNumbersPerAgent) {
  SimEngine engine;
  std::string listing = Ok(engine, kAgentListing);
  std::istringstream lines(listing);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::vector<int> n = Integers(line);
    ASSERT_EQ(n.size(), 4u) << line;
    EXPECT_GT(n[0], 0);
    ++count;
  }
  // Every row of the listing, the last one included, ends in a line feed.
  EXPECT_EQ(listing.back(), '\n');
  // The number of lines must equal totl for the classifier 0 0 0.
  EXPECT_EQ(std::to_string(count), Ok(engine, "outv totl 0 0 0"));
  EXPECT_NE(listing.find("2 13 5000 1001\n"), std::string::npos);
}

TEST(SimEngineTest, PausePlayTogglesAndHaltsTheClockButNotTock) {
  SimEngine engine;
  EXPECT_EQ(Ok(engine, kPollPaused), "0");
  EXPECT_EQ(Ok(engine, kPauseOrPlay), "");
  EXPECT_EQ(Ok(engine, kPollPaused), "1");
  EXPECT_TRUE(engine.Halted());
  int64_t before = engine.TickCount();
  engine.Tick();
  // Tick does nothing while paused, yet "dbg: tock" below still advances the world by one tick.
  EXPECT_EQ(engine.TickCount(), before);
  Ok(engine, "dbg: tock");
  EXPECT_EQ(engine.TickCount(), before + 1);
  Ok(engine, kPauseOrPlay);
  EXPECT_EQ(Ok(engine, kPollPaused), "0");
  engine.Tick();
  EXPECT_EQ(engine.TickCount(), before + 2);
  // The drive commands send the two halves on their own.
  Ok(engine, "dbg: paws");
  EXPECT_EQ(Ok(engine, kPollPaused), "1");
  Ok(engine, "dbg: play");
  EXPECT_EQ(Ok(engine, kPollPaused), "0");
}

TEST(SimEngineTest, FollowingHaltsTheClockAndEachStepRunsOneStatementOfTheAgent) {
  SimEngine engine;
  EXPECT_EQ(Ok(engine, kPollFollowed), "-1");
  // Follow Agent's Code from the watch window of the first critter.
  Ok(engine, "dbg: play " + Target(kCritters[0]) + " dbg: tack targ");
  EXPECT_EQ(Ok(engine, kPollFollowed), std::to_string(kCritters[0]));
  EXPECT_TRUE(engine.Halted());
  int64_t ticks = engine.TickCount();
  engine.Tick();
  EXPECT_EQ(engine.TickCount(), ticks);

  const std::string query = Target(kCritters[0]) + " outv codp outs \" \" outv ov00";
  std::vector<std::string> seen;
  for (int i = 0; i < 12; ++i) {  // StepOnce while following
    Ok(engine, "dbg: tack agnt " + std::to_string(kCritters[0]));
    EXPECT_GT(engine.TickCount(), ticks) << "a step ticks the world";
    ticks = engine.TickCount();
    seen.push_back(Ok(engine, query));
    // Two readings in a row must differ unless the earlier one had codp -1, meaning the agent ran
    // no script then.
    if (i > 0 && seen[i - 1].substr(0, 3) != "-1 ") {
      EXPECT_NE(seen[i], seen[i - 1]) << "one statement on";
    }
  }
  // Twelve steps must pass through more than six distinct states of position and ov00.
  EXPECT_GT(std::set<std::string>(seen.begin(), seen.end()).size(), 6u);

  // Following null ends following, and the clock runs again.
  Ok(engine, "dbg: tack null");
  EXPECT_EQ(Ok(engine, kPollFollowed), "-1");
  EXPECT_FALSE(engine.Halted());
}

TEST(SimEngineTest, TrackTextStartsAndStopsTracking) {
  SimEngine engine;
  EXPECT_EQ(Ok(engine, kIsTracking), "0");
  Ok(engine, TrackText(kCritters[1]));
  EXPECT_EQ(Ok(engine, kIsTracking), "1");
  EXPECT_EQ(Ok(engine, "outv trck"), std::to_string(kCritters[1]));
  for (int i = 0; i < 20; ++i) engine.Tick();
  // After 20 ticks the camera sits on the tracked critter.
  EXPECT_EQ(Ok(engine, "outv cmrx outs \" \" outv cmry"),
            Ok(engine, Target(kCritters[1]) + " outv posx outs \" \" outv posy"));
  Ok(engine, TrackText(-1));  // with nothing selected the text still stops tracking
  EXPECT_EQ(Ok(engine, kIsTracking), "0");
}

TEST(SimEngineTest, CameraMovesToTheSelectedAgent) {
  SimEngine engine;
  Ok(engine, Target(kSign) + " cmrt 0");
  // The sign's world line places it at 700 550, and cmrt 0 moves the camera there.
  EXPECT_EQ(Ok(engine, "outv cmrx outs \" \" outv cmry"), "700 550");
  // An id no agent has gives a null TARG, and the error names the command that needed it.
  EXPECT_EQ(Execute(engine, "targ agnt 999999 cmrt 0").text, texts::NoTarget("cmrt"));
}

TEST(SimEngineTest, KillByAgentAndByClassifier) {
  SimEngine engine;
  Ok(engine, "kill agnt " + std::to_string(kLamp));
  EXPECT_EQ(Ok(engine, "doif agnt 1000 eq null outv 1 else outv 0 endi"), "1");
  Ok(engine, "enum 2 13 5000 kill targ next");
  EXPECT_EQ(Ok(engine, "outv totl 2 13 5000"), "0");
  EXPECT_NE(Ok(engine, "outv totl 2 0 0"), "0");
  // Families 1 and 3 are untouched, so after this only the lamp's family and the sign's family
  // remain.
  Ok(engine, "enum 2 0 0 kill targ next");  // the family item: genus and species written as 0
  EXPECT_EQ(Ok(engine, "outv totl 2 0 0"), "0");
  // The lamp was killed above, so the sign is the only agent left.
  EXPECT_EQ(ListedIds(engine), std::vector<int>{kSign});
  // A killed agent's id reads as null afterwards.
  EXPECT_EQ(Execute(engine, "kill agnt 1001").text, texts::BadArgument("kill", "an agent", "null"));
}

TEST(SimEngineTest, FlushInputSucceedsWithEmptyReply) {
  SimEngine engine;
  SimReply r = Execute(engine, "dbg: flsh");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.text, "");
}

TEST(SimEngineTest, ProfileIsCsvAndStartsAfreshOnCpro) {
  SimEngine engine;
  const std::string header = texts::kProfileHeader;
  Ok(engine, "dbg: cpro");
  EXPECT_EQ(Ok(engine, "dbg: prof"), header);
  for (int i = 0; i < 40; ++i) engine.Tick();
  std::string csv = Ok(engine, "dbg: prof");
  ASSERT_EQ(csv.substr(0, header.size()), header);
  std::istringstream lines(csv.substr(header.size()));
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    // Six commas: seven fields in every row.
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 6) << line;
    ++rows;
  }
  EXPECT_GE(rows, 4);
  // A row must come from the critters' timer script, event 9.
  EXPECT_NE(csv.find("\n2,13,5000,9,"), std::string::npos) << csv;
  // A second cpro starts the profile afresh: only the header remains.
  Ok(engine, "dbg: cpro");
  EXPECT_EQ(Ok(engine, "dbg: prof"), header);
}

TEST(SimEngineTest, MonitorPollHandsOutTheTraceOnce) {
  SimEngine engine;
  EXPECT_EQ(Ok(engine, "dbg: poll"), "");
  for (int i = 0; i < 60; ++i) engine.Tick();
  std::string trace = Ok(engine, "dbg: poll");
  EXPECT_NE(trace.find("critter 1001 rests\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.back(), '\n');
  // A second poll gets nothing: each trace text is handed out once.
  EXPECT_EQ(Ok(engine, "dbg: poll"), "");
  Ok(engine, "dbg: outs \"by hand\\n\" dbg: outv 42");
  // "dbg: outv" adds no line feed of its own.
  EXPECT_EQ(Ok(engine, "dbg: poll"), "by hand\n42");
}

// The word of the subset that starts at `at`, or "" when none does.
std::string CommandAt(const std::string& source, int at) {
  // A word of the subset needs four characters from `at`.
  if (at < 0 || static_cast<size_t>(at) + 4 > source.size()) return "";
  // The word must start at a word boundary: at the source's start or after whitespace.
  if (at > 0 && !std::isspace(static_cast<unsigned char>(source[static_cast<size_t>(at) - 1]))) return "";
  std::string word = source.substr(static_cast<size_t>(at), 4);
  // A namespace word such as "dbg:" counts too.
  if (IsNamespace(word) || FindCommand(word)) return word;
  return "";
}

TEST(SimEngineTest, SourceQueryPositionAlwaysMarksACommandOfTheScript) {
  SimEngine engine;
  int inScript = 0;
  std::set<int> positions;
  for (int tick = 0; tick < 150; ++tick) {
    engine.Tick();
    for (int id : ListedIds(engine)) {
      std::vector<int> n = Integers(Ok(engine, Target(id) + kSourceQuery));
      ASSERT_FALSE(n.empty());
      ASSERT_EQ(n[0], 1);
      // Every listed agent exists, so each reply is 1 plus five numbers.
      ASSERT_EQ(n.size(), 6u);
      if (n[1] < 0) {
        // Not in a script: all five numbers are -1.
        EXPECT_EQ(n, (std::vector<int>{1, -1, -1, -1, -1, -1}));
        continue;
      }
      ++inScript;
      positions.insert(n[5]);
      // FetchScriptSource's text, and the 4 characters the watch window selects.
      std::string source = Ok(engine, "outs sorc " + std::to_string(n[1]) + " " + std::to_string(n[2]) + " " +
                                          std::to_string(n[3]) + " " + std::to_string(n[4]));
      EXPECT_NE(CommandAt(source, n[5]), "") << "agent " << id << " at " << n[5] << " of\n" << source;
    }
  }
  EXPECT_GT(inScript, 300);
  EXPECT_GT(positions.size(), 10u);
}

TEST(SimEngineTest, SourceQueryForGlobalHotSpotAndIdleTargets) {
  SimEngine engine;
  // With no TARG, the query prints only "0".
  EXPECT_EQ(Ok(engine, kSourceQuery), "0");  // the global watch window: TARG is null
  // The sign has no script, so every number is -1, each with its trailing blank.
  EXPECT_EQ(Ok(engine, Target(kSign) + kSourceQuery), "1 -1 -1 -1 -1 -1 ");
  bool sawNothing = false, sawAgent = false;
  std::set<std::string> hotspots;
  // The loop ends early once both cases and more than two different hot spots have been seen.
  for (int tick = 0; tick < 400 && !(sawNothing && sawAgent && hotspots.size() > 2); ++tick) {
    engine.Tick();
    std::string hot = Ok(engine, "outv hots");
    hotspots.insert(hot);
    std::string reply = Ok(engine, std::string(kHotSpotTarget) + kSourceQuery);
    if (hot == "-1") {
      sawNothing = true;
      EXPECT_EQ(reply, "");  // stopped before printing
    } else {
      sawAgent = true;
      EXPECT_EQ(reply.substr(0, 2), "1 ");
      // The hot-spot text picks the same agent that "outv hots" reported.
      EXPECT_EQ(Ok(engine, std::string(kHotSpotTarget) + " outv unid"), hot);
    }
  }
  EXPECT_TRUE(sawNothing);
  EXPECT_TRUE(sawAgent);
  EXPECT_GT(hotspots.size(), 2u) << "the agent under the pointer changes";
}

TEST(SimEngineTest, ScriptSourceIsTheBodyAndMissingScriptsAreNamed) {
  SimEngine engine;
  std::string body = Ok(engine, "outs sorc 2 13 5000 9");
  // The body begins with the script's comment line and leaves out the scrp and endm words.
  EXPECT_EQ(body.substr(0, 2), "* ");
  EXPECT_EQ(body.find("scrp"), std::string::npos);
  EXPECT_EQ(body.find("endm"), std::string::npos);
  // Lines end with CR LF.
  EXPECT_NE(body.find("\r\n"), std::string::npos);
  SimReply r = Execute(engine, "outs sorc 9 9 9 9");
  EXPECT_NE(r.status, 0u);
  EXPECT_EQ(r.text, texts::NoScript(9, 9, 9, 9));
}

TEST(SimEngineTest, WatchRowDoubleClickTextGivesTheClassifier) {
  SimEngine engine;
  EXPECT_EQ(Ok(engine, Target(kCritters[1]) + " outv fmly outs \" \" outv gnus outs \" \" outv spcs"),
            "2 13 5000");
  SimReply r = Execute(engine, "targ agnt -1 outv fmly outs \" \" outv gnus outs \" \" outv spcs");
  EXPECT_NE(r.status, 0u);
  EXPECT_EQ(r.text, texts::NoTarget("fmly"));
}

TEST(SimEngineTest, CycleClassifierGoesBackwardsAndWrapsToTheLast) {
  SimEngine engine;
  // One step back from the second critter gives the first; from the first it wraps to the last.
  EXPECT_EQ(Ok(engine, CycleText(kCritters[1], 2, 13, 5000)), std::to_string(kCritters[0]));
  EXPECT_EQ(Ok(engine, CycleText(kCritters[0], 2, 13, 5000)), std::to_string(kCritters[2]));
  Ok(engine, "kill agnt " + std::to_string(kCritters[1]));
  std::string other = Ok(engine, CycleText(kCritters[1], 2, 13, 5000));  // gone: rtar picks one
  EXPECT_TRUE(other == std::to_string(kCritters[0]) || other == std::to_string(kCritters[2])) << other;
}

TEST(SimEngineTest, GameNameCanBeSetByTheProgram) {
  SimEngine engine;
  // The world file's "game" line sets the starting name.
  EXPECT_EQ(Ok(engine, "outs gnam"), "Sample World");
  engine.SetGameName("Test Garden");
  EXPECT_EQ(Ok(engine, "outs gnam"), "Test Garden");
}

TEST(SimEngineTest, OnlyExecuteRequestsAreServed) {
  SimEngine engine;
  for (const char* request : {"", "execute", "execute outv 1", "EXECUTE\noutv 1", "shutdown\n"}) {
    SimReply r = engine.HandleRequest(request);
    EXPECT_NE(r.status, 0u) << request;
    EXPECT_EQ(r.text, texts::kUnknownRequest);
  }
  // An empty text after the prefix compiles, runs nothing and succeeds with an empty reply.
  SimReply empty = engine.HandleRequest("execute\n");
  EXPECT_EQ(empty.status, 0u);
  EXPECT_EQ(empty.text, "");
  // A zero byte ends the text, as it does for the engine's C string.
  EXPECT_EQ(engine.HandleRequest(std::string("execute\nouts \"a\"\0outs \"b\"", 25)).text, "a");
}

TEST(SimEngineTest, WorldBearsAndBuriesAgentsDeterministically) {
  // Two engines from the same seeded world must tick identically.
  SimEngine a, b;
  std::vector<int> start = ListedIds(a);
  for (int i = 0; i < 900; ++i) {
    a.Tick();
    b.Tick();
  }
  std::vector<int> later = ListedIds(a);
  EXPECT_EQ(later, ListedIds(b));
  EXPECT_EQ(Ok(a, kAgentListing), Ok(b, kAgentListing));
  std::vector<int> gone, born;
  std::set_difference(start.begin(), start.end(), later.begin(), later.end(), std::back_inserter(gone));
  std::set_difference(later.begin(), later.end(), start.begin(), start.end(), std::back_inserter(born));
  EXPECT_FALSE(gone.empty());
  EXPECT_FALSE(born.empty());
  // However many are born and die, no more than 16 agents remain.
  EXPECT_LE(later.size(), 16u);
}

TEST(SimEngineTest, ClockThreadAndRequestsMayRunTogether) {
  SimEngine engine;
  std::jthread clock([&] {  // joined also when an assertion ends the test early
    for (int i = 0; i < 400; ++i) engine.Tick();
  });
  for (int i = 0; i < 400; ++i) {
    // Requests alternate between the listing and an enum that reads each agent's position in its
    // script.
    SimReply r = Execute(engine, i % 2 ? kAgentListing : "enum 0 0 0 outv codp next");
    ASSERT_EQ(r.status, 0u) << r.text;
  }
  clock.join();
  // Neither text pauses or follows, so every one of the clock's 400 ticks counts.
  EXPECT_EQ(engine.TickCount(), 400);
}

}  // namespace
}  // namespace enginesim
