// What the debugger adds for a person used to a live scene debugger: the
// state in the status bar, the tree's filter and counts, the monitor as a
// log with its console line, and the profile window; offscreen, against the
// sample engine.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <fstream>
#include <sstream>

#include "debugger/CAgentTree.h"
#include "debugger/CConnectDialog.h"
#include "debugger/CMainFrame.h"
#include "debugger/CMonitorDialog.h"
#include "debugger/CProfileWindow.h"
#include "debugger/CommandIds.h"
#include "debugger/DebuggerTestSupport.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/ProfileTable.h"
#include "debugger/RecentEngines.h"

namespace debugger {
namespace {

class DebuggerAdditionsTest : public DebuggerTest {
 protected:
  // The status bar's four fields as one text.
  std::string Status() const {
    // The fields are joined with " | " so one string comparison checks all four at once; an empty
    // field still leaves its separators.
    const StatusFields& f = frame->statusFields();
    return f.game + " | " + f.state + " | " + f.agents + " | " + f.tick;
  }
  // The engine's agents of the classifier `pattern` ("2 13 0"), as the
  // tree's enum lists them.
  std::vector<AgentKey> EngineAgents(const std::string& pattern) {
    // Takes the request the tree itself sends to list agents and narrows its first "0 0 0" to
    // `pattern`. The probe gets the engine's own answer for that classifier, without going through
    // the debugger.
    std::string text = EnumAgentsText();
    text.replace(text.find("0 0 0"), 5, pattern);
    return ReadAgentList(Probe(text));
  }
};

TEST_F(DebuggerAdditionsTest, TheStatusBarShowsEveryStateReachedThroughRealCommands) {
  StartEngine(true);
  CreateFrame();
  frame->RefreshAll();
  // The count and tick come straight from the engine through the probe, so the expected text
  // doesn't depend on what the frame computed.
  const std::string agents = Probe("outv totl 0 0 0") + " agents";
  EXPECT_EQ(Status(), gameName + " | paused | " + agents + " | tick " + Probe("outv wtik"));
  // The steps run in order, and each one starts from the state the step before it left. Pausing
  // while fast driving gives "drive paused", and turning drive off from following an agent returns
  // to "paused".
  const struct {
    const char* name;
    int command;  // 0: none
    const char* probe;  // sent past the debugger first, "" none
    const char* state;
  } steps[] = {
      {"play", kIdPausePlay, "", "running"},
      {"drive", kIdDriveGame, "", "driven"},
      {"fast drive", kIdFastDrive, "", "fast drive"},
      {"drive paused", kIdPausePlay, "", "drive paused"},
      {"an agent followed", 0, "dbg: tack agnt 1001", "following agent 1001"},
      {"drive off", kIdDriveGame, "", "paused"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // An empty probe means none; a probe that is sent must get an empty reply from the engine
    // before the refresh reads the new state.
    if (*step.probe) {
      ASSERT_EQ(Probe(step.probe), "");
    }
    if (step.command) {
      ASSERT_TRUE(frame->RunCommand(step.command));
    }
    frame->RefreshAll();
    // The stored field and the visible label named "EngineState" must both show the state, so a
    // refresh that updated only one of them fails here.
    EXPECT_EQ(frame->statusFields().state, step.state);
    EXPECT_EQ(frame->findChild<QLabel*>("EngineState")->text().toStdString(), step.state);
  }
  // With fast drive on and the log of sent requests cleared, a single refresh must send the tick
  // request exactly once.
  frame->RunCommand(kIdFastDrive);
  sent.clear();
  frame->RefreshAll();
  // The tick costs one request per refresh.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), TickText()), 1);
  EXPECT_EQ(frame->statusFields().tick, "tick " + Probe("outv wtik"));
  // Once the engine is stopped, the refresh shows "no engine" and blanks the agent and tick fields
  // while the game name stays.
  engine.Stop();
  frame->RefreshAll();
  EXPECT_EQ(Status(), gameName + " | no engine |  | ");
  frame->SetHost("example.org");
  EXPECT_EQ(frame->statusFields().game, gameName + " on example.org");
}

// A world of a few hundred agents that are born and die all the time.
std::string ChurningWorld() {
  // Each breed line is given before any agent line that uses it.
  std::string world = "seed 11\nbirths 1 420\npointer 0\n";
  world += "breed 2 13 5000 0 40 born\nbreed 2 13 5002 0 55 born\nbreed 2 15 1000 0 70 born\n";
  world += "breed 3 13 5000 0 45 born\nbreed 1 1 100 0 0 kept\n";
  const char* const breeds[] = {"2 13 5000", "2 13 5002", "2 15 1000", "3 13 5000"};
  // i % 4 deals the 320 agents evenly over the four breeds: 80 each. For example, i = 0 and i = 4
  // are "2 13 5000", and i = 1 is "2 13 5002". That puts 160 agents in family 2, genus 13 at the
  // start, plus one agent of breed "1 1 100".
  for (int i = 0; i < 320; ++i) world += std::string("agent ") + breeds[i % 4] + " " + std::to_string(i) + " 5\n";
  world += "agent 1 1 100 0 0\n";
  return world;
}

TEST_F(DebuggerAdditionsTest, TheFilterKeepsExactlyTheEnginesMatchesThroughAChurningWorld) {
  const std::filesystem::path world = folder / "churn.txt";
  std::ofstream(world) << ChurningWorld();
  std::string error;
  // The engine starts on the churning world file, so the fixture's runners are set up here by
  // hand. Drive is paused through the probe before the frame reads anything.
  ASSERT_TRUE(engine.Start(gameName, folder.string(), {"--world", world.string()}, error)) << error;
  runner = std::make_unique<engine::CommandRunner>(gameName);
  probe = std::make_unique<engine::CommandRunner>(gameName);
  Probe(DrivePauseText());
  CreateFrame();
  CAgentTree* tree = frame->tree();
  EXPECT_TRUE(tree->rootIsDecorated()) << "families open with a click too";
  // The world starts with 321 agents, so more than 300 shows that the tree loaded nearly all of
  // them.
  ASSERT_GT(tree->agents().size(), 300u);

  // Each round moves the engine 9 ticks, so agents are born and die between refreshes; the filter
  // must follow the live world for all 12 rounds.
  ASSERT_TRUE(frame->SetFilterText("2 13 *"));
  for (int round = 0; round < 12; ++round) {
    for (int tick = 0; tick < 9; ++tick) Probe("dbg: tock");
    frame->RefreshAll();
    const std::vector<AgentKey> expected = EngineAgents("2 13 0");
    // A non-empty expectation keeps the equality below from passing with two empty lists.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(tree->PassingAgents(), expected) << "round " << round;
    // Each classifier item counts the agents below it.
    EXPECT_EQ(std::to_string(tree->AgentsBelow({2, -1, -1, -1})), Probe("outv totl 2 0 0"));
    // Column 1 of a species item holds its agent count as text, in the same form as the engine's
    // reply.
    EXPECT_EQ(tree->ItemFor({2, 13, 5000, -1})->text(1).toStdString(), Probe("outv totl 2 13 5000"));
    // Family 3 shares genus 13 and species 5000 with the filter but not its family, so its item is
    // hidden.
    EXPECT_FALSE(tree->Shown({3, -1, -1, -1}));
    // While a filter is set, the agent field reads "<all> agents, <passing> shown".
    EXPECT_EQ(frame->statusFields().agents, std::to_string(tree->agents().size()) + " agents, " +
                                                std::to_string(expected.size()) + " shown");
  }
  // One unique id: that agent alone, with its parents, opened.
  const AgentKey one = EngineAgents("3 13 5000").front();
  ASSERT_TRUE(frame->SetFilterText(QString::number(one.uniqueId)));
  EXPECT_EQ(tree->PassingAgents(), std::vector<AgentKey>{one});
  EXPECT_TRUE(tree->ItemFor({one.family, one.genus, one.species, -1})->isExpanded());
  // A text that is no filter says why and keeps the filter before it.
  EXPECT_FALSE(frame->SetFilterText("critters"));
  EXPECT_EQ(tree->PassingAgents(), std::vector<AgentKey>{one});
  EXPECT_NE(frame->filterBox()->toolTip().toStdString().find(kFilterHelpText), std::string::npos);
  // Ctrl+F reaches the box, Esc empties it and gives the keys back to the tree.
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(frame->filterBox()->hasFocus());
  QTest::keyClick(frame->filterBox(), Qt::Key_Escape);
  EXPECT_TRUE(frame->filterBox()->text().isEmpty());
  EXPECT_TRUE(tree->hasFocus());
  // Clearing the box removes the filter, so every agent the tree holds passes again.
  EXPECT_EQ(tree->PassingAgents(), tree->agents());
}

TEST_F(DebuggerAdditionsTest, TheProfileWindowShowsTheCsvsRowsEvenWhenTheDesktopCannotOpenIt) {
  StartEngine(true);
  CreateFrame();
  // The profile covers 8 ticks, so the CSV has rows to show.
  ASSERT_TRUE(frame->RunCommand(kIdStartProfile));
  for (int i = 0; i < 8; ++i) Probe("dbg: tock");
  // The offscreen platform has no desktop program for the file.
  ASSERT_TRUE(frame->RunCommand(kIdFinishProfile));
  // The error code is the one reported when the desktop cannot open the file. The window must
  // still open afterwards.
  EXPECT_EQ(messages,
            std::vector<std::string>{"VESKDebugger: Unable to view the profile CSV file [error code 31]"});
  CProfileWindow* window = frame->profileWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The CSV is read back as raw bytes and parsed by the same reader, so the table can be checked
  // against the file's rows.
  std::ifstream in(folder / "bin" / "Agent Profile Data.csv", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const ProfileTable csv = ReadProfileTable(bytes.str());
  ASSERT_FALSE(csv.rows.empty());
  QTableWidget* table = window->table();
  ASSERT_EQ(table->rowCount(), static_cast<int>(csv.rows.size()));
  // Sorted by the first column, the table's rows are the file's rows.
  table->sortItems(6, Qt::AscendingOrder);
  table->sortItems(0, Qt::AscendingOrder);
  std::vector<std::vector<std::string>> shown, written = csv.rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    shown.emplace_back();
    for (int c = 0; c < table->columnCount(); ++c) shown.back().push_back(table->item(r, c)->text().toStdString());
  }
  std::sort(shown.begin(), shown.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(shown, written);
  // Numbers sort as numbers; the chart's bars are the largest values of the sorted column.
  const int statements = static_cast<int>(MainColumn(csv));
  table->sortItems(statements, Qt::DescendingOrder);
  for (int r = 1; r < table->rowCount(); ++r)
    EXPECT_GE(table->item(r - 1, statements)->data(Qt::DisplayRole).toDouble(),
              table->item(r, statements)->data(Qt::DisplayRole).toDouble());
  const auto bars = window->ChartBars();
  ASSERT_FALSE(bars.empty());
  // The first bar equals the top cell of the descending column, and there are never more than
  // kChartBars bars.
  EXPECT_EQ(bars[0].second, table->item(0, statements)->data(Qt::DisplayRole).toDouble());
  EXPECT_LE(bars.size(), static_cast<std::size_t>(CProfileWindow::kChartBars));
  EXPECT_TRUE(window->TableText().startsWith("Family\tGenus\tSpecies\tEvent\t"));
}

TEST_F(DebuggerAdditionsTest, TheMonitorFindsWrapsAroundKeepsItsLineCapAndSaves) {
  StartEngine(true);
  CreateFrame();
  CMonitorDialog* monitor = frame->monitor();
  frame->ToggleMonitor();
  for (int i = 0; i < 50; ++i) monitor->Append("line " + std::to_string(i) + (i % 10 == 3 ? " bird\n" : "\n"));
  // Find: next, next, wraps to the first; previous goes back.
  const auto foundLine = [&] { return monitor->editor()->textCursor().block().text().toStdString(); };
  ASSERT_TRUE(monitor->Find("bird"));
  EXPECT_EQ(foundLine(), "line 3 bird");
  ASSERT_TRUE(monitor->Find("bird"));
  EXPECT_EQ(foundLine(), "line 13 bird");
  // Four more finds visit 23, 33 and 43, and the fourth wraps back to 3.
  for (int i = 0; i < 4; ++i) monitor->Find("bird");
  EXPECT_EQ(foundLine(), "line 3 bird") << "wrapped around";
  ASSERT_TRUE(monitor->Find("bird", true));
  EXPECT_EQ(foundLine(), "line 43 bird") << "backwards, wrapped around";
  EXPECT_FALSE(monitor->Find("fish"));

  // The line cap keeps the newest lines.
  monitor->SetLineCap(20);
  for (int i = 50; i < 80; ++i) monitor->Append("line " + std::to_string(i) + "\n");
  const QString text = monitor->Text();
  EXPECT_TRUE(text.startsWith("line 60\n")) << text.left(20).toStdString();
  EXPECT_TRUE(text.endsWith("line 79\n"));

  // Save As writes what is shown; Clear empties it.
  const std::filesystem::path saved = folder / "trace.txt";
  QString error;
  ASSERT_TRUE(monitor->SaveTo(QString::fromStdString(saved.string()), error)) << error.toStdString();
  std::ifstream in(saved, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The saved file must match the shown text byte for byte.
  EXPECT_EQ(QString::fromStdString(bytes.str()), text);
  // A path in a folder that does not exist fails, and the failure must come with error text.
  EXPECT_FALSE(monitor->SaveTo(QString::fromStdString((folder / "no" / "such" / "t.txt").string()), error));
  EXPECT_FALSE(error.isEmpty());
  monitor->Clear();
  EXPECT_TRUE(monitor->Text().isEmpty());
}

TEST_F(DebuggerAdditionsTest, FollowingPausedKeepsTheViewAndPiecesOfOneTurnArriveTogether) {
  StartEngine(true);
  CreateFrame();
  CMonitorDialog* monitor = frame->monitor();
  frame->ToggleMonitor();
  for (int i = 0; i < 200; ++i) monitor->Append("line " + std::to_string(i) + "\n");
  QScrollBar* bar = monitor->editor()->verticalScrollBar();
  // While following, appended lines keep the view scrolled to the bottom.
  ASSERT_EQ(bar->value(), bar->maximum());
  monitor->SetFollowing(false);
  const int kept = bar->value();
  monitor->Append("more\n");
  // Flush forces the pending text in, so the kept position is tested against text that has really
  // arrived.
  monitor->Flush();
  EXPECT_EQ(bar->value(), kept);
  EXPECT_LT(bar->value(), bar->maximum());
  monitor->SetFollowing(true);
  EXPECT_EQ(bar->value(), bar->maximum());
  // Appended pieces wait for the end of the event loop's turn (and the
  // least time between two flushes), then arrive together.
  QTextDocument* document = monitor->editor()->document();
  // The block count and a counter of document changes show when the pending pieces are inserted.
  const int blocks = document->blockCount();
  int changes = 0;
  QObject::connect(document, &QTextDocument::contentsChange, [&changes](int, int, int) { ++changes; });
  monitor->Append("a\n");
  monitor->Append("b\n");
  EXPECT_EQ(document->blockCount(), blocks) << "not yet";
  // Waiting twice the flush interval lets both the turn end and the minimum gap pass.
  QTest::qWait(2 * CMonitorDialog::kFlushInterval);
  EXPECT_EQ(document->blockCount(), blocks + 2);
  EXPECT_EQ(changes, 1) << "one insertion for both pieces";
  EXPECT_TRUE(monitor->Text().endsWith("more\na\nb\n"));
}

TEST_F(DebuggerAdditionsTest, TheConsoleLineRunsVeskThroughTheSameRoadAndShowsFailures) {
  StartEngine(true);
  CreateFrame();
  CMonitorDialog* monitor = frame->monitor();
  frame->ToggleMonitor();
  QLineEdit* line = monitor->consoleLine();
  line->setText("outv totl 0 0 0");
  QTest::keyClick(line, Qt::Key_Return);
  // The request log holds exactly the typed line, which shows the console used the frame's link
  // and sent nothing else.
  EXPECT_EQ(sent, std::vector<std::string>{"outv totl 0 0 0"}) << "the same link as every window";
  EXPECT_TRUE(monitor->Text().endsWith(QString::fromStdString("> outv totl 0 0 0\n" + Probe("outv totl 0 0 0") + "\n")));
  // The line box is cleared after Return.
  EXPECT_TRUE(line->text().isEmpty());
  line->setText("frob");
  QTest::keyClick(line, Qt::Key_Return);
  const std::string failure = Probe("frob");
  // The probe shows a failure as "FAILED: " followed by the failure text. The transcript drops
  // those 8 characters and puts the rest under "Execution failed".
  ASSERT_EQ(failure.rfind("FAILED: ", 0), 0u);
  EXPECT_TRUE(monitor->Text().endsWith(QString::fromStdString("> frob\nExecution failed\n" + failure.substr(8) + "\n")));
  // Up recalls the lines before, newest first; Down comes back.
  QTest::keyClick(line, Qt::Key_Up);
  EXPECT_EQ(line->text(), "frob");
  QTest::keyClick(line, Qt::Key_Up);
  EXPECT_EQ(line->text(), "outv totl 0 0 0");
  QTest::keyClick(line, Qt::Key_Down);
  EXPECT_EQ(line->text(), "frob");
  EXPECT_TRUE(messages.empty()) << "a console failure is no message box";
}

TEST_F(DebuggerAdditionsTest, TheConnectDialogOffersTheRecentEnginesAndSaysWhatWasChosen) {
  std::string error;
  ASSERT_TRUE(RememberEngine("relay.example:7400", error)) << error;
  // The engine remembered last is listed first, so the local engine is at row 0.
  ASSERT_TRUE(RememberEngine(kLocalEngine, error)) << error;
  CConnectDialog dialog;
  ASSERT_EQ(dialog.recentList()->count(), 2);
  EXPECT_EQ(dialog.recentList()->item(0)->text(), kLocalEngine);
  EXPECT_TRUE(dialog.localButton()->isChecked());
  EXPECT_FALSE(dialog.hostBox()->isEnabled());
  // The local choice gives an empty address.
  EXPECT_EQ(dialog.Choice().address, "");
  // Picking a remembered remote engine unchecks local, enables the host box and makes the choice
  // carry its address.
  dialog.recentList()->setCurrentRow(1);
  EXPECT_FALSE(dialog.localButton()->isChecked());
  EXPECT_TRUE(dialog.hostBox()->isEnabled());
  dialog.tokenBox()->setText("s3cret");
  EXPECT_EQ(dialog.tokenBox()->echoMode(), QLineEdit::Password);
  const ConnectChoice choice = dialog.Choice();
  EXPECT_EQ(choice.address, "relay.example:7400");
  EXPECT_EQ(choice.token, "s3cret");
  // Pick switches back to the local engine, and the address becomes empty again.
  dialog.Pick(kLocalEngine);
  EXPECT_EQ(dialog.Choice().address, "");
}

}  // namespace
}  // namespace debugger
