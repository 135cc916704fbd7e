/*
 * Google Test cases drive CWatchDialog against a scripted SampleEngine and a FakeHost that records
 * registrations, refreshes, forwarded keys, opened windows and followed ids. The WatchDialogTest
 * fixture creates each window, runs Init and waits until the window is active. The fixture also
 * closes every window still alive and flushes deferred deletes before the engine and host are
 * destroyed. The tests cover the three kinds of window, list files and optional menus, values and
 * errors, source selection in a long script, splitter and source-view widths, key routing, row and
 * value editing, 8-bit round trips and saving start lists.
 */
#include "debugger/CWatchDialog.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageLogContext>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <map>

#include "debugger/CMacroEditCtrl.h"
#include "debugger/CommandIds.h"
#include "debugger/DebuggerTestSupport.h"
#include "debugger/ScriptedEngine.h"
#include "debugger/WatchTexts.h"
#include "testsupport/TestFolder.h"

namespace debugger {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  // Binary mode writes the bytes exactly as given, with no newline translation.
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> RowTexts(const CWatchDialog& watch) {
  std::vector<std::string> texts;
  // These are the model's VESK texts, not the labels the list shows.
  for (const WatchModel::Row& row : watch.model().rows()) texts.push_back(row.text);
  return texts;
}

std::vector<std::string> Column(const CWatchDialog& watch, int column) {
  std::vector<std::string> texts;
  for (int i = 0; i < watch.list()->topLevelItemCount(); ++i)
    texts.push_back(watch.list()->topLevelItem(i)->text(column).toStdString());
  return texts;
}

// What the menu shows: item texts, "-" for a separator.
std::vector<std::string> MenuTexts(QMenu& menu) {
  std::vector<std::string> texts;
  for (QAction* action : menu.actions())
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  return texts;
}

QAction* MenuText(QMenu& menu, const std::string& text) {
  for (QAction* action : menu.actions()) {
    if (action->text().toStdString() == text) return action;
  }
  return nullptr;
}

// The list's open label editor, once editors closed earlier are gone.
QLineEdit* Editor(QTreeWidget* list) {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Only the visible editor is the open one. Hidden editors may still linger among the list's
  // children.
  for (QLineEdit* editor : list->findChildren<QLineEdit*>()) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

QAction* MenuAction(QMenu& menu, int command) {
  for (QAction* action : menu.actions()) {
    // Each command action carries its command id as data, so the lookup works whatever the menu's
    // text.
    if (action->data().toInt() == command) return action;
  }
  return nullptr;
}

// One test's engine, host and list folder; watch windows made here are
// shown and closed at the end.
class WatchDialogTest : public DebuggerTest {
 protected:
  // `world`: the text of the world the engine starts with; empty for its own.
  explicit WatchDialogTest(const std::string& world = "")
      : engine_(world.empty() ? "" : worldFolder_.Write("world.txt", world)), host_(engine_.link()) {
    TestApplication();
  }
  // Windows already deleted leave null QPointers and are skipped.
  ~WatchDialogTest() override {
    for (QPointer<CWatchDialog>& w : made_) {
      if (w) w->close();
    }
    // Flushing the deferred deletes makes WA_DeleteOnClose delete the windows now, while engine_
    // and host_, which the windows refer to, are still alive.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CWatchDialog* Open(const AgentKey& key, const std::string& target, const std::string& name) {
    // The environment's references point into this fixture, which outlives every window it makes.
    auto* watch = new CWatchDialog({host_, engine_.link(), SampleSyntax(), folder_.Path(), engine_.gameName()});
    watch->Init(key, target, name);
    watch->show();
    // The list's keys work while its window is the active one.
    watch->activateWindow();
    // Keys sent with QTest reach the list's WidgetShortcut actions only once the window is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(watch));
    made_.push_back(watch);
    return watch;
  }

  // Members are built in declaration order. worldFolder_ must come before engine_, whose
  // initializer writes the world file into it, and engine_ must come before host_, which takes
  // engine_.link().
  testsupport::TestFolder folder_{"watchdialog"};      // the watch lists
  testsupport::TestFolder worldFolder_{"watchworld"};  // the world file, read as the engine starts
  SampleEngine engine_;
  FakeHost host_;
  std::vector<QPointer<CWatchDialog>> made_;
};

TEST_F(WatchDialogTest, TheThreeKindsOfWindow) {
  CWatchDialog* global = Open({}, "", kGlobalName);
  CWatchDialog* hot = Open({}, kHotspotTarget, kHotspotName);
  // For an agent key, the window builds its own target from the unique id, and the given target
  // and name are not used.
  CWatchDialog* agent = Open({2, 13, 5000, 1001}, "ignored", "ignored");
  struct Case {
    CWatchDialog* watch;
    const char* title;
    bool source;
  };
  for (const Case& c : {Case{global, "Watch - Global", false},
                        Case{hot, "Watch - Hotspot [doif hots eq null stop endi targ hots]", true},
                        Case{agent, "Watch - <2,13,5000> [targ agnt 1001]", true}}) {
    EXPECT_EQ(c.watch->windowTitle().toStdString(), c.title);
    EXPECT_EQ(c.watch->showSource(), c.source) << c.title;
    EXPECT_EQ(c.watch->sourceView()->isVisible(), c.source) << c.title;
    QMenu menu;
    c.watch->BuildContextMenu(menu);
    EXPECT_EQ(MenuAction(menu, kIdShowSource)->isEnabled(), c.source) << c.title;
    EXPECT_EQ(MenuAction(menu, kIdShowSource)->isChecked(), c.source) << c.title;
    EXPECT_EQ(MenuAction(menu, kIdCycleClassifier)->isEnabled(), c.watch == agent);
    EXPECT_EQ(MenuAction(menu, kIdFollowAgentsCode)->isEnabled(), c.watch == agent);
  }
  EXPECT_EQ(host_.watches.size(), 3u);
  EXPECT_EQ(agent->target(), "targ agnt 1001");
  // The hot-spot window's rows run against the agent under the pointer.
  engine_.Run("dbg: tock");
  hot->InsertRow(0, "", "outv unid");
  hot->RefreshValues();
  // The expected value comes from running the hot-spot target's prefix followed by the row text
  // directly in the engine.
  EXPECT_EQ(Column(*hot, 1)[0], engine_.Run(std::string(kHotspotTarget) + " outv unid"));
  // Always on Top toggles without moving or sizing the window.
  const QRect place = agent->geometry();
  agent->RunCommand(kIdAlwaysOnTop);
  QApplication::processEvents();
  EXPECT_TRUE(agent->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(agent->isVisible());
  EXPECT_EQ(agent->geometry().size(), place.size());
  QMenu topMenu;
  agent->BuildContextMenu(topMenu);
  EXPECT_TRUE(MenuAction(topMenu, kIdAlwaysOnTop)->isChecked());
  agent->RunCommand(kIdAlwaysOnTop);
  EXPECT_FALSE(agent->windowFlags() & Qt::WindowStaysOnTopHint);
  const QStringList headers = {agent->list()->headerItem()->text(0), agent->list()->headerItem()->text(1)};
  EXPECT_EQ(headers, (QStringList{"VESK", "Value"}));
  // kVeskColumnWidth is applied at creation.
  EXPECT_EQ(agent->list()->columnWidth(0), 100);
  EXPECT_EQ(agent->list()->selectionMode(), QAbstractItemView::SingleSelection);
  // This is the non-opaque drag that the DraggingTheSplitter test relies on.
  EXPECT_FALSE(agent->splitter()->opaqueResize());
}

TEST_F(WatchDialogTest, RowsFromTheListFilesInOrderAndTheOptionalMenu) {
  // The game's sub-folder holds list files that apply only to this game.
  const fs::path game = folder_.path() / engine_.gameName();
  Write(folder_.path() / "0.0.0.always.txt", "Id\noutv unid\n");
  Write(folder_.path() / "2.0.0.always.txt", "Family\noutv fmly\n");
  // The first entry has an empty caption, so its row shows its text. The empty caption-and-text
  // pair that follows yields no row.
  Write(folder_.path() / "2.13.5000.always.txt", "\noutv ov00\n\n\nX\noutv posx\n");
  Write(game / "0.0.0.always.txt", "Game id\noutv unid\n");
  Write(folder_.path() / "Global.always.txt", "Ticks\noutv wtik\n");
  // The empty pair between B and C is what becomes the separator in the optional part of the menu.
  Write(folder_.path() / "2.13.5000.optional.txt", "A\nouta\nB\noutb\n\n\nC\noutc\n");
  CWatchDialog* agent = Open({2, 13, 5000, 1001}, "", "");
  // Rows come from the general file, then the family file, then the species file, then the game
  // folder's files. The Global file is not read for an agent.
  EXPECT_EQ(Column(*agent, 0), (std::vector<std::string>{"Id", "Family", "outv ov00", "X", "Game id"}));
  EXPECT_EQ(RowTexts(*agent),
            (std::vector<std::string>{"outv unid", "outv fmly", "outv ov00", "outv posx", "outv unid"}));

  QMenu menu;
  agent->BuildContextMenu(menu);
  EXPECT_EQ(MenuTexts(menu),
            (std::vector<std::string>{kAddEntryText, kDeleteEntryText, kEditVeskText, kCycleClassifierText,
                                      kShowSourceText, kAlwaysOnTopText, kFollowAgentsCodeText, "-", "A", "B",
                                      "-", "C", "-", kAddVariablesText, kSaveStartListText}));
  // The optional row's menu id is turned back into a row appended at the end.
  agent->RunCommand(MenuText(menu, "C")->data().toInt());
  EXPECT_EQ(RowTexts(*agent).back(), "outc");
  EXPECT_EQ(Column(*agent, 0).back(), "C");

  CWatchDialog* global = Open({}, "", kGlobalName);
  // A global window reads only the Global file.
  EXPECT_EQ(Column(*global, 0), std::vector<std::string>{"Ticks"});
  QMenu plain;
  global->BuildContextMenu(plain);
  const std::vector<std::string> plainTexts = MenuTexts(plain);
  ASSERT_GE(plainTexts.size(), 4u);
  // With no optional rows, the trailing separator is trimmed, leaving Follow, one separator, Add
  // Variables and Save.
  EXPECT_EQ(plainTexts[plainTexts.size() - 4], kFollowAgentsCodeText) << "no optional file";
  EXPECT_EQ(plainTexts[plainTexts.size() - 3], "-");
}

TEST_F(WatchDialogTest, ValuesFollowTheWorldAndShowErrors) {
  CWatchDialog* global = Open({}, "", kGlobalName);
  global->InsertRow(0, "Ticks", "outv wtik");
  global->InsertRow(1, "", "outv bogus");
  global->InsertRow(2, "Critter", "targ agnt 1001 outv fmly");
  global->RefreshValues();
  const std::vector<std::string> first = Column(*global, 1);
  // The window shows the engine's failure reply without its first eight characters.
  EXPECT_EQ(first[1], engine_.Run("outv bogus").substr(8)) << "the error text in place of the value";
  // The row carries its own targ prefix, so it works even in the global window.
  EXPECT_EQ(first[2], "2");
  engine_.Run("dbg: tock");
  global->RefreshValues();
  // One dbg: tock advances the tick count by exactly one.
  EXPECT_EQ(std::stoi(Column(*global, 1)[0]), std::stoi(first[0]) + 1);

  CWatchDialog* agent = Open({2, 13, 5000, 1001}, "", "");
  agent->InsertRow(0, "", "outv unid");
  agent->RefreshValues();
  EXPECT_EQ(Column(*agent, 1)[0], "1001");
  // With the engine stopped, every row and the source view show the connect-failed text in place
  // of a value.
  engine_.Stop();
  host_.RefreshAll();
  for (CWatchDialog* watch : {global, agent}) {
    for (const std::string& value : Column(*watch, 1))
      EXPECT_EQ(value, engine::CommandRunner::kConnectFailedText);
  }
  EXPECT_EQ(agent->model().shownSource(), engine::CommandRunner::kConnectFailedText);
  // Shown as the colouring lays it out: one line.
  EXPECT_EQ(agent->sourceView()->document()->toPlainText().toStdString(),
            std::string(engine::CommandRunner::kConnectFailedText) + "\n");
}

// A world whose agent runs a long script, one statement a tick.
class LongScriptTest : public WatchDialogTest {
 protected:
  static std::string World() {
    std::string w =
        "breed 2 13 5000 1 0 kept\nagent 2 13 5000 10 10\nbreed 3 1 4 0 0 kept\nagent 3 1 4 0 0\n"
        "script 2 13 5000 9\n* walker\n";
    // Each of the 60 repeats adds eight script lines, including a blank line and a comment line.
    // The script therefore runs to several hundred lines, and the selection must stay right deep
    // into it.
    for (int i = 0; i < 60; ++i) {
      w += "addv ov00 1\n";
      w += "doif ov00 gt 100000\n  setv ov00 0\n  sets va01 \"a\\\\b\"\nendi\n";
      w += "\n  * a comment\n";
      w += "mvby 1 0\n";
    }
    w += "endscript\n";
    return w;
  }
  LongScriptTest() : WatchDialogTest(World()) {}
};

// The agent steps through its script one statement per tick, so each refresh moves the selection.
TEST_F(LongScriptTest, SelectionIsTheRunningCommandOnEveryLine) {
  CWatchDialog* agent = Open({2, 13, 5000, 1000}, "", "");
  int deepest = 0;
  int checked = 0;
  int revision = -1;
  for (int tick = 0; tick < 330; ++tick) {
    engine_.Run("dbg: tock");
    agent->RefreshValues();
    const std::string codp = engine_.Run("targ agnt 1000 outv codp");
    // A code position of -1 means the agent is between runs of its script, and the model shows
    // kNotInScriptText.
    if (codp == "-1") {
      EXPECT_EQ(agent->model().shownSource(), kNotInScriptText);
      revision = -1;
      continue;
    }
    const std::string source = engine_.Run("outs sorc 2 13 5000 9");
    // The model wraps the engine's script text in a scrp header and an endm.
    ASSERT_EQ(agent->model().shownSource(), "scrp 2 13 5000 9 " + source + " endm");
    const QTextCursor cursor = agent->sourceView()->textCursor();
    // The selection is the four characters at the engine's code position, matching kCommandLength.
    ASSERT_EQ(cursor.selectedText().toStdString(), source.substr(std::stoi(codp), 4)) << "tick " << tick;
    deepest = std::max(deepest, cursor.block().blockNumber());
    ++checked;
    // The unchanged script is not coloured again.
    if (revision >= 0) {
      EXPECT_EQ(agent->sourceView()->document()->revision(), revision);
    }
    revision = agent->sourceView()->document()->revision();
  }
  EXPECT_GT(checked, 200);
  // A selection past block 300 shows that offsets stay right far into the script.
  EXPECT_GT(deepest, 300);
}

TEST_F(LongScriptTest, SourceOfAnAgentWithoutAScriptAndOfNoTarget) {
  CWatchDialog* sign = Open({3, 1, 4, 1001}, "", "");
  sign->RefreshValues();
  EXPECT_EQ(sign->sourceView()->document()->toPlainText().toStdString(),
            std::string(kNotInScriptText) + "\n");
  CWatchDialog* hot = Open({}, "doif 1 = 1 stop endi", kHotspotName);
  hot->RefreshValues();
  // A hot-spot target that stops before choosing an agent leaves the source view empty.
  EXPECT_EQ(hot->sourceView()->document()->toPlainText().toStdString(), "");
}

TEST_F(WatchDialogTest, ShowSourceWidensAndNarrowsByTheRememberedWidth) {
  CWatchDialog* agent = Open({2, 13, 5000, 1001}, "", "");
  const int shownWidth = agent->width();
  const int handle = agent->splitter()->handleWidth();
  // The splitter is given set sizes so that the source view has a known width to be remembered.
  agent->splitter()->setSizes({200, shownWidth - 200 - handle});
  QApplication::processEvents();
  const int sourceWidth = agent->sourceView()->width();
  agent->RunCommand(kIdShowSource);
  QApplication::processEvents();
  EXPECT_FALSE(agent->sourceView()->isVisible());
  EXPECT_EQ(agent->sourceWidth(), sourceWidth);
  // Hiding narrows the window by the source view's width plus one handle.
  EXPECT_EQ(agent->width(), shownWidth - sourceWidth - handle);
  agent->RunCommand(kIdShowSource);
  QApplication::processEvents();
  EXPECT_TRUE(agent->sourceView()->isVisible());
  // Showing again restores the same window width and the same source width.
  EXPECT_EQ(agent->width(), shownWidth);
  EXPECT_EQ(agent->sourceView()->width(), sourceWidth);
  // Column Value fills what column VESK leaves.
  QTreeWidget* list = agent->list();
  // This mirrors FitValueColumn: the two columns fill the viewport unless the Value header needs
  // more room.
  EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1),
            std::max(list->viewport()->width(), 100 + list->header()->sectionSizeHint(1)));
}

// The splitter's drag moves the panes only when it ends, and column Value
// is fitted to the list's new width then.
TEST_F(WatchDialogTest, DraggingTheSplitterMovesThePanesWhenItEnds) {
  CWatchDialog* agent = Open({2, 13, 5000, 1001}, "", "");
  QSplitterHandle* handle = agent->splitter()->handle(1);
  QTreeWidget* list = agent->list();
  const int before = list->width();
  const QPoint grip = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(handle, grip + QPoint(60, 0));
  // With opaque resize off, the list keeps its width while the mouse is still down.
  EXPECT_EQ(list->width(), before) << "only feedback while dragging";
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(60, 0));
  QApplication::processEvents();
  EXPECT_EQ(list->width(), before + 60);
  EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1),
            std::max(list->viewport()->width(), 100 + list->header()->sectionSizeHint(1)));
  // Beyond the far edge the bar stops at the source view's minimum.
  const QPoint at = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(handle, at + QPoint(5000, 0));
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at + QPoint(5000, 0));
  QApplication::processEvents();
  EXPECT_GT(agent->sourceView()->width(), 0);
  // The splitter clamps the move, so the source view keeps a width and the panes still fit in the
  // window.
  EXPECT_LE(list->width() + agent->sourceView()->width() + agent->splitter()->handleWidth(), agent->width());
}

TEST_F(WatchDialogTest, FollowCycleAndDoubleClick) {
  CWatchDialog* first = Open({2, 13, 5000, 1001}, "", "");
  first->RunCommand(kIdFollowAgentsCode);
  // Following stores the agent's unique id in the host and makes the host refresh every window.
  EXPECT_EQ(host_.followedId, 1001);
  EXPECT_GE(host_.refreshes, 1);
  QMenu menu;
  first->BuildContextMenu(menu);
  EXPECT_TRUE(MenuAction(menu, kIdFollowAgentsCode)->isChecked());
  first->RunCommand(kIdFollowAgentsCode);
  // Running the command a second time stops following, and the host's id returns to -1.
  EXPECT_EQ(host_.followedId, -1);

  // The sample world's critters are 1001, 1002 and 1003: from the first,
  // Cycle Classifier goes to the last, then back one at a time.
  first->RunCommand(kIdCycleClassifier);
  EXPECT_EQ(first->key().uniqueId, 1003);
  EXPECT_EQ(first->windowTitle().toStdString(), "Watch - <2,13,5000> [targ agnt 1003]");
  first->RunCommand(kIdCycleClassifier);
  EXPECT_EQ(first->key().uniqueId, 1002);

  CWatchDialog* global = Open({}, "", kGlobalName);
  global->InsertRow(0, "", "outv unid");  // no target: fails, not an id
  global->InsertRow(1, "", "targ agnt 1004 outv unid");
  global->RefreshValues();
  global->OpenRowAgent(1);
  ASSERT_EQ(host_.opened.size(), 1u);
  // The engine supplies the classifier of agent 1004 from the id the row shows.
  EXPECT_EQ(host_.opened[0].key, (AgentKey{2, 13, 5002, 1004}));
  EXPECT_EQ(host_.opened[0].name, kUnspecifiedName);
  global->OpenRowAgent(0);
  EXPECT_EQ(host_.opened.size(), 1u) << "a value that is no agent's id opens nothing";
}

TEST_F(WatchDialogTest, EditingRowsWithTheListKeys) {
  CWatchDialog* global = Open({}, "", kGlobalName);
  QTreeWidget* list = global->list();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Insert);
  // Insert runs Add Entry, whose new row's text is "outv".
  ASSERT_EQ(RowTexts(*global), std::vector<std::string>{"outv"});
  QLineEdit* editor = Editor(list);
  ASSERT_NE(editor, nullptr) << "Add Entry opens the row for editing";
  QTest::keyClicks(editor, " wtik");
  // Escape is used by the edit box, and ListKey ignores keys while an edit is open, so the window
  // stays.
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(RowTexts(*global), std::vector<std::string>{"outv"}) << "a cancelled edit changes nothing";
  EXPECT_EQ(Column(*global, 0), std::vector<std::string>{"outv"});
  EXPECT_TRUE(global->isVisible()) << "Escape in the editor does not close the window";

  list->setCurrentItem(list->topLevelItem(0));
  QTest::keyClick(list, Qt::Key_F2);
  editor = Editor(list);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "outv paws");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(RowTexts(*global), std::vector<std::string>{"outv paws"});

  // Insert after the selection; Delete removes the selected row.
  list->setCurrentItem(list->topLevelItem(0));
  // Inserting at index 1 places the row after the selected row 0.
  global->InsertRow(1, "Caption", "outv 2");
  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_F2);
  // The label switches to the VESK text as soon as the edit opens.
  EXPECT_EQ(Column(*global, 0)[1], "outv 2") << "editing shows the VESK text, not the caption";
  QApplication::processEvents();
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(0));
  // Delete removes the selected row 0, which leaves the captioned row.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(RowTexts(*global), std::vector<std::string>{"outv 2"});
  // An index past the end gives -1, and no row is added.
  EXPECT_EQ(global->InsertRow(5, "", "outv 1"), -1);
}

TEST_F(WatchDialogTest, OtherKeysGoToTheMainWindowAndEscapeCloses) {
  QPointer<CWatchDialog> global = Open({}, "", kGlobalName);
  QTreeWidget* list = global->list();
  global->InsertRow(0, "", "outv 1");
  global->InsertRow(1, "", "outv 2");
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_EQ(engine_.Run("outv paws"), "1");
  // P matches no action, so ListKey forwards it to the host, which toggles the engine's pause.
  QTest::keyClick(list, Qt::Key_P);
  EXPECT_EQ(engine_.Run("outv paws"), "0") << "P in the list plays the paused game";
  QTest::keyClick(list, Qt::Key_P);
  EXPECT_EQ(engine_.Run("outv paws"), "1");
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1)) << "Down stays with the list";
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(global->isVisible()) << "Enter does nothing";
  // Only the two P presses were forwarded. Down stayed with the list and Return was swallowed.
  ASSERT_EQ(host_.forwarded.size(), 2u);
  EXPECT_EQ(host_.forwarded[0].first, Qt::Key_P);

  QTest::keyClick(list, Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Escape closed the window, and flushing deferred deletes ran its WA_DeleteOnClose deletion.
  EXPECT_TRUE(global.isNull()) << "closed and deleted";
  EXPECT_TRUE(host_.watches.empty()) << "and unregistered";
}

// Keys typed into a row's edit box that the box does not use are not the
// list's: no row is added mid-edit, the typed text survives F2, and the
// game is not paused.
TEST_F(WatchDialogTest, KeysTypedInARowsEditBoxStayThere) {
  CWatchDialog* global = Open({}, "", kGlobalName);
  QTreeWidget* list = global->list();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Insert);
  QLineEdit* editor = Editor(list);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "outv wtik");
  // None of these keys reach the list's actions or the host, because the actions fire only while
  // the list itself has the focus, and ListKey passes everything while an edit is open.
  for (Qt::Key key : {Qt::Key_Insert, Qt::Key_F2, Qt::Key_Pause, Qt::Key_Delete, Qt::Key_F5})
    QTest::keyClick(editor, key);
  EXPECT_EQ(global->model().rows().size(), 1u);
  EXPECT_EQ(Editor(list), editor) << "the same edit goes on";
  EXPECT_EQ(editor->text(), "outv wtik");
  EXPECT_TRUE(host_.forwarded.empty());
  // Pause did not reach the engine, so the game is still paused.
  EXPECT_EQ(engine_.Run("outv paws"), "1");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(RowTexts(*global), std::vector<std::string>{"outv wtik"});
}

// I and Y are greyed in the Global and Hot Spot windows, and their keys do
// nothing there either.
TEST_F(WatchDialogTest, GreyedFollowAndCycleKeysDoNothing) {
  for (CWatchDialog* watch : {Open({}, "", kGlobalName), Open({}, kHotspotTarget, kHotspotName)}) {
    const QString title = watch->windowTitle();
    watch->list()->setFocus();
    // The actions are disabled, so their keys are swallowed by ListKey instead of being forwarded.
    for (Qt::Key key : {Qt::Key_I, Qt::Key_Y}) QTest::keyClick(watch->list(), key);
    EXPECT_FALSE(watch->RunCommand(kIdFollowAgentsCode));
    EXPECT_FALSE(watch->RunCommand(kIdCycleClassifier));
    EXPECT_EQ(watch->windowTitle(), title);
    EXPECT_EQ(watch->key(), AgentKey{});
    EXPECT_TRUE(host_.forwarded.empty());
    EXPECT_EQ(host_.refreshes, 0);
    EXPECT_EQ(engine_.Run("outv paws"), "1") << "the game stays paused";
    // No agent is being followed.
    EXPECT_EQ(engine_.Run(PollFollowedText()), "-1");
  }
  // In an agent window the same keys work.
  CWatchDialog* agent = Open({2, 13, 5000, 1001}, "", "");
  agent->list()->setFocus();
  QTest::keyClick(agent->list(), Qt::Key_Y);
  // In an agent window, Y is the enabled shortcut of Cycle Classifier.
  EXPECT_EQ(agent->key().uniqueId, 1003);
}

// Qt's complaint about an edit that cannot start never reaches the
// terminal: a second edit is not attempted while one is open.
QStringList* g_warnings = nullptr;
// The handler is a plain function, so it records into a global list that the test points at a
// local one.
void RecordWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (g_warnings) g_warnings->append(message);
}

TEST_F(WatchDialogTest, NoEditIsStartedOverAnOpenOne) {
  CWatchDialog* global = Open({}, "", kGlobalName);
  global->InsertRow(0, "", "outv 1");
  QStringList warnings;
  g_warnings = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
  QTreeWidget* list = global->list();
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(0));
  QTest::keyClick(list, Qt::Key_F2);
  ASSERT_NE(Editor(list), nullptr);
  // F2 inside the editor is the editor's key, not the list's.
  QTest::keyClick(Editor(list), Qt::Key_F2);
  // Both commands reach EditRow, which returns while an edit is open, so Qt is never asked to open
  // a second edit.
  global->RunCommand(kIdEditVesk);
  global->RunCommand(kIdAddEntry);
  qInstallMessageHandler(previous);
  g_warnings = nullptr;
  EXPECT_TRUE(warnings.filter("edit").isEmpty()) << warnings.join("; ").toStdString();
}

// Watch rows read the engine's bytes as every window does, and a row typed
// back goes to the engine as the same bytes.
TEST_F(WatchDialogTest, EightBitValuesAndRowsRoundTrip) {
  CWatchDialog* global = Open({}, "", kGlobalName);
  // The row text holds the single byte 0xE9 as the engine would see it.
  global->InsertRow(0, "", "outs \"caf\xE9\"");
  global->RefreshValues();
  // The byte is read as é, both in the value the engine returns and in the row's label.
  EXPECT_EQ(global->list()->topLevelItem(0)->text(1), QString::fromUtf8("café"));
  EXPECT_EQ(global->list()->topLevelItem(0)->text(0), QString::fromUtf8("outs \"café\""));
  QTreeWidget* list = global->list();
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(0));
  QTest::keyClick(list, Qt::Key_F2);
  QLineEdit* editor = Editor(list);
  ASSERT_NE(editor, nullptr);
  editor->setText(QString::fromUtf8("outs \"\u00e9t\u00e9\""));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // The typed é characters reach the model as the single byte 0xE9 again.
  EXPECT_EQ(RowTexts(*global), std::vector<std::string>{"outs \"\xE9t\xE9\""});
}

TEST_F(WatchDialogTest, CloseWatchClosesEveryWindow) {
  Open({}, "", kGlobalName);
  Open({2, 13, 5000, 1001}, "", "");
  ASSERT_EQ(host_.watches.size(), 2u);
  // The vector is copied first because each CloseWatch unregisters its window, which changes
  // host_.watches during the loop.
  for (WatchWindow* watch : std::vector<WatchWindow*>(host_.watches)) watch->CloseWatch();
  EXPECT_TRUE(host_.watches.empty());
}

TEST_F(WatchDialogTest, AddVariablesShowsTheSetOnesAndAnEditedValueReachesTheEngine) {
  ASSERT_EQ(engine_.Run("targ agnt 1001 setv ov03 7 sets ov07 \"tired\" setv ov09 2.5"), "");
  CWatchDialog* agent = Open({2, 13, 5000, 1001}, "", "");
  // A variable already shown by a row is skipped by Add Variables.
  agent->InsertRow(0, "", "outv ov03");  // already shown: not added twice
  ASSERT_TRUE(agent->RunCommand(kIdAddVariables));
  std::vector<std::string> expected = {"outv ov03"};
  for (int i = 0; i < kObjectVariables; ++i) {
    const std::string variable = ObjectVariable(i);
    if (variable == "ov03") continue;
    // The engine says which are set: anything but the integer 0.
    const std::string number = engine_.Run("targ agnt 1001 outv " + variable);
    if (number == "0") continue;
    if (number.rfind("FAILED", 0) != 0) {
      expected.push_back("outv " + variable);
    } else if (!engine_.Run("targ agnt 1001 outs " + variable).empty()) {
      expected.push_back("outs " + variable);
    }
  }
  EXPECT_EQ(RowTexts(*agent), expected);
  EXPECT_NE(std::find(expected.begin(), expected.end(), "outs ov07"), expected.end());
  // New rows show their values at once, without a refresh.
  EXPECT_EQ(Column(*agent, 1)[static_cast<std::size_t>(
                std::find(expected.begin(), expected.end(), "outs ov07") - expected.begin())],
            "tired");

  const struct {
    const char* row;
    const char* value;
    const char* engineAfter;  // what the row reads afterwards
  } cases[] = {
      {"outv ov03", "42", "42"},
      {"outs ov07", "rested \"now\"", "rested \"now\""},
      {"outv ov09", "-1.5", "-1.5"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> rows = RowTexts(*agent);
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), c.row) - rows.begin());
    ASSERT_LT(row, static_cast<int>(rows.size())) << c.row;
    // The value's edit box opens on the variable row, and its text goes to
    // the engine when the edit ends.
    ASSERT_TRUE(agent->EditValue(row));
    QLineEdit* editor = Editor(agent->list());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromUtf8(c.value));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the edit box hands its text over from the event loop

    EXPECT_EQ(engine_.Run("targ agnt 1001 " + std::string(c.row)), c.engineAfter) << c.row;
    EXPECT_EQ(Column(*agent, 1)[static_cast<std::size_t>(row)], c.engineAfter) << "refreshed";
  }
  EXPECT_TRUE(messages.empty());
  // A value the row cannot hold is refused with its reason; the engine keeps its own.
  const std::vector<std::string> rows = RowTexts(*agent);
  const int numberRow = static_cast<int>(std::find(rows.begin(), rows.end(), "outv ov03") - rows.begin());
  // The refusal shows the engine's reason in a message box, and the window restores the engine's
  // own value.
  EXPECT_FALSE(agent->SetRowValue(numberRow, "lots"));
  EXPECT_EQ(messages, std::vector<std::string>{"VESKDebugger: \"lots\" is not a number."});
  EXPECT_EQ(engine_.Run("targ agnt 1001 outv ov03"), "42");
  // A row index past the end is refused.
  EXPECT_FALSE(agent->EditValue(static_cast<int>(rows.size()))) << "no such row";
}

TEST_F(WatchDialogTest, SavedRowsStartTheNextWindowOfTheClassifier) {
  Write(folder_.path() / "0.0.0.always.txt", "Id\noutv unid\n");
  // The start list is written into the game's sub-folder, named after the agent's classifier.
  const fs::path own = folder_.path() / engine_.gameName() / "2.13.5000.always.txt";
  CWatchDialog* first = Open({2, 13, 5000, 1001}, "", "");
  first->InsertRow(1, "Where", "outv posx");
  first->InsertRow(2, "", "outs gnam");
  ASSERT_TRUE(first->SaveStartList());
  EXPECT_TRUE(fs::exists(own));
  CWatchDialog* second = Open({2, 13, 5000, 1002}, "", "");
  // The second window reads the general file and then its own file. Saving leaves out the general
  // file's rows, so "Id" appears once.
  EXPECT_EQ(RowTexts(*second), RowTexts(*first)) << "the general file's row is not written twice";
  EXPECT_EQ(Column(*second, 0), (std::vector<std::string>{"Id", "Where", "outs gnam"}));
  EXPECT_TRUE(messages.empty());

  // An existing list is replaced only when the user says so.
  second->InsertRow(3, "", "outv posy");
  // A declined question keeps the old file. The question itself is recorded in messages and names
  // the file's path.
  SetQuestionAnswer(false);
  EXPECT_FALSE(second->SaveStartList());
  SetQuestionAnswer(true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(own.string()), std::string::npos) << messages[0];
  // A third window still reads the first window's saved rows.
  EXPECT_EQ(RowTexts(*Open({2, 13, 5000, 1003}, "", "")), RowTexts(*first)) << "kept as it was";
  EXPECT_TRUE(second->SaveStartList());
  EXPECT_EQ(RowTexts(*Open({2, 13, 5000, 1003}, "", "")), RowTexts(*second));

  // A row that cannot be one list entry is refused, the file kept.
  second->InsertRow(0, "", "outs \"a\nb\"");
  EXPECT_FALSE(second->SaveStartList());
  EXPECT_EQ(RowTexts(*Open({2, 13, 5000, 1003}, "", "")).size(), 4u);
}

}  // namespace
}  // namespace debugger

