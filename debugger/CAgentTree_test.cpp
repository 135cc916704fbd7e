// The agent tree: canned agent lists, and the sample world's births and
// deaths.
#include "debugger/CAgentTree.h"

#include <QTest>
#include <set>

#include "debugger/DebuggerTestSupport.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/ScriptedEngine.h"

namespace debugger {
namespace {

// The agents of the tree in display order, checking on the way that every
// item shows its level's number, siblings ascend and no classifier level is
// empty.
std::vector<AgentKey> AgentsShown(const CAgentTree& tree) {
  std::vector<AgentKey> shown;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* parent, int level) {
    int previous = -1;
    for (int i = 0; i < parent->childCount(); ++i) {
      QTreeWidgetItem* item = parent->child(i);
      const AgentKey key = CAgentTree::KeyOf(item);
      const int value = level == 0   ? key.family
                        : level == 1 ? key.genus
                        : level == 2 ? key.species
                                     : key.uniqueId;
      EXPECT_EQ(item->text(0), QString::number(value));
      EXPECT_GT(value, previous) << "siblings out of order";
      previous = value;
      if (level == 3) {
        shown.push_back(key);
      } else {
        EXPECT_GT(item->childCount(), 0) << "an empty classifier level";
        walk(item, level + 1);
      }
    }
  };
  walk(tree.invisibleRootItem(), 0);
  return shown;
}

std::vector<AgentKey> Sorted(std::vector<AgentKey> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

class CAgentTreeTest : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    tree = std::make_unique<CAgentTree>(scripted);
  }
  void TearDown() override {
    tree.reset();
    DebuggerTest::TearDown();
  }

  // The engine's list of agents from now on.
  void Canned(const std::string& reply) { scripted.answers[EnumAgentsText()] = {true, reply}; }

  ScriptedEngine scripted;
  std::unique_ptr<CAgentTree> tree;
};

TEST_F(CAgentTreeTest, SiblingsStandInNumericOrderWhateverTheEngineListed) {
  const std::vector<std::vector<AgentKey>> lists = {
      // clang-format off
      {{10, 1, 1, 50}, {2, 13, 5000, 1003}, {2, 3, 7, 1007}, {2, 13, 5000, 1001}, {1, 1, 100, 1000}},
      {{2, 13, 5000, 9}, {2, 13, 5000, 100}, {2, 13, 5000, 20}},
      // clang-format on
  };
  for (const auto& list : lists) {
    tree = std::make_unique<CAgentTree>(scripted);
    // Inserted one by one in the engine's order: each finds its place.
    for (size_t n = 1; n <= list.size(); ++n) {
      std::vector<AgentKey> some(list.begin(), list.begin() + n);
      tree->ApplyAgents(Sorted(some));
    }
    EXPECT_EQ(AgentsShown(*tree), Sorted(list));
  }
}

// Lists that come and go at random over a small range of classifiers: after
// every refresh the tree holds exactly the list, siblings ascending, and an
// item for every level that has an agent below it and for no other.
TEST_F(CAgentTreeTest, RandomChurnKeepsTheTreeEqualToTheList) {
  std::uint32_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  std::vector<AgentKey> list;
  for (int round = 0; round < 150; ++round) {
    std::vector<AgentKey> fresh;
    for (const AgentKey& key : list)
      if (next(4) != 0) fresh.push_back(key);  // a quarter dies
    for (int born = next(12); born > 0; --born)
      fresh.push_back({1 + next(3), 1 + next(3), 1 + next(3), next(60)});
    list = ReadAgentList([&] {
      std::string reply;
      for (const AgentKey& key : fresh)
        reply += std::to_string(key.family) + " " + std::to_string(key.genus) + " " +
                 std::to_string(key.species) + " " + std::to_string(key.uniqueId) + "\n";
      return reply;
    }());
    tree->ApplyAgents(list);
    ASSERT_EQ(AgentsShown(*tree), list) << "round " << round;
    std::set<AgentKey> levels;
    for (const AgentKey& key : list) {
      levels.insert({key.family, -1, -1, -1});
      levels.insert({key.family, key.genus, -1, -1});
      levels.insert({key.family, key.genus, key.species, -1});
      levels.insert(key);
    }
    ASSERT_EQ(tree->items().size(), levels.size()) << "round " << round;
  }
}

TEST_F(CAgentTreeTest, RefreshAppliesOnlyTheDifferenceKeepingExpansionAndSelection) {
  Canned("1 1 100 1000\n2 13 5000 1001\n2 13 5000 1003\n2 3 7 1007\n3 1 4 1009\n");
  tree->Refresh();
  QTreeWidgetItem* lamp = tree->ItemFor({1, 1, 100, 1000});
  QTreeWidgetItem* critters = tree->ItemFor({2, 13, 5000, -1});
  ASSERT_NE(critters, nullptr);
  tree->expandAll();
  tree->ItemFor({1, -1, -1, -1})->setExpanded(false);
  tree->SelectKey({2, 13, 5000, 1003});

  // 1002 is born between its siblings, food and the sign die.
  Canned("2 13 5000 1003\n1 1 100 1000\n2 13 5000 1002\n2 13 5000 1001\n");
  tree->Refresh();
  EXPECT_EQ(AgentsShown(*tree),
            (std::vector<AgentKey>{
                {1, 1, 100, 1000}, {2, 13, 5000, 1001}, {2, 13, 5000, 1002}, {2, 13, 5000, 1003}}));
  EXPECT_EQ(tree->ItemFor({1, 1, 100, 1000}), lamp);  // untouched items stay
  EXPECT_EQ(tree->ItemFor({2, 13, 5000, -1}), critters);
  EXPECT_EQ(critters->indexOfChild(tree->ItemFor({2, 13, 5000, 1002})), 1);
  EXPECT_TRUE(critters->isExpanded());
  EXPECT_FALSE(tree->ItemFor({1, -1, -1, -1})->isExpanded());
  // Every level of the dead goes with its last agent.
  for (const AgentKey& gone :
       std::vector<AgentKey>{{2, 3, 7, 1007}, {2, 3, 7, -1}, {2, 3, -1, -1}, {3, 1, 4, -1}, {3, -1, -1, -1}})
    EXPECT_EQ(tree->ItemFor(gone), nullptr);
  EXPECT_EQ(tree->SelectedKey(), (AgentKey{2, 13, 5000, 1003}));
  EXPECT_EQ(tree->SelectedAgentId(), 1003);
  EXPECT_EQ(tree->items().size(), 4u + 2 + 2 + 2);

  // A failed fetch changes nothing.
  scripted.answers[EnumAgentsText()].ok = false;
  tree->Refresh();
  EXPECT_EQ(tree->agents().size(), 4u);
}

// A refresh that removes the selected item leaves nothing selected: the
// view would select a neighbour, and a second Kill would reach it.
TEST_F(CAgentTreeTest, TheSelectionNeverMovesOnToAnotherItem) {
  const std::string world = "2 13 5000 1001\n2 13 5000 1002\n2 13 5000 1003\n2 15 1000 1005\n";
  const struct {
    AgentKey selected;
    std::string after;  // the list of the next refresh
    AgentKey expected;
  } cases[] = {
      // clang-format off
      {{2, 13, 5000, 1002}, "2 13 5000 1001\n2 13 5000 1003\n2 15 1000 1005\n", {}},
      {{2, 13, 5000, 1003}, "2 13 5000 1001\n2 13 5000 1002\n2 15 1000 1005\n", {}},
      {{2, 15, 1000, 1005}, "2 13 5000 1001\n2 13 5000 1002\n2 13 5000 1003\n", {}},
      {{2, 15, -1, -1}, "2 13 5000 1001\n", {}},
      {{2, 13, 5000, 1003}, "2 13 5000 1003\n", {2, 13, 5000, 1003}},
      {{2, 13, 5000, -1}, "2 13 5000 1002\n2 15 1000 1005\n", {2, 13, 5000, -1}},
      // clang-format on
  };
  for (const auto& c : cases) {
    tree = std::make_unique<CAgentTree>(scripted);
    tree->show();
    Canned(world);
    tree->Refresh();
    tree->expandAll();
    tree->setFocus();
    tree->SelectKey(c.selected);
    ASSERT_EQ(tree->SelectedKey(), c.selected);
    Canned(c.after);
    tree->Refresh();
    EXPECT_EQ(tree->SelectedKey(), c.expected) << c.after;
    EXPECT_EQ(tree->selectedItems().size(), c.expected.family < 0 ? 0 : 1) << c.after;
  }
  // A world that is gone empties the tree.
  tree->Clear();
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  EXPECT_TRUE(tree->items().empty());
}

TEST_F(CAgentTreeTest, SelectionGivesKeysAndIdsOfAgentsAndLevels) {
  Canned("2 13 5000 1001\n");
  tree->Refresh();
  EXPECT_EQ(tree->SelectedKey(), AgentKey{});
  EXPECT_EQ(tree->SelectedAgentId(), -1);
  tree->SelectKey({2, 13, -1, -1});
  EXPECT_EQ(tree->SelectedKey(), (AgentKey{2, 13, -1, -1}));
  EXPECT_EQ(tree->SelectedAgentId(), -1);
}

TEST_F(CAgentTreeTest, EnterOpensAnAgentAndExpandsALevel) {
  Canned("2 13 5000 1001\n");
  tree->Refresh();
  std::vector<AgentKey> opened;
  tree->SetWatchOpener([&](const AgentKey& key) { opened.push_back(key); });
  tree->show();
  tree->SelectKey({2, 13, -1, -1});
  QTest::keyClick(tree.get(), Qt::Key_Return);
  EXPECT_TRUE(tree->ItemFor({2, 13, -1, -1})->isExpanded());
  QTest::keyClick(tree.get(), Qt::Key_Return);  // never collapses
  EXPECT_TRUE(tree->ItemFor({2, 13, -1, -1})->isExpanded());
  EXPECT_TRUE(opened.empty());
  tree->expandAll();
  tree->SelectKey({2, 13, 5000, 1001});
  QTest::keyClick(tree.get(), Qt::Key_Enter);
  EXPECT_EQ(opened, (std::vector<AgentKey>{{2, 13, 5000, 1001}}));
}

TEST_F(CAgentTreeTest, DoubleClickOpensOnTheLabelButNotOnTheExpandArrow) {
  Canned("2 13 5000 1001\n");
  tree->Refresh();
  std::vector<AgentKey> opened;
  tree->SetWatchOpener([&](const AgentKey& key) { opened.push_back(key); });
  tree->resize(300, 300);
  tree->show();
  tree->expandAll();
  QTreeWidgetItem* agent = tree->ItemFor({2, 13, 5000, 1001});
  const QRect rect = tree->visualItemRect(agent);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.left() - 8, rect.center().y()));
  EXPECT_TRUE(opened.empty());
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 24, rect.center().y()));
  EXPECT_EQ(opened, (std::vector<AgentKey>{{2, 13, 5000, 1001}}));
  // A classifier level opens nothing.
  const QRect species = tree->visualItemRect(tree->ItemFor({2, 13, 5000, -1}));
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(species.left() + 24, species.center().y()));
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(CAgentTreeTest, FollowsTheBirthsAndDeathsOfTheSampleWorld) {
  StartEngine(true);
  CreateFrame();
  CAgentTree* shown = frame->tree();
  ASSERT_EQ(shown->agents().size(), 10u);
  shown->ItemFor({2, -1, -1, -1})->setExpanded(true);
  shown->SelectKey({1, 1, 100, 1000});  // the lamp lives for ever
  const std::vector<AgentKey> first = shown->agents();
  bool born = false, died = false;
  for (int tick = 0; tick < 700 && !(born && died); ++tick) {
    Probe("dbg: tock");
    if (tick % 10 != 0) continue;
    frame->RefreshAll();
    const std::vector<AgentKey> now = ReadAgentList(Probe(EnumAgentsText()));
    ASSERT_EQ(AgentsShown(*shown), now) << "tick " << tick;
    for (const AgentKey& key : now) born |= !std::binary_search(first.begin(), first.end(), key);
    for (const AgentKey& key : first) died |= !std::binary_search(now.begin(), now.end(), key);
  }
  EXPECT_TRUE(born);
  EXPECT_TRUE(died);
  EXPECT_TRUE(shown->ItemFor({2, -1, -1, -1})->isExpanded());
  EXPECT_EQ(shown->SelectedKey(), (AgentKey{1, 1, 100, 1000}));
}

}  // namespace
}  // namespace debugger
