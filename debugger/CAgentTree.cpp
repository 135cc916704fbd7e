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
  explicit AgentItem(const AgentKey& key) : QTreeWidgetItem(UserType), key(key) {}
  AgentKey key;
};

}  // namespace

CAgentTree::CAgentTree(EngineLink& engine, QWidget* parent) : QTreeWidget(parent), engine_(engine) {
  setColumnCount(1);
  header()->hide();
  setFrameShape(QFrame::NoFrame);
  setRootIsDecorated(false);  // no lines at the root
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
  const AgentListDifference difference = DiffAgentLists(agents_, fresh);
  agents_ = std::move(fresh);
  if (difference.added.empty() && difference.removed.empty()) return;
  const AgentKey selected = SelectedKey();
  // Many changes at once (the first fill) are painted once, afterwards.
  const bool quiet = difference.added.size() + difference.removed.size() > 64 && updatesEnabled();
  if (quiet) setUpdatesEnabled(false);
  for (const AgentKey& key : difference.added) AddAgent(key);
  for (const AgentKey& key : difference.removed) RemoveAgent(key);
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
    if (!items_.count(LevelKey(key, level))) InsertItem(LevelKey(key, level), level);
  }
  if (!items_.count(key)) InsertItem(key, kAgentLevel);
}

void CAgentTree::InsertItem(const AgentKey& key, int level) {
  QTreeWidgetItem* parent = level == kFamilyLevel ? invisibleRootItem() : items_.at(LevelKey(key, level - 1));
  // The nearest smaller sibling: the entry just before `key` in the ordered
  // map belongs to it (or to its last descendant) when it has the same
  // parent and a value at this level; otherwise it is the parent itself and
  // the new item comes first.
  QTreeWidgetItem* sibling = nullptr;
  auto next = items_.lower_bound(key);
  if (next != items_.begin()) {
    const AgentKey& before = std::prev(next)->first;
    if (SameParent(before, key, level) && Field(before, level) >= 0)
      sibling = items_.at(LevelKey(before, level));
  }
  int index = 0;
  if (sibling) {
    const int count = parent->childCount();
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
  delete found->second;  // detaches it from its parent
  items_.erase(found);
}

void CAgentTree::RemoveAgent(const AgentKey& key) {
  RemoveItem(key);
  for (int level = kSpeciesLevel; level >= kFamilyLevel; --level) {
    QTreeWidgetItem* item = ItemFor(LevelKey(key, level));
    if (!item || item->childCount() > 0) return;
    RemoveItem(LevelKey(key, level));
  }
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
  if (key.uniqueId < 0) return;
  if (openWatch_) openWatch_(key);
}

void CAgentTree::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const QList<QTreeWidgetItem*> selected = selectedItems();
  if (enter && !selected.isEmpty()) {
    QTreeWidgetItem* item = selected.first();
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
  const int labelEnd = rect.left() + iconSize().width() + 8 + fontMetrics().horizontalAdvance(item->text(0));
  return point.x() <= labelEnd;
}

void CAgentTree::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (item && OnIconOrLabel(item, event->position().toPoint())) OpenWatchForItem(item);
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

}  // namespace debugger
