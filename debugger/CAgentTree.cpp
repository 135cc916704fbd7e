/*
 * Shows the engine's agents as a four-level tree of family, genus, species and agent items, each
 * an AgentItem carrying its key. Refresh fetches the agent list. ApplyAgents diffs that list
 * against agents_ and changes only what differs, creating and deleting classifier items as
 * branches fill and empty. items_ maps every key, with classifier levels written as -1 fields, to
 * its item in key order, which InsertItem uses to place new items. counted_ collects items whose
 * count text is stale, and hidden_ the items the filter has hidden.
 */
#include "debugger/CAgentTree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <array>

#include "debugger/AgentListDifference.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/Icons.h"

namespace debugger {

namespace {

// Levels of the tree, outermost first.
enum Level { kFamilyLevel = 0, kGenusLevel = 1, kSpeciesLevel = 2, kAgentLevel = 3 };

// Any level past species reads the unique id.
std::int32_t Field(const AgentKey& key, int level) {
  switch (level) {
    case kFamilyLevel: return key.family;
    case kGenusLevel: return key.genus;
    case kSpeciesLevel: return key.species;
    default: return key.uniqueId;
  }
}

// `key` cut to `level`: the fields below it set to -1.
AgentKey LevelKey(const AgentKey& key, int level) {
  AgentKey cut = key;
  if (level < kAgentLevel) cut.uniqueId = -1;
  if (level < kSpeciesLevel) cut.species = -1;
  if (level < kGenusLevel) cut.genus = -1;
  return cut;
}

// True when a and b agree on every field above level; at the family level there are none, so any
// two keys share the root.
bool SameParent(const AgentKey& a, const AgentKey& b, int level) {
  for (int above = 0; above < level; ++above)
    if (Field(a, above) != Field(b, above)) return false;
  return true;
}

const std::array<TreeImage, 4> kLevelImages = {TreeImage::kFamily, TreeImage::kGenus, TreeImage::kSpecies,
                                               TreeImage::kAgent};

// The item type that carries its key; the item owns it and frees it with
// itself.
class AgentItem : public QTreeWidgetItem {
 public:
  // UserType is how KeyOf and AsAgentItem tell these items apart before casting.
  explicit AgentItem(const AgentKey& key) : QTreeWidgetItem(UserType), key(key) {}
  AgentKey key;
  int agentsBelow = 0;  // classifier items: the agents in the branch
};

AgentItem* AsAgentItem(QTreeWidgetItem* item) {
  return item && item->type() == QTreeWidgetItem::UserType ? static_cast<AgentItem*>(item) : nullptr;
}

// The second column: the agent count of a classifier item.
constexpr int kCountColumn = 1;

}  // namespace

CAgentTree::CAgentTree(EngineLink& engine, QWidget* parent) : QTreeWidget(parent), engine_(engine) {
  setColumnCount(2);
  header()->hide();
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::Stretch);
  header()->setSectionResizeMode(kCountColumn, QHeaderView::Fixed);
  header()->resizeSection(kCountColumn, 64);
  setFrameShape(QFrame::NoFrame);
  // Expand arrows at every level, the families' too, so that each opens
  // with a click.
  setRootIsDecorated(true);
  setItemsExpandable(true);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(16, 16));
  setUniformRowHeights(true);
  setExpandsOnDoubleClick(true);
}

CAgentTree::~CAgentTree() = default;

AgentKey CAgentTree::KeyOf(const QTreeWidgetItem* item) {
  if (!item || item->type() != QTreeWidgetItem::UserType) return {};
  return static_cast<const AgentItem*>(item)->key;
}

QTreeWidgetItem* CAgentTree::ItemFor(const AgentKey& key) const {
  const auto found = items_.find(key);
  return found == items_.end() ? nullptr : found->second;
}

void CAgentTree::Refresh() {
  if (!FetchAgents()) return;
}

bool CAgentTree::FetchAgents() {
  std::string reply;
  if (!engine_.Execute(EnumAgentsText(), reply)) return false;
  ApplyAgents(ReadAgentList(reply));
  return true;
}

void CAgentTree::ApplyAgents(std::vector<AgentKey> fresh) {
  // DiffAgentLists walks both lists in ascending order, so agents_ and the fresh list are expected
  // to be sorted.
  const AgentListDifference difference = DiffAgentLists(agents_, fresh);
  agents_ = std::move(fresh);
  if (difference.added.empty() && difference.removed.empty()) return;
  // Taken before any item is deleted, so that afterwards it can tell whether the selected item
  // survived.
  const AgentKey selected = SelectedKey();
  // Many changes at once (the first fill) are painted once, afterwards.
  const bool quiet = difference.added.size() + difference.removed.size() > 64 && updatesEnabled();
  if (quiet) setUpdatesEnabled(false);
  for (const AgentKey& key : difference.added) AddAgent(key);
  for (const AgentKey& key : difference.removed) RemoveAgent(key);
  // Count texts are written once for all the items touched by both loops.
  ShowCounts();
  // New items start visible, so an active filter has to be applied again to hide the failing ones.
  if (filter_.active()) ApplyFilter();
  // Removing the current item makes the view select a neighbour; a second
  // Kill must not reach another agent or a whole classifier that way.
  if (!difference.removed.empty() && !ItemFor(selected)) {
    setCurrentItem(nullptr);
    clearSelection();
  }
  if (quiet) setUpdatesEnabled(true);
}

void CAgentTree::AddAgent(const AgentKey& key) {
  for (int level = kFamilyLevel; level <= kSpeciesLevel; ++level) {
    // Family, genus and species items come first, outermost down, since InsertItem looks up the
    // parent of each.
    if (!items_.count(LevelKey(key, level))) InsertItem(LevelKey(key, level), level);
  }
  if (items_.count(key)) return;
  InsertItem(key, kAgentLevel);
  for (QTreeWidgetItem* above = items_.at(key)->parent(); above; above = above->parent()) {
    // Every ancestor counts the new agent, and counted_ marks it for ShowCounts.
    ++static_cast<AgentItem*>(above)->agentsBelow;
    counted_.insert(above);
  }
}

void CAgentTree::InsertItem(const AgentKey& key, int level) {
  // The parent must already be in items_; at() throws otherwise.
  QTreeWidgetItem* parent = level == kFamilyLevel ? invisibleRootItem() : items_.at(LevelKey(key, level - 1));
  // The nearest smaller sibling: the entry just before `key` in the ordered
  // map belongs to it (or to its last descendant) when it has the same
  // parent and a value at this level; otherwise it is the parent itself and
  // the new item comes first.
  QTreeWidgetItem* sibling = nullptr;
  // A new genus {2, 13, -1, -1} whose predecessor in the map is its family {2, -1, -1, -1} finds a
  // -1 genus there, so it has no sibling and goes first. After {1, 4, 7, 1003}, a new family 2
  // gets family 1 as its sibling.
  auto next = items_.lower_bound(key);
  if (next != items_.begin()) {
    const AgentKey& before = std::prev(next)->first;
    if (SameParent(before, key, level) && Field(before, level) >= 0)
      sibling = items_.at(LevelKey(before, level));
  }
  int index = 0;
  if (sibling) {
    const int count = parent->childCount();
    // The last-child test avoids indexOfChild's search when the sibling is at the end.
    index = count > 0 && parent->child(count - 1) == sibling ? count : parent->indexOfChild(sibling) + 1;
  }
  auto* item = new AgentItem(key);
  item->setText(0, QString::number(Field(key, level)));
  static const std::array<QIcon, 4> icons = {TreeIcon(kLevelImages[0]), TreeIcon(kLevelImages[1]),
                                             TreeIcon(kLevelImages[2]), TreeIcon(kLevelImages[3])};
  item->setIcon(0, icons[level]);
  parent->insertChild(index, item);
  items_.emplace(key, item);
}

void CAgentTree::RemoveItem(const AgentKey& key) {
  const auto found = items_.find(key);
  if (found == items_.end()) return;
  // The item leaves both sets before it is deleted, so ShowCounts and ApplyFilter never touch a
  // freed pointer.
  hidden_.erase(found->second);
  counted_.erase(found->second);
  delete found->second;  // detaches it from its parent
  items_.erase(found);
}

void CAgentTree::RemoveAgent(const AgentKey& key) {
  QTreeWidgetItem* agent = ItemFor(key);
  if (!agent) return;
  // Counts drop while the agent's parent chain is still reachable, before it is deleted.
  for (QTreeWidgetItem* above = agent->parent(); above; above = above->parent()) {
    --static_cast<AgentItem*>(above)->agentsBelow;
    counted_.insert(above);
  }
  RemoveItem(key);
  // Classifier items left without children are removed innermost first. The walk stops at the
  // first one that still has others, since every item above it does too.
  for (int level = kSpeciesLevel; level >= kFamilyLevel; --level) {
    QTreeWidgetItem* item = ItemFor(LevelKey(key, level));
    if (!item || item->childCount() > 0) return;
    RemoveItem(LevelKey(key, level));
  }
}

void CAgentTree::ShowCounts() {
  for (QTreeWidgetItem* item : counted_) {
    item->setText(kCountColumn, QString::number(static_cast<AgentItem*>(item)->agentsBelow));
    item->setTextAlignment(kCountColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setForeground(kCountColumn, palette().brush(QPalette::PlaceholderText));
  }
  counted_.clear();
}

int CAgentTree::AgentsBelow(const AgentKey& key) const {
  const AgentItem* item = AsAgentItem(ItemFor(key));
  // Agent keys and unknown keys report 0.
  return item && key.uniqueId < 0 ? item->agentsBelow : 0;
}

void CAgentTree::SetFilter(const AgentFilter& filter, bool reveal) {
  filter_ = filter;
  ApplyFilter();
  if (!reveal || !filter_.active()) return;
  std::size_t revealed = 0;
  for (const AgentKey& key : agents_) {
    if (!filter_.Matches(key)) continue;
    // Only the first kRevealLimit matching agents have their branches opened.
    if (++revealed > kRevealLimit) break;
    // The climb stops at the first ancestor that is already expanded.
    for (QTreeWidgetItem* above = ItemFor(key)->parent(); above && !above->isExpanded(); above = above->parent())
      above->setExpanded(true);
  }
}

void CAgentTree::ApplyFilter() {
  // The items with a passing agent at or below them.
  std::unordered_set<QTreeWidgetItem*> passing;
  passing_ = 0;
  if (filter_.active()) {
    for (const AgentKey& key : agents_) {
      if (!filter_.Matches(key)) continue;
      ++passing_;
      // The climb stops when an item is already in the set, since its ancestors went in with it; a
      // top-level item's null parent also ends it.
      for (QTreeWidgetItem* item = ItemFor(key); item && passing.insert(item).second; item = item->parent()) {
      }
    }
  }
  // Top-down: a failing item is hidden and its branch left as it is; the
  // children of a passing item are looked at in turn.
  std::unordered_set<QTreeWidgetItem*> hide;
  if (filter_.active()) {
    std::vector<QTreeWidgetItem*> open = {invisibleRootItem()};
    while (!open.empty()) {
      QTreeWidgetItem* parent = open.back();
      open.pop_back();
      for (int i = 0, n = parent->childCount(); i < n; ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (passing.count(child))
          open.push_back(child);
        else
          hide.insert(child);
      }
    }
  }
  // Only items whose state changes are touched: items no longer to be hidden are shown, and newly
  // failing ones are hidden.
  for (QTreeWidgetItem* item : hidden_)
    if (!hide.count(item)) item->setHidden(false);
  for (QTreeWidgetItem* item : hide)
    if (!hidden_.count(item)) item->setHidden(true);
  // With no active filter hide is empty, so every item hidden before is shown again.
  hidden_ = std::move(hide);
}

bool CAgentTree::Shown(const AgentKey& key) const {
  QTreeWidgetItem* item = ItemFor(key);
  if (!item) return false;
  // ApplyFilter hides only the topmost failing item and leaves its descendants unhidden, so the
  // whole chain up has to be checked.
  for (; item; item = item->parent())
    if (item->isHidden()) return false;
  return true;
}

std::vector<AgentKey> CAgentTree::PassingAgents() const {
  std::vector<AgentKey> passing;
  for (const AgentKey& key : agents_)
    if (Shown(key)) passing.push_back(key);
  return passing;
}

AgentKey CAgentTree::SelectedKey() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? AgentKey{} : KeyOf(selected.first());
}

std::int32_t CAgentTree::SelectedAgentId() const { return SelectedKey().uniqueId; }

void CAgentTree::SelectKey(const AgentKey& key) {
  if (QTreeWidgetItem* item = ItemFor(key)) {
    setCurrentItem(item);
    item->setSelected(true);
  }
}

void CAgentTree::OpenWatchForItem(QTreeWidgetItem* item) {
  const AgentKey key = KeyOf(item);
  // Classifier items have no watch window, and nothing happens when no handler is set.
  if (key.uniqueId < 0) return;
  if (openWatch_) openWatch_(key);
}

void CAgentTree::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const QList<QTreeWidgetItem*> selected = selectedItems();
  if (enter && !selected.isEmpty()) {
    QTreeWidgetItem* item = selected.first();
    // Enter on an agent opens its watch, on a classifier expands it; accepting the event keeps the
    // base class from handling it as well.
    if (KeyOf(item).uniqueId >= 0)
      OpenWatchForItem(item);
    else
      item->setExpanded(true);
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

bool CAgentTree::OnIconOrLabel(QTreeWidgetItem* item, const QPoint& point) const {
  const QRect rect = visualItemRect(item);
  if (!rect.contains(point)) return false;  // the indentation and the expand arrow are outside
  // The label ends after the icon, a further 8 pixels and the text's width; a point past that, in
  // the empty rest of the row, does not count.
  const int labelEnd = rect.left() + iconSize().width() + 8 + fontMetrics().horizontalAdvance(item->text(0));
  return point.x() <= labelEnd;
}

void CAgentTree::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (item && OnIconOrLabel(item, event->position().toPoint())) OpenWatchForItem(item);
  }
  // The base class still handles the double click, so the item expands or collapses as usual.
  QTreeWidget::mouseDoubleClickEvent(event);
}

}  // namespace debugger
