#pragma once

#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

#include "debugger/AgentFilter.h"
#include "debugger/AgentKey.h"
#include "debugger/EngineLink.h"

namespace debugger {

// The main window's tree of every agent in the world, grouped by family,
// genus and species, siblings in ascending numeric order. A refresh fetches
// the agent list and applies only the difference to the previous one, so
// expanded branches, the selection and the scroll position survive it.
// Each classifier item shows in its second column how many agents are below
// it. A filter (AgentFilter) hides every agent that does not pass it and
// every classifier item with no passing agent below; it stays set through
// every refresh until it is replaced.
class CAgentTree : public QTreeWidget {
  Q_OBJECT

 public:
  // `engine` runs the enum text; it must outlive the tree.
  explicit CAgentTree(EngineLink& engine, QWidget* parent = nullptr);
  ~CAgentTree() override;

  // Fetches the agent list and brings the tree up to date; a failed fetch
  // changes nothing.
  void Refresh();
  // Runs the enum text; on success replaces `agents` (ascending). False,
  // with `agents` unchanged, when the engine could not run it.
  bool FetchAgents();
  // Brings the tree from `agents` to `fresh` (ascending): adds the new keys
  // in ascending order, then removes the gone ones. When the selected item
  // goes, nothing is selected afterwards (the selection never moves on to
  // another item by itself).
  void ApplyAgents(std::vector<AgentKey> fresh);
  // No agents: the tree of a world that is gone.
  void Clear() { ApplyAgents({}); }

  // The selected item's key; four -1 values when nothing is selected.
  AgentKey SelectedKey() const;
  // The selected agent's unique id; -1 for none or a classifier level.
  std::int32_t SelectedAgentId() const;
  // Selects the item of `key` (when there is one) and makes it current.
  void SelectKey(const AgentKey& key);

  // The agent list as last fetched, ascending.
  const std::vector<AgentKey>& agents() const { return agents_; }
  // Every item: classifier levels and agents.
  const std::map<AgentKey, QTreeWidgetItem*>& items() const { return items_; }
  // The item of `key`, or null.
  QTreeWidgetItem* ItemFor(const AgentKey& key) const;
  // The key an item carries.
  static AgentKey KeyOf(const QTreeWidgetItem* item);

  // Sets the filter and applies it; when `reveal`, the classifier items
  // above the passing agents are expanded (up to kRevealLimit agents).
  void SetFilter(const AgentFilter& filter, bool reveal = true);
  const AgentFilter& filter() const { return filter_; }
  // Whether the item of `key` is shown (it and every item above it are not
  // hidden); false when there is no such item.
  bool Shown(const AgentKey& key) const;
  // How many agents pass the filter (all of them without one).
  std::size_t PassingCount() const { return filter_.active() ? passing_ : agents_.size(); }
  // The agents that pass the filter, ascending.
  std::vector<AgentKey> PassingAgents() const;
  // The number of agents below the classifier item of `key`; 0 for none.
  int AgentsBelow(const AgentKey& key) const;
  static constexpr std::size_t kRevealLimit = 200;

  // Called to open an agent's watch window (Enter, double-click).
  void SetWatchOpener(std::function<void(const AgentKey&)> opener) { openWatch_ = std::move(opener); }
  // Opens the watch window of an agent item; nothing for a classifier level.
  void OpenWatchForItem(QTreeWidgetItem* item);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void AddAgent(const AgentKey& key);
  void RemoveAgent(const AgentKey& key);
  // Inserts the item of `key` (whose fields below its level are -1) at its
  // place among its siblings.
  void InsertItem(const AgentKey& key, int level);
  // Removes the item of `key` from the tree and from `items_`.
  void RemoveItem(const AgentKey& key);
  // Hides what fails the filter, shows what passes, touching only the items
  // whose state changes.
  void ApplyFilter();
  // Writes the agent counts of the classifier items in `counted_`.
  void ShowCounts();
  // True when `point` lies on the icon or the label of `item`.
  bool OnIconOrLabel(QTreeWidgetItem* item, const QPoint& point) const;

  EngineLink& engine_;
  std::vector<AgentKey> agents_;
  std::map<AgentKey, QTreeWidgetItem*> items_;
  std::function<void(const AgentKey&)> openWatch_;
  AgentFilter filter_;
  std::size_t passing_ = 0;  // the agents passing the filter when it was last applied
  std::unordered_set<QTreeWidgetItem*> hidden_;   // the items hidden by the filter
  std::unordered_set<QTreeWidgetItem*> counted_;  // classifier items whose count changed
};

}  // namespace debugger
