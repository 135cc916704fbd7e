/*
 * Shows the rows of a WatchModel in a two-column list beside a coloured source view, with both
 * panes in one splitter, and passes every engine request to the model. Rows flow one way through
 * InsertItem and ShowLabel, which copy model rows into list items, and back through itemChanged
 * into OnItemChanged, which hands edited text to the model. settingLabel_ marks the window's own
 * setText calls so that OnItemChanged ignores them. Commands are QActions kept in actions_ by id.
 * Each handler runs through AddCommand's lambda and is followed by UpdateCommandStates. Keys in
 * the list pass through eventFilter to ListKey, which forwards any unused key to the host.
 */
#include "debugger/CWatchDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "debugger/CMacroEditCtrl.h"
#include "debugger/CommandIds.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/DisplayText.h"
#include "debugger/MessageBox.h"
#include "debugger/WatchTexts.h"
#include "engine/CommandRunner.h"

namespace debugger {

namespace {

// The window's size at creation: 264 by 223 dialog units of an 8-point
// font, with the list 119 units wide.
constexpr int kStartWidth = 396;
constexpr int kStartHeight = 362;
constexpr int kStartListWidth = 178;
// Column VESK keeps this fixed width, and FitValueColumn gives column Value whatever remains.
constexpr int kVeskColumnWidth = 100;
// Length of the selection that marks the running command.
constexpr int kCommandLength = 4;

// The list, telling whether a row's edit box is open.
class WatchList : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  // QAbstractItemView::state() is protected, so this subclass exists only to let the dialog ask
  // whether an edit box is open.
  bool Editing() const { return state() == EditingState; }
};

// The static_cast is valid only because CreateList always builds list_ as a WatchList.
bool Editing(const QTreeWidget* list) { return static_cast<const WatchList*>(list)->Editing(); }

}  // namespace

CWatchDialog::CWatchDialog(const WatchEnvironment& environment, QWidget* parent)
    : QWidget(parent, Qt::Window), env_(environment), model_(environment.programFolder, environment.gameName) {
  // close() then deletes the window, which is why closeEvent and the destructor both guard the
  // unregistering with registered_.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Watch");
  resize(kStartWidth, kStartHeight);

  // CreateList must run before CreateActions, because AddCommand attaches each action to list_.
  // CreateActions must run before UpdateCommandStates, whose actions_[id] lookups would otherwise
  // insert null pointers.
  splitter_ = new QSplitter(Qt::Horizontal, this);
  // While the handle is dragged, only a rubber band moves. The panes take the new sizes when the
  // mouse is released.
  splitter_->setOpaqueResize(false);
  splitter_->setChildrenCollapsible(false);
  CreateList();
  CreateSourceView();
  CreateActions();
  // With the list at factor 0 and the source at 1, resizing the window changes only the source
  // view's width.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  // The drag has ended and the panes have moved.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { FitValueColumn(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  splitter_->setSizes({kStartListWidth, kStartWidth - kStartListWidth});

  // showSource_ starts false, so ShowSource(true) does not return early. It widens the 396-wide
  // window by these 50 pixels plus one handle width.
  sourceWidth_ = 50;
  ShowSource(true);
  FitValueColumn();
  UpdateCommandStates();
  // registered_ makes sure the host is told to unregister exactly once, from whichever of
  // closeEvent or the destructor runs first.
  env_.host.RegisterWatch(this);
  registered_ = true;
}

CWatchDialog::~CWatchDialog() {
  if (registered_) env_.host.UnregisterWatch(this);
}

void CWatchDialog::CreateList() {
  list_ = new WatchList(splitter_);
  list_->setColumnCount(2);
  list_->setHeaderLabels({kVeskColumn, kValueColumn});
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Labels are edited only through Add Entry and Edit VESK.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSortingEnabled(false);
  list_->header()->setSectionsClickable(false);
  list_->header()->setStretchLastSection(false);
  list_->setColumnWidth(0, kVeskColumnWidth);
  // With NoContextMenu the list passes right-clicks up to the window, where contextMenuEvent
  // builds the menu.
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  // Key presses in the list reach eventFilter and then ListKey, but only after any enabled
  // action's shortcut has already taken its key.
  list_->installEventFilter(this);
  // Column Value follows the list's width, whoever changes it.
  list_->viewport()->installEventFilter(this);
  // itemChanged also fires for the window's own setText calls. OnItemChanged filters those out
  // through settingLabel_.
  connect(list_, &QTreeWidget::itemChanged, this, &CWatchDialog::OnItemChanged);
  // A double-click on the value of a variable row edits it; elsewhere it
  // opens the agent the row shows.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
    const int row = list_->indexOfTopLevelItem(item);
    // EditValue refuses rows that do not read a variable, and it refuses while an edit box is
    // open. Such double-clicks fall through to opening the row's agent.
    if (column == 1 && EditValue(row)) return;
    OpenRowAgent(row);
  });
}

void CWatchDialog::CreateSourceView() {
  sourceView_ = new CMacroEditCtrl(env_.syntax, splitter_);
  sourceView_->setObjectName("sourceView");
}

QAction* CWatchDialog::AddCommand(int id, const char* text, const QKeySequence& key, bool checkable,
                                  void (CWatchDialog::*handler)()) {
  // The id stored as the action's data is how the context menu and RunCommand find the command
  // again.
  auto* action = new QAction(QString::fromLatin1(text), this);
  action->setData(id);
  action->setShortcut(key);
  // Only while the list itself has the focus: a row's edit box keeps its
  // keys.
  action->setShortcutContext(Qt::WidgetShortcut);
  action->setCheckable(checkable);
  // The handler may change the target, the follow state or the window flags, so the enabled and
  // checked states are recomputed after every trigger.
  connect(action, &QAction::triggered, this, [this, handler] {
    (this->*handler)();
    UpdateCommandStates();
  });
  // A WidgetShortcut fires only for actions added to the focused widget, so the action must be
  // added to the list.
  list_->addAction(action);
  actions_[id] = action;
  return action;
}

void CWatchDialog::CreateActions() {
  AddCommand(kIdAddEntry, kAddEntryText, QKeySequence(Qt::Key_Insert), false, &CWatchDialog::AddEntry);
  AddCommand(kIdDeleteEntry, kDeleteEntryText, QKeySequence(Qt::Key_Delete), false, &CWatchDialog::DeleteEntry);
  AddCommand(kIdEditVesk, kEditVeskText, QKeySequence(Qt::Key_F2), false, &CWatchDialog::EditSelectedRow);
  AddCommand(kIdCycleClassifier, kCycleClassifierText, QKeySequence(Qt::Key_Y), false,
             &CWatchDialog::CycleClassifier);
  AddCommand(kIdShowSource, kShowSourceText, QKeySequence(), true, &CWatchDialog::ToggleSource);
  AddCommand(kIdAlwaysOnTop, kAlwaysOnTopText, QKeySequence(), true, &CWatchDialog::ToggleAlwaysOnTop);
  AddCommand(kIdFollowAgentsCode, kFollowAgentsCodeText, QKeySequence(Qt::Key_I), true,
             &CWatchDialog::FollowAgentsCode);
  AddCommand(kIdAddVariables, kAddVariablesText, QKeySequence(), false, &CWatchDialog::AddVariables);
  AddCommand(kIdSaveStartList, kSaveStartListText, QKeySequence(), false, &CWatchDialog::SaveRowsCommand);
}

void CWatchDialog::UpdateCommandStates() {
  actions_[kIdShowSource]->setChecked(showSource_);
  actions_[kIdShowSource]->setEnabled(model_.HasTarget());
  actions_[kIdCycleClassifier]->setEnabled(model_.WatchesAgent());
  actions_[kIdFollowAgentsCode]->setEnabled(model_.WatchesAgent());
  // Follow Agent's Code is checked only when this window watches an agent and the host follows
  // that agent's unique id.
  actions_[kIdFollowAgentsCode]->setChecked(model_.WatchesAgent() && env_.host.FollowedId() == model_.key().uniqueId);
  actions_[kIdAlwaysOnTop]->setChecked(windowFlags() & Qt::WindowStaysOnTopHint);
  actions_[kIdAddVariables]->setEnabled(model_.WatchesAgent());
}

QAction* CWatchDialog::Action(int id) const {
  // find is used rather than operator[], so an unknown id returns null instead of adding an empty
  // entry.
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

void CWatchDialog::Init(const AgentKey& key, const std::string& target, const std::string& name) {
  model_.Init(key, target, name);
  ShowSource(model_.HasTarget());
  setWindowTitle(FromEngineText(model_.Title()));
  // The rows the model started with (none when it had rows already).
  for (int i = list_->topLevelItemCount(); i < static_cast<int>(model_.rows().size()); ++i) InsertItem(i);
  UpdateCommandStates();
}

int CWatchDialog::InsertRow(int index, const std::string& caption, const std::string& text) {
  // The model rejects an index that is out of range. For example, index 5 with two rows returns -1
  // before any list item is made.
  if (model_.InsertRow(index, caption, text) < 0) return -1;
  InsertItem(index);
  return index;
}

void CWatchDialog::InsertItem(int index) {
  auto* item = new QTreeWidgetItem();
  // ItemIsEditable is what allows editItem to open a box. NoEditTriggers still stops the user from
  // opening one directly.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  settingLabel_ = true;
  list_->insertTopLevelItem(index, item);
  settingLabel_ = false;
  // ShowLabel reads model_.rows()[index], so the model row must already exist at this index.
  ShowLabel(index);
}

void CWatchDialog::ShowLabel(int index) {
  QTreeWidgetItem* item = list_->topLevelItem(index);
  if (!item) return;
  settingLabel_ = true;
  // The label is the row's caption, or its VESK text when the caption is empty.
  item->setText(0, FromEngineText(model_.rows()[index].label));
  settingLabel_ = false;
}

void CWatchDialog::RefreshValues() {
  model_.RefreshValues(env_.engine);
  // The loop stops at the shorter of the list and the model, so a mismatch in counts never indexes
  // past either one.
  for (int i = 0; i < list_->topLevelItemCount() && i < static_cast<int>(model_.rows().size()); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    const QString value = FromEngineText(model_.rows()[i].value);
    // Text is set only when it differs, which avoids needless itemChanged signals and repaints on
    // every refresh.
    if (item->text(1) != value) {
      settingLabel_ = true;
      item->setText(1, value);
      settingLabel_ = false;
    }
  }
  RefreshSource();
}

void CWatchDialog::RefreshSource() {
  if (!showSource_) return;
  const WatchModel::SourceView view = model_.RefreshSource(env_.engine);
  // An unchanged script is not coloured again, so its scroll position stays.
  if (view.changed) sourceView_->SetColouredText(view.text);
  // A negative offset means no command is running, so the source view is left with no selection.
  if (view.commandOffset < 0) return;
  // The model's offset counts into the script, while the view counts shown characters.
  // TokenCharIndex maps one to the other and returns a negative value when the offset cannot be
  // placed.
  const int shown = sourceView_->TokenCharIndex(view.commandOffset);
  if (shown >= 0) sourceView_->SelectShown(shown, kCommandLength);
}

void CWatchDialog::CloseWatch() { close(); }

void CWatchDialog::ShowSource(bool on) {
  // Returning on an unchanged state keeps repeated calls from widening or narrowing the window
  // twice.
  if (on == showSource_) return;
  showSource_ = on;
  const int handle = splitter_->handleWidth();
  if (on) {
    // Before the window is first shown its panes have no sizes yet.
    const int listWidth = list_->isVisible() ? list_->width() : kStartListWidth;
    // The window grows by exactly the width being restored, so the list keeps its width. Hiding
    // then showing again brings back the original window width.
    resize(width() + sourceWidth_ + handle, height());
    sourceView_->show();
    splitter_->setSizes({listWidth, sourceWidth_});
  } else {
    // A hidden view's width is stale, so the remembered width is updated only from a visible view.
    if (sourceView_->isVisible()) sourceWidth_ = sourceView_->width();
    sourceView_->hide();
    // The window never narrows below the width the list itself needs.
    resize(std::max(width() - sourceWidth_ - handle, list_->minimumSizeHint().width()), height());
  }
  FitValueColumn();
}

void CWatchDialog::FitValueColumn() {
  const int header = list_->header()->sectionSizeHint(1);
  // For example, with a viewport 300 wide and column VESK at 100, Value becomes 200. With a
  // viewport 120 wide it would be 20, so the header's size hint is used instead and the list
  // scrolls sideways.
  list_->setColumnWidth(1, std::max(header, list_->viewport()->width() - list_->columnWidth(0)));
}

int CWatchDialog::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  // -1 means no row is selected, so AddEntry's SelectedRow() + 1 then inserts at the top.
  return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

bool CWatchDialog::RunCommand(int id) {
  if (id >= kIdFirstOptional && id <= kIdLastOptional) {
    // Optional-row ids map to positions in the model's optional list. A position past its end, or
    // one whose label is empty (a separator), is refused.
    const size_t i = static_cast<size_t>(id - kIdFirstOptional);
    const WatchStreamer& optional = model_.optionalRows();
    if (i >= optional.size() || optional.labels()[i].empty()) return false;
    InsertRow(list_->topLevelItemCount(), optional.labels()[i], optional.texts()[i]);
    return true;
  }
  // The states are brought up to date first, so isEnabled reflects the model as it is now rather
  // than as it was at the last trigger.
  UpdateCommandStates();
  QAction* action = Action(id);
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

void CWatchDialog::ToggleSource() { ShowSource(!showSource_); }

void CWatchDialog::EditSelectedRow() { EditRow(SelectedRow()); }

void CWatchDialog::AddEntry() {
  // The new row goes just after the selection and opens straight into editing.
  const int row = InsertRow(SelectedRow() + 1, "", kNewRowText);
  if (row >= 0) EditRow(row);
}

void CWatchDialog::EditRow(int row) {
  if (row < 0 || row >= list_->topLevelItemCount()) return;
  // One edit at a time: a second would fail inside the view.
  if (Editing(list_)) return;
  // The model swaps the row's caption for its VESK text, so the edit box starts from the text that
  // actually runs.
  model_.ShowRowText(row);
  ShowLabel(row);
  QTreeWidgetItem* item = list_->topLevelItem(row);
  list_->setCurrentItem(item);
  // When the edit is committed, itemChanged fires for column 0 and OnItemChanged stores the text
  // in the model. An edit cancelled with Escape emits nothing.
  list_->editItem(item, 0);
}

void CWatchDialog::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (settingLabel_) return;
  if (column == 1) {
    const int row = list_->indexOfTopLevelItem(item);
    // A column-1 change is accepted only for the row EditValue opened. editingValue_ is cleared
    // before SetRowValue, so that the refresh that follows is not taken as a second edit.
    if (row != editingValue_) return;
    editingValue_ = -1;
    SetRowValue(row, item->text(1));
    return;
  }
  if (column != 0) return;
  // ToEngineText turns the typed text back into the engine's bytes, the reverse of FromEngineText.
  model_.SetRowText(list_->indexOfTopLevelItem(item), ToEngineText(item->text(0)));
}

void CWatchDialog::DeleteEntry() {
  const int row = SelectedRow();
  // The model refuses row -1 and rows out of range, and in that case the list is left untouched.
  // takeTopLevelItem hands the item over to be deleted here.
  if (!model_.DeleteRow(row)) return;
  delete list_->takeTopLevelItem(row);
}

void CWatchDialog::CycleClassifier() {
  // A new key re-runs Init with an empty target and name, which resets the title and the source
  // view.
  if (const std::optional<AgentKey> key = model_.CycleClassifier(env_.engine)) Init(*key, "", "");
}

void CWatchDialog::FollowAgentsCode() {
  model_.FollowAgentsCode(env_.engine, env_.host.FollowedId());
  // RefreshAll lets every window update itself, including the checked state of its Follow command.
  env_.host.RefreshAll();
}

void CWatchDialog::ToggleAlwaysOnTop() {
  const bool on = !(windowFlags() & Qt::WindowStaysOnTopHint);
  const QRect place = geometry();
  const bool wasVisible = isVisible();
  // Changing the window flags on a visible top-level widget hides it and can move it. The geometry
  // saved beforehand is therefore restored, and the window is shown again.
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  setGeometry(place);
  if (wasVisible) show();
}

void CWatchDialog::AddVariables() {
  const int before = list_->topLevelItemCount();
  // A negative result means the engine could not be reached, and no rows were added.
  if (model_.AddSetVariables(env_.engine) < 0) {
    ShowMessageBox(this, kAppCaption, engine::CommandRunner::kConnectFailedText);
    return;
  }
  for (int i = before; i < static_cast<int>(model_.rows().size()); ++i) {
    InsertItem(i);
    settingLabel_ = true;
    // The value of each new row is shown at once, without waiting for the next refresh.
    list_->topLevelItem(i)->setText(1, FromEngineText(model_.rows()[i].value));
    settingLabel_ = false;
  }
}

bool CWatchDialog::EditValue(int row) {
  if (!model_.ValueEditable(row) || Editing(list_)) return false;
  QTreeWidgetItem* item = list_->topLevelItem(row);
  // A value never shown yet holds no text, whose edit box would hand
  // nothing back: it becomes an empty text first.
  settingLabel_ = true;
  item->setData(1, Qt::EditRole, item->text(1));
  settingLabel_ = false;
  // This records the row so that OnItemChanged accepts a column-1 change from this row only.
  editingValue_ = row;
  list_->setCurrentItem(item);
  list_->editItem(item, 1);
  return true;
}

bool CWatchDialog::SetRowValue(int row, const QString& value) {
  std::string error;
  if (!model_.SetRowValue(env_.engine, row, ToEngineText(value), error)) {
    ShowMessageBox(this, kAppCaption, error);
    // On failure no host refresh follows, so this window alone restores its shown value. On
    // success, RefreshAll refreshes every window, this one included.
    RefreshValues();  // the value shown goes back to the engine's
    return false;
  }
  env_.host.RefreshAll();
  return true;
}

// This wrapper exists to give SaveStartList the void signature that AddCommand's handler type
// needs.
void CWatchDialog::SaveRowsCommand() { SaveStartList(); }

bool CWatchDialog::SaveStartList() {
  std::string path, content, error;
  // The model builds the file's path and content. It fails with a reason, for example when a row
  // holds a line break and cannot be written as one list entry.
  if (!model_.StartListFile(path, content, error)) {
    ShowMessageBox(this, kAppCaption, error);
    return false;
  }
  const QString file = QString::fromStdString(path);
  if (QFileInfo::exists(file) && !AskYesNo(this, kAppCaption, "Replace the start list " + path + "?")) return false;
  // The game's sub-folder may not exist yet, so it is created before writing.
  QDir().mkpath(QFileInfo(file).absolutePath());
  // QSaveFile writes to a temporary file and replaces the target only on commit. A failed or short
  // write therefore leaves the old list as it was.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()) ||
      !out.commit()) {
    ShowMessageBox(this, kAppCaption, "Cannot write " + path + ": " + out.errorString().toStdString(),
                   MessageIcon::kExclamation);
    return false;
  }
  return true;
}

void CWatchDialog::OpenRowAgent(int row) {
  if (const std::optional<AgentKey> key = model_.RowAgent(env_.engine, row))
    env_.host.OpenWatch(*key, "", kUnspecifiedName);
}

void CWatchDialog::BuildContextMenu(QMenu& menu) {
  // The menu is cleared first so that a caller can rebuild the same QMenu.
  menu.clear();
  UpdateCommandStates();
  for (int id : {kIdAddEntry, kIdDeleteEntry, kIdEditVesk, kIdCycleClassifier, kIdShowSource, kIdAlwaysOnTop,
                 kIdFollowAgentsCode})
    menu.addAction(actions_[id]);
  menu.addSeparator();
  const WatchStreamer& optional = model_.LoadOptionalRows();
  bool itemSinceSeparator = false;
  // An empty label becomes a separator only after at least one item, so runs of empty labels
  // collapse and leading ones vanish. For example, labels A, B, "", "", C give A, B, a separator,
  // C.
  for (size_t i = 0; i < optional.size(); ++i) {
    const std::string& caption = optional.labels()[i];
    if (!caption.empty()) {
      menu.addAction(FromEngineText(caption))->setData(kIdFirstOptional + static_cast<int>(i));
      itemSinceSeparator = true;
    } else if (itemSinceSeparator) {
      menu.addSeparator();
      itemSinceSeparator = false;
    }
  }
  const QList<QAction*> actions = menu.actions();
  // This drops a trailing separator. With no optional rows, that is the separator added after the
  // fixed commands, so exactly one separator is left before Add Variables.
  if (!actions.isEmpty() && actions.back()->isSeparator()) menu.removeAction(actions.back());
  // This program's own commands come last, after the list file's rows.
  menu.addSeparator();
  menu.addAction(actions_[kIdAddVariables]);
  menu.addAction(actions_[kIdSaveStartList]);
}

void CWatchDialog::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // Separators are kept exactly as BuildContextMenu laid them out.
  menu.setSeparatorsCollapsible(false);
  BuildContextMenu(menu);
  activateWindow();
  // The commands' own actions run as they trigger; an optional row's runs here.
  QAction* chosen = menu.exec(event->globalPos());
  // Optional-row actions exist only in this menu and have no triggered connection, so they are run
  // here by id.
  if (chosen != nullptr && chosen->data().toInt() >= kIdFirstOptional && chosen->data().toInt() <= kIdLastOptional)
    RunCommand(chosen->data().toInt());
}

bool CWatchDialog::eventFilter(QObject* watched, QEvent* event) {
  // Returning ListKey's result consumes the key when ListKey has used it.
  if (watched == list_ && event->type() == QEvent::KeyPress) return ListKey(static_cast<QKeyEvent*>(event));
  // The list_ check guards the filter from running before the list exists.
  if (list_ != nullptr && watched == list_->viewport() && event->type() == QEvent::Resize) FitValueColumn();
  return QWidget::eventFilter(watched, event);
}

bool CWatchDialog::ListKey(QKeyEvent* event) {
  // Keys an open edit box did not use pass up through the list: they are
  // the edit's, not the list's.
  if (Editing(list_)) return false;
  switch (event->key()) {
    // Selection movement and the list's own keys.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F4:
    case Qt::Key_Alt:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    // Escape closes the window, and WA_DeleteOnClose then deletes it.
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: break;
  }
  // Alt combinations are left to the normal Qt handling.
  if (event->modifiers() & Qt::AltModifier) return false;
  // The key of one of this window's commands that is greyed does nothing.
  const QKeySequence pressed(event->keyCombination());
  // Enabled actions take their shortcut before a KeyPress arrives. A press matching a shortcut
  // here therefore belongs to a greyed action, and it is swallowed rather than forwarded.
  for (const auto& [id, action] : actions_) {
    if (action->shortcut() == pressed) return true;
  }
  // Everything else is the main window's shortcut keys; the list keeps the
  // focus.
  QPointer<QTreeWidget> list = list_;
  env_.host.ForwardKey(event->key(), static_cast<int>(event->modifiers()));
  if (list) {
    activateWindow();
    list->setFocus();
  }
  return true;
}

void CWatchDialog::keyPressEvent(QKeyEvent* event) {
  // This covers keys that reach the window itself rather than the list, such as when another child
  // has the focus.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Enter does nothing.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QWidget::keyPressEvent(event);
}

void CWatchDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitValueColumn();
}

void CWatchDialog::closeEvent(QCloseEvent* event) {
  // The window is unregistered here, before the deletion that WA_DeleteOnClose triggers, and
  // registered_ keeps the destructor from doing it again.
  if (registered_) {
    registered_ = false;
    env_.host.UnregisterWatch(this);
  }
  event->accept();
}

}  // namespace debugger
