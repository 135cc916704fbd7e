#include "debugger/CWatchDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "debugger/CMacroEditCtrl.h"
#include "debugger/WatchTexts.h"
#include "engine/CommandRunner.h"

namespace debugger {

namespace {

// The window's size at creation: 264 by 223 dialog units of an 8-point
// font, with the list 119 units wide.
constexpr int kStartWidth = 396;
constexpr int kStartHeight = 362;
constexpr int kStartListWidth = 178;
constexpr int kVeskColumnWidth = 100;
// Length of the selection that marks the running command.
constexpr int kCommandLength = 4;

QString Text(const std::string& text) {
  return QString::fromLatin1(text.c_str(), static_cast<int>(text.size()));
}
std::string Bytes(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

CWatchDialog::CWatchDialog(const WatchEnvironment& environment, QWidget* parent)
    : QWidget(parent, Qt::Window),
      env_(environment),
      optionalList_(WatchStreamer::kOptionalSuffix, environment.programFolder, environment.gameName) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Watch");
  resize(kStartWidth, kStartHeight);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setOpaqueResize(false);
  splitter_->setChildrenCollapsible(false);
  CreateList();
  CreateSourceView();
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  // The drag has ended and the panes have moved.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { FitValueColumn(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  splitter_->setSizes({kStartListWidth, kStartWidth - kStartListWidth});

  sourceWidth_ = 50;
  ShowSource(true);
  FitValueColumn();
  env_.host.RegisterWatch(this);
  registered_ = true;
}

CWatchDialog::~CWatchDialog() {
  if (registered_) env_.host.UnregisterWatch(this);
}

void CWatchDialog::CreateList() {
  list_ = new QTreeWidget(splitter_);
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
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  list_->installEventFilter(this);
  // Column Value follows the list's width, whoever changes it.
  list_->viewport()->installEventFilter(this);
  connect(list_, &QTreeWidget::itemChanged, this, &CWatchDialog::OnItemChanged);
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { OpenRowAgent(list_->indexOfTopLevelItem(item)); });
}

void CWatchDialog::CreateSourceView() {
  sourceView_ = new CMacroEditCtrl(env_.syntax, splitter_);
  sourceView_->setObjectName("sourceView");
}

void CWatchDialog::Init(const AgentKey& key, const std::string& target, const std::string& name) {
  key_ = key;
  if (key.uniqueId < 0) {
    target_ = target;
    name_ = name;
  } else {
    target_ = AgentTarget(key.uniqueId);
    name_ = AgentName(key);
  }
  ShowSource(!target_.empty());
  setWindowTitle(Text(WatchTitle(name_, target_)));
  if (list_->topLevelItemCount() == 0) {
    WatchStreamer always(WatchStreamer::kAlwaysSuffix, env_.programFolder, env_.gameName);
    always.Load(key_, name_);
    for (size_t i = 0; i < always.size(); ++i) {
      if (!always.labels()[i].empty())
        InsertRow(list_->topLevelItemCount(), always.labels()[i], always.texts()[i]);
    }
  }
}

int CWatchDialog::InsertRow(int index, const std::string& caption, const std::string& text) {
  if (index < 0 || index > list_->topLevelItemCount()) return -1;
  auto* item = new QTreeWidgetItem();
  item->setText(0, Text(caption.empty() ? text : caption));
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  settingLabel_ = true;
  list_->insertTopLevelItem(index, item);
  settingLabel_ = false;
  rowTexts_.insert(rowTexts_.begin() + index, text);
  return index;
}

void CWatchDialog::RefreshValues() {
  std::string reply;
  for (int i = 0; i < list_->topLevelItemCount() && i < static_cast<int>(rowTexts_.size()); ++i) {
    env_.runner.Execute(RowText(target_, rowTexts_[i]), reply, true);
    QTreeWidgetItem* item = list_->topLevelItem(i);
    const QString value = Text(reply);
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
  std::string reply;
  if (!env_.runner.Execute(SourceQueryText(target_), reply, true)) {
    SetSourceText(reply);
    return;
  }
  const SourcePosition at = ParseSourceReply(reply);
  if (at.hasTarget != 1) {
    SetSourceText("");
    return;
  }
  // A classifier part out of the range the engine keys scripts by is no
  // script either (it would name another script once narrowed).
  if (at.family < 0 || at.genus < 0 || at.species < 0 || at.event < 0 || at.position < 0 || at.family > 255 ||
      at.genus > 255 || at.species > 65535 || at.event > 65535) {
    SetSourceText(kNotInScriptText);
    return;
  }
  int headLength = 0;
  const std::string source = env_.runner.FetchScriptSource(
      static_cast<uint8_t>(at.family), static_cast<uint8_t>(at.genus), static_cast<uint16_t>(at.species),
      static_cast<uint16_t>(at.event), headLength);
  SetSourceText(source);
  // An error text has no running command to mark.
  if (headLength == 0) return;
  const int shown = sourceView_->TokenCharIndex(at.position + headLength);
  if (shown >= 0) sourceView_->SelectShown(shown, kCommandLength);
}

void CWatchDialog::SetSourceText(const std::string& text) {
  if (text != shownSource_) sourceView_->SetColouredText(text);
  shownSource_ = text;
}

void CWatchDialog::CloseWatch() { close(); }

void CWatchDialog::ShowSource(bool on) {
  if (on == showSource_) return;
  showSource_ = on;
  const int handle = splitter_->handleWidth();
  if (on) {
    // Before the window is first shown its panes have no sizes yet.
    const int listWidth = list_->isVisible() ? list_->width() : kStartListWidth;
    resize(width() + sourceWidth_ + handle, height());
    sourceView_->show();
    splitter_->setSizes({listWidth, sourceWidth_});
  } else {
    if (sourceView_->isVisible()) sourceWidth_ = sourceView_->width();
    sourceView_->hide();
    resize(std::max(width() - sourceWidth_ - handle, list_->minimumSizeHint().width()), height());
  }
  FitValueColumn();
}

void CWatchDialog::FitValueColumn() {
  const int header = list_->header()->sectionSizeHint(1);
  list_->setColumnWidth(1, std::max(header, list_->viewport()->width() - list_->columnWidth(0)));
}

int CWatchDialog::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

void CWatchDialog::RunCommand(int command) {
  switch (command) {
    case WatchCommand::AddEntry: AddEntry(); return;
    case WatchCommand::DeleteEntry: DeleteEntry(); return;
    case WatchCommand::EditVesk: EditRow(SelectedRow()); return;
    case WatchCommand::CycleClassifier: CycleClassifier(); return;
    case WatchCommand::ShowSource: ShowSource(!showSource_); return;
    case WatchCommand::AlwaysOnTop: ToggleAlwaysOnTop(); return;
    case WatchCommand::FollowAgentsCode: FollowAgentsCode(); return;
    default: break;
  }
  if (command >= WatchCommand::FirstOptional && command <= WatchCommand::LastOptional) {
    const size_t i = static_cast<size_t>(command - WatchCommand::FirstOptional);
    if (i < optionalList_.size())
      InsertRow(list_->topLevelItemCount(), optionalList_.labels()[i], optionalList_.texts()[i]);
  }
}

void CWatchDialog::AddEntry() {
  const int row = InsertRow(SelectedRow() + 1, "", kNewRowText);
  if (row >= 0) EditRow(row);
}

void CWatchDialog::EditRow(int row) {
  if (row < 0 || row >= list_->topLevelItemCount()) return;
  QTreeWidgetItem* item = list_->topLevelItem(row);
  settingLabel_ = true;
  item->setText(0, Text(rowTexts_[row]));
  settingLabel_ = false;
  list_->setCurrentItem(item);
  list_->editItem(item, 0);
}

void CWatchDialog::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (settingLabel_ || column != 0) return;
  const int row = list_->indexOfTopLevelItem(item);
  if (row >= 0 && row < static_cast<int>(rowTexts_.size())) rowTexts_[row] = Bytes(item->text(0));
}

void CWatchDialog::DeleteEntry() {
  const int row = SelectedRow();
  if (row < 0) return;
  delete list_->takeTopLevelItem(row);
  rowTexts_.erase(rowTexts_.begin() + row);
}

void CWatchDialog::CycleClassifier() {
  std::string reply;
  if (!env_.runner.Execute(CycleClassifierText(key_), reply, true)) return;
  const std::optional<std::int32_t> id = LeadingInteger(reply);
  if (!id) return;
  AgentKey key = key_;
  key.uniqueId = *id;
  Init(key, "", "");
}

void CWatchDialog::FollowAgentsCode() {
  std::string reply;
  env_.runner.Execute(FollowText(env_.host.FollowedId(), key_, target_), reply, true);
  env_.host.RefreshAll();
}

void CWatchDialog::ToggleAlwaysOnTop() {
  const bool on = !(windowFlags() & Qt::WindowStaysOnTopHint);
  const QRect place = geometry();
  const bool wasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  setGeometry(place);
  if (wasVisible) show();
}

void CWatchDialog::OpenRowAgent(int row) {
  if (row < 0 || row >= list_->topLevelItemCount()) return;
  const std::int32_t id = LeadingInteger(Bytes(list_->topLevelItem(row)->text(1))).value_or(-1);
  AgentKey key{-1, -1, -1, id};
  std::string reply;
  if (env_.runner.Execute(ClassifierQuery(id), reply, true)) ParseClassifierReply(reply, key);
  env_.host.OpenWatch(key, "", kUnspecifiedName);
}

void CWatchDialog::BuildContextMenu(QMenu& menu) {
  menu.clear();
  auto add = [&menu](const char* text, int command) {
    QAction* action = menu.addAction(QString::fromLatin1(text));
    action->setData(command);
    return action;
  };
  add(kAddEntryText, WatchCommand::AddEntry);
  add(kDeleteEntryText, WatchCommand::DeleteEntry);
  add(kEditVeskText, WatchCommand::EditVesk);
  QAction* cycle = add(kCycleClassifierText, WatchCommand::CycleClassifier);
  QAction* source = add(kShowSourceText, WatchCommand::ShowSource);
  QAction* top = add(kAlwaysOnTopText, WatchCommand::AlwaysOnTop);
  QAction* follow = add(kFollowAgentsCodeText, WatchCommand::FollowAgentsCode);
  source->setCheckable(true);
  source->setChecked(showSource_);
  source->setEnabled(!target_.empty());
  follow->setCheckable(true);
  if (key_.uniqueId < 0) {
    cycle->setEnabled(false);
    follow->setEnabled(false);
  } else {
    follow->setChecked(env_.host.FollowedId() == key_.uniqueId);
  }
  top->setCheckable(true);
  top->setChecked(windowFlags() & Qt::WindowStaysOnTopHint);

  menu.addSeparator();
  optionalList_.Load(key_, name_);
  bool itemSinceSeparator = false;
  for (size_t i = 0; i < optionalList_.size(); ++i) {
    const std::string& caption = optionalList_.labels()[i];
    if (!caption.empty()) {
      add(caption.c_str(), WatchCommand::FirstOptional + static_cast<int>(i));
      itemSinceSeparator = true;
    } else if (itemSinceSeparator) {
      menu.addSeparator();
      itemSinceSeparator = false;
    }
  }
  const QList<QAction*> actions = menu.actions();
  if (!actions.isEmpty() && actions.back()->isSeparator()) menu.removeAction(actions.back());
}

void CWatchDialog::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setSeparatorsCollapsible(false);
  BuildContextMenu(menu);
  activateWindow();
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen != nullptr && chosen->data().isValid()) RunCommand(chosen->data().toInt());
}

bool CWatchDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) return ListKey(static_cast<QKeyEvent*>(event));
  if (list_ != nullptr && watched == list_->viewport() && event->type() == QEvent::Resize) FitValueColumn();
  return QWidget::eventFilter(watched, event);
}

bool CWatchDialog::ListKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Insert: RunCommand(WatchCommand::AddEntry); return true;
    case Qt::Key_Delete: RunCommand(WatchCommand::DeleteEntry); return true;
    case Qt::Key_I: RunCommand(WatchCommand::FollowAgentsCode); return true;
    case Qt::Key_Y: RunCommand(WatchCommand::CycleClassifier); return true;
    case Qt::Key_F2: RunCommand(WatchCommand::EditVesk); return true;
    // Selection movement and the list's own keys.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F4:
    case Qt::Key_Alt:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: break;
  }
  if (event->modifiers() & Qt::AltModifier) return false;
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
  if (registered_) {
    registered_ = false;
    env_.host.UnregisterWatch(this);
  }
  event->accept();
}

}  // namespace debugger
