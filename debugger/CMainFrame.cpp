/*
 * Builds and runs the debugger's main window. Every command is a QAction made by AddCommand and
 * kept in actions_ under its command id; the menus, the toolbar, RunCommand and ForwardKey all use
 * these same actions. Each trigger runs its handler and then UpdateCommandStates, which reads
 * RunControl to set checks, enabled states and icons, starts or stops the idle timer and refreshes
 * the status fields. RunControl reports back through two hooks: failures go to a message box, and
 * refreshes go to RefreshViews for the watch windows, the tree, the tick and the monitor. The
 * engine is stepped or polled from three sources: the 250 ms drive timer, the zero-interval idle
 * timer of fast drive, and tick events arriving in customEvent.
 */
#include "debugger/CMainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "debugger/AgentFilter.h"
#include "debugger/CAgentTree.h"
#include "debugger/CConnectDialog.h"
#include "debugger/CMonitorDialog.h"
#include "debugger/CProfileWindow.h"
#include "debugger/CWatchDialog.h"
#include "debugger/CommandIds.h"
#include "debugger/DebuggerTexts.h"
#include "debugger/DisplayText.h"
#include "debugger/Icons.h"
#include "debugger/MessageBox.h"
#include "debugger/PlacementWidgets.h"
#include "debugger/ProfileFile.h"
#include "debugger/ProfileTable.h"
#include "debugger/Ticker.h"
#include "debugger/WatchTexts.h"
#include "debugger/WindowPlacement.h"

namespace debugger {

namespace {

// The result the desktop's opener is reported with when it cannot open the
// profile file: the shell's "no program is associated with the file type".
constexpr int kNoAssociationError = 31;

// "prompt\ntooltip": the prompt goes to the status bar, the tooltip (when
// given) to the toolbar button.
struct StatusText {
  QString prompt;
  QString tooltip;
};

// Splits at the first line break. For example, "Pause the game engine\nPause / Play" gives the
// prompt "Pause the game engine" and the tooltip "Pause / Play". A text with no break gives an
// empty tooltip, so AddCommand leaves the action's default tooltip.
StatusText SplitStatus(const QString& text) {
  const int lineBreak = text.indexOf('\n');
  if (lineBreak < 0) return {text, QString()};
  return {text.left(lineBreak), text.mid(lineBreak + 1)};
}

}  // namespace

// The two hooks capture `this`: RunControl's failure replies become message boxes, and its
// refreshes go to RefreshViews with whether the engine answered.
CMainFrame::CMainFrame(Environment environment, QWidget* parent)
    : QMainWindow(parent),
      env_(std::move(environment)),
      control_(env_.engine, RunControl::Hooks{[this](const std::string& reply) { ShowFailure(reply); },
                                              [this](bool engineAnswers) { RefreshViews(engineAnswers); }}) {
  setWindowIcon(ProgramIcon());
  setWindowTitle("VESK Debugger");
  resize(420, 560);
  // The resize comes first, so a placement that is restored here takes precedence over it.
  RestoreWindowPlacement(kWindowsSection, kMainEntry, this);

  // The tree must exist before CreateFilterBox puts it into the central layout. It is filled only
  // after the filter box is in place.
  tree_ = new CAgentTree(env_.engine, this);
  tree_->SetWatchOpener([this](const AgentKey& key) { OpenWatch(key, "", kUnspecifiedName); });
  CreateFilterBox();
  tree_->Refresh();

  // The monitor is made with no parent, a top-level window of its own. The destructor deletes it,
  // and closeEvent hides it.
  monitor_ = new CMonitorDialog(env_.engine);
  // Closing the monitor itself goes through ToggleMonitor, so monitorShown_ and the Monitor check
  // stay in step with its visibility.
  monitor_->SetCloseHandler([this] { ToggleMonitor(); });

  // The actions must exist before CreateMenus and CreateToolBar look them up in actions_. The
  // status bar labels must exist before UpdateStatusFields writes to them.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommandStates(); });
  UpdateStatusFields();

  // Tick events handed to this window arrive in customEvent.
  SetTickReceiver(this);
  driveTimer_ = new QTimer(this);
  // While fast drive is on, the idle timer does the stepping, so the 250 ms timer skips its step.
  connect(driveTimer_, &QTimer::timeout, this, [this] {
    if (!control_.fastDrive()) DriveTick();
  });
  driveTimer_->start(250);
  // A zero interval fires whenever the event loop is idle. UpdateCommandStates starts and stops
  // it.
  idleTimer_ = new QTimer(this);
  idleTimer_->setInterval(0);
  connect(idleTimer_, &QTimer::timeout, this, [this] { FastDriveTick(); });
  UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
  // The window stops receiving ticks before anything is torn down, then the ticker is stopped if
  // it runs.
  SetTickReceiver(nullptr);
  if (IsTicking()) SetTicking(false);
  // profileWindow_ is a QPointer, so it is null if the profile window already closed; deleting
  // null does nothing.
  delete profileWindow_;
  delete monitor_;
}

// Registers one command: `id` goes into the action's data and into actions_, so a duplicate id
// replaces the earlier map entry. The status text is split into prompt and tooltip.
QAction* CMainFrame::AddCommand(int id, const QString& text, const QList<QKeySequence>& keys,
                                const QString& statusText, bool checkable, std::function<void()> handler) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setShortcuts(keys);
  action->setCheckable(checkable);
  const StatusText status = SplitStatus(statusText);
  action->setStatusTip(status.prompt);
  if (!status.tooltip.isEmpty()) action->setToolTip(status.tooltip);
  // After every handler the command states are read again, so checks and greying follow the change
  // the handler made.
  connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
    handler();
    UpdateCommandStates();
  });
  addAction(action);  // its keys work wherever the focus is in this window
  actions_[id] = action;
  return action;
}

void CMainFrame::CreateActions() {
  using K = QKeySequence;
  // The text after the tab is the key hint shown in the menu. The real keys are set by the key
  // list.
  AddCommand(kIdPausePlay, "&Pause / Play\tPause, P", {K(Qt::Key_Pause), K(Qt::Key_P)},
             "Pause the game engine\nPause / Play", true, [this] { control_.PausePlay(); });
  AddCommand(kIdStep, "&Step\tSpace, S", {K(Qt::Key_Space), K(Qt::Key_S)},
             "Advance the game by one tick\nStep a Tick", false, [this] { control_.Step(); });
  AddCommand(kIdDriveGame, "&Drive Game\tD", {K(Qt::Key_D)}, "Drive the game from the debugger\nDrive Game",
             true, [this] { control_.ToggleDrive(); });
  AddCommand(kIdFastDrive, "&Fast Drive\tF", {K(Qt::Key_F)},
             "In driven mode, run the game as fast as possible ", true,
             [this] { control_.ToggleFastDrive(); });
  AddCommand(kIdFlushInput, "&Flush Input", {}, "Flush the input buffer in the game\nFlush Input", false,
             [this] { control_.FlushInput(); });
  AddCommand(kIdRefreshSyntax, "&Refresh Syntax\tCtrl+U", {K(Qt::CTRL | Qt::Key_U)},
             "Get latest VESK syntax from the game\nRefresh Syntax", false, [this] {
               if (env_.loadSyntax) env_.loadSyntax();
             });
  AddCommand(kIdKill, "&Kill\tCtrl+K", {K(Qt::CTRL | Qt::Key_K)},
             "Kill selected agent, or all agents in selected classifier", false,
             [this] { control_.Kill(tree_->SelectedKey()); });
  AddCommand(kIdCamera, "&Camera\tC", {K(Qt::Key_C)}, "Move camera to selected agent", false,
             [this] { control_.Camera(tree_->SelectedAgentId()); });
  // Track's key asks the engine whether the camera tracks, so it is a
  // shortcut of its own rather than the action's (whose state comes from
  // the menu's opening).
  AddCommand(kIdTrack, "&Track\tK", {}, "Track the agent with the camera", true,
             [this] { control_.Track(tree_->SelectedAgentId()); });
  // The Track action itself has no key. K goes through TrackKey, which asks the engine for the
  // tracking state before it decides whether to trigger.
  trackKey_ = new QShortcut(K(Qt::Key_K), this);
  connect(trackKey_, &QShortcut::activated, this, [this] { TrackKey(); });
  AddCommand(kIdMonitor, "&Monitor\tM", {K(Qt::Key_M)}, "Monitors VESK debug trace statements", true,
             [this] { ToggleMonitor(); });
  AddCommand(kIdGlobalWatch, "&Global Watch\tG", {K(Qt::Key_G)},
             "A generic watch window, for looking at game global values", false,
             [this] { OpenWatch(AgentKey{}, "", kGlobalName); });
  AddCommand(kIdHotWatch, "&Hot Watch\tH", {K(Qt::Key_H)},
             "A watch window which tells you about whatever the pointer is pointing at", false,
             [this] { OpenWatch(AgentKey{}, kHotspotTarget, kHotspotName); });
  AddCommand(kIdRefreshNow, "&Refresh Now\tR", {K(Qt::Key_R)},
             "Refresh the agent list, and all watch windows from the game", false, [this] { RefreshAll(); });
  AddCommand(kIdRefreshOnTimer, "&Refresh on Timer\tT", {K(Qt::Key_T)},
             "Poll the game periodically, and refresh watch windows", true, [this] { SetTickingOrTell(!IsTicking()); });
  AddCommand(kIdCloseAll, "&Close All", {}, "Close all watch windows", false, [this] { CloseAllWatches(); });
  AddCommand(kIdStartProfile, "&Start Profile", {}, "Resets agent profiling data inside the engine", false,
             [this] { control_.StartProfile(); });
  AddCommand(kIdFinishProfile, "&Finish Profile", {},
             "Outputs agent profiling data from the engine as a CSV file and launches it - your "
             "spreadsheet should load it",
             false, [this] { FinishProfile(); });
  AddCommand(kIdAbout, "&About VESK Debugger...", {},
             "Display program information, version number and copyright\nAbout", false,
             [this] { ShowAbout(); });
  AddCommand(kIdExit, "E&xit", {}, "Quit the application; prompts to save documents\nExit", false,
             [this] { close(); });
  AddCommand(kIdToolbar, "&Toolbar", {}, "Show or hide the toolbar\nToggle ToolBar", true,
             [this] { toolBar_->setVisible(!toolBar_->isVisible()); });
  AddCommand(kIdStatusBar, "&Status Bar", {}, "Show or hide the status bar\nToggle StatusBar", true,
             [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
  AddCommand(kIdFindAgent, "&Find Agent...\tCtrl+F", {K(Qt::CTRL | Qt::Key_F)},
             "Show only the agents of a unique id or a classifier pattern", false, [this] {
               filterBox_->setFocus(Qt::ShortcutFocusReason);
               filterBox_->selectAll();
             });
  AddCommand(kIdConnectEngine, "&Connect to Engine...", {}, "Debug the local game, or an engine behind a relay",
             false, [this] { ConnectToEngine(); });
  // The icons are set after all actions exist. Drive starts with its unchecked icon, which matches
  // the 0 that UpdateCommandStates reads from the still-unset checkState property.
  actions_[kIdPausePlay]->setIcon(PausePlayIcon());
  actions_[kIdStep]->setIcon(StepIcon());
  actions_[kIdDriveGame]->setIcon(DriveIcon(false));
}

void CMainFrame::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(actions_[kIdConnectEngine]);
  file->addSeparator();
  file->addAction(actions_[kIdExit]);
  QMenu* debug = menuBar()->addMenu("&Debug");
  for (int id : {kIdPausePlay, kIdStep, kIdDriveGame, kIdFastDrive}) debug->addAction(actions_[id]);
  debug->addSeparator();
  debug->addAction(actions_[kIdFlushInput]);
  debug->addAction(actions_[kIdRefreshSyntax]);
  QMenu* agent = menuBar()->addMenu("&Agent");
  for (int id : {kIdKill, kIdCamera, kIdTrack}) agent->addAction(actions_[id]);
  agent->addSeparator();
  agent->addAction(actions_[kIdFindAgent]);
  // Only here, and on Track's key, is the engine asked whether it tracks.
  connect(agent, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(true); });
  QMenu* view = menuBar()->addMenu("&View");
  for (int id : {kIdToolbar, kIdStatusBar, kIdMonitor}) view->addAction(actions_[id]);
  QMenu* watch = menuBar()->addMenu("&Watch");
  for (int id : {kIdGlobalWatch, kIdHotWatch}) watch->addAction(actions_[id]);
  watch->addSeparator();
  for (int id : {kIdRefreshNow, kIdRefreshOnTimer, kIdCloseAll}) watch->addAction(actions_[id]);
  QMenu* profile = menuBar()->addMenu("&Profile");
  for (int id : {kIdStartProfile, kIdFinishProfile}) profile->addAction(actions_[id]);
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(actions_[kIdAbout]);
}

void CMainFrame::CreateToolBar() {
  toolBar_ = addToolBar("Toolbar");
  // Gives the toolbar an object name. It also starts at 24 by 24 pixel icons and holds Pause/Play
  // and Step, then a separator, then Drive.
  toolBar_->setObjectName("Toolbar");
  toolBar_->setIconSize(QSize(24, 24));
  toolBar_->addAction(actions_[kIdPausePlay]);
  toolBar_->addAction(actions_[kIdStep]);
  toolBar_->addSeparator();
  toolBar_->addAction(actions_[kIdDriveGame]);
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->showMessage(kReadyText);
  // Permanent fields at the right, beside the prompts.
  gameField_ = new QLabel(bar);
  stateField_ = new QLabel(bar);
  agentsField_ = new QLabel(bar);
  tickField_ = new QLabel(bar);
  stateField_->setObjectName("EngineState");
  for (QLabel* field : {gameField_, stateField_, agentsField_, tickField_}) {
    field->setContentsMargins(4, 0, 4, 0);
    bar->addPermanentWidget(field);
  }
  // When a timed message, such as the filter's 5 s error, runs out, the message becomes empty and
  // Ready is shown again instead of a blank bar.
  connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& message) {
    if (message.isEmpty()) bar->showMessage(kReadyText);
  });
}

namespace {

// The filter box: Esc empties it and hands the keys back to the tree.
class FilterBox : public QLineEdit {
 public:
  FilterBox(QWidget* parent, std::function<void()> onEscape) : QLineEdit(parent), onEscape_(std::move(onEscape)) {}

 protected:
  // Clearing emits textChanged, which resets the filter through SetFilterText("").
  void keyPressEvent(QKeyEvent* event) override {
    // Escape then hands focus back through onEscape_ and is accepted, so the base class never sees
    // it. Every other key goes to QLineEdit.
    if (event->key() == Qt::Key_Escape) {
      clear();
      onEscape_();
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  std::function<void()> onEscape_;
};

}  // namespace

void CMainFrame::CreateFilterBox() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  // With zero margins and zero spacing, the box sits flush above the tree.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  filterBox_ = new FilterBox(central, [this] { tree_->setFocus(Qt::OtherFocusReason); });
  filterBox_->setPlaceholderText("Find agent: unique id or classifier (2 13 *)   Ctrl+F");
  filterBox_->setClearButtonEnabled(true);
  // Reached by Ctrl+F or a click; the window's keys start in the tree.
  filterBox_->setFocusPolicy(Qt::ClickFocus);
  connect(filterBox_, &QLineEdit::textChanged, this, [this](const QString& text) { SetFilterText(text); });
  // Enter goes to the tree, on the first agent shown.
  connect(filterBox_, &QLineEdit::returnPressed, this, [this] { tree_->setFocus(Qt::OtherFocusReason); });
  layout->addWidget(filterBox_);
  layout->addWidget(tree_);
  setCentralWidget(central);
  // Focus given to the window itself goes on to the tree.
  setFocusProxy(tree_);
  tree_->setFocus(Qt::OtherFocusReason);
}

bool CMainFrame::SetFilterText(const QString& text) {
  std::string error;
  // If the text cannot be parsed, the box gets the error as its tooltip, red text and a 5 s status
  // message. The tree keeps its current filter, and false is returned.
  const std::optional<AgentFilter> filter = AgentFilter::Parse(text.toStdString(), error);
  filterBox_->setToolTip(filter ? QString() : QString::fromStdString(error));
  filterBox_->setStyleSheet(filter ? QString() : QString("QLineEdit { color: #b00000; }"));
  if (!filter) {
    statusBar()->showMessage(QString::fromStdString(error), 5000);
    return false;
  }
  // When called with a text the box does not hold, the text is set under a QSignalBlocker, so
  // textChanged does not call back into this method.
  if (filterBox_->text() != text) {
    const QSignalBlocker quiet(filterBox_);
    filterBox_->setText(text);
  }
  tree_->SetFilter(*filter);
  UpdateStatusFields();
  return true;
}

void CMainFrame::SetHost(const std::string& host) {
  host_ = host;
  UpdateStatusFields();
}

void CMainFrame::SetGame(const std::string& gameName, const std::string& host) {
  // The watch windows are closed before the game name changes, because each was given the former
  // name in its WatchEnvironment.
  CloseAllWatches();
  env_.gameName = gameName;
  host_ = host;
  tree_->Clear();
  RefreshAll();
}

void CMainFrame::SetConnectHandler(std::function<bool(const ConnectChoice&)> handler) {
  connectHandler_ = std::move(handler);
  UpdateCommandStates();
}

// Without a handler, or when the dialog is cancelled, nothing happens. The handler's result is not
// used here.
void CMainFrame::ConnectToEngine() {
  if (!connectHandler_) return;
  CConnectDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  connectHandler_(dialog.Choice());
}

void CMainFrame::UpdateStatusFields() {
  // The passing count is given only while a filter is active. Otherwise nullopt lets
  // MakeStatusFields show only the total.
  const std::optional<std::size_t> shown =
      tree_->filter().active() ? std::optional<std::size_t>(tree_->PassingCount()) : std::nullopt;
  status_ = MakeStatusFields(control_, !tree_->agents().empty(), env_.gameName, host_, tree_->agents().size(), tick_,
                             shown);
  gameField_->setText(FromEngineText(status_.game));
  stateField_->setText(QString::fromStdString(status_.state));
  agentsField_->setText(QString::fromStdString(status_.agents));
  tickField_->setText(QString::fromStdString(status_.tick));
  // The agents and tick fields are hidden while their texts are empty, so they take no space in
  // the bar.
  agentsField_->setVisible(!status_.agents.empty());
  tickField_->setVisible(!status_.tick.empty());
}

QAction* CMainFrame::Action(int id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

bool CMainFrame::RunCommand(int id) {
  // Track's enabled state is read only on request, so it is brought up to date before the check
  // below.
  if (id == kIdTrack) UpdateCommandStates(true);
  QAction* action = Action(id);
  // Unknown ids and disabled commands are refused without running anything.
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

void CMainFrame::UpdateCommandStates(bool withTrack) {
  const AgentKey selected = tree_->SelectedKey();
  actions_[kIdPausePlay]->setChecked(control_.PauseChecked());
  actions_[kIdStep]->setEnabled(control_.StepEnabled());
  const int drive = control_.DriveCheckState();
  QAction* driveAction = actions_[kIdDriveGame];
  // The action is checked for both 1 and 2. The checkState property caches the last value, so the
  // icon is rebuilt only when the state changes, and a state of 2 gets the indeterminate icon.
  driveAction->setChecked(drive != 0);
  // The indeterminate check (an agent is followed) shows as its own icon.
  if (driveAction->property("checkState").toInt() != drive) {
    driveAction->setProperty("checkState", drive);
    driveAction->setIcon(DriveIcon(drive == 2));
  }
  actions_[kIdFastDrive]->setChecked(control_.fastDrive());
  actions_[kIdKill]->setEnabled(RunControl::KillEnabled(selected));
  actions_[kIdCamera]->setEnabled(RunControl::CameraEnabled(selected.uniqueId));
  // Without withTrack, Track keeps its last check and enabled state, because reading them asks the
  // engine.
  if (withTrack) {
    const bool tracking = control_.IsTracking();
    actions_[kIdTrack]->setChecked(tracking);
    actions_[kIdTrack]->setEnabled(RunControl::TrackEnabled(selected.uniqueId, tracking));
  }
  actions_[kIdMonitor]->setChecked(monitorShown_);
  actions_[kIdConnectEngine]->setEnabled(static_cast<bool>(connectHandler_));
  actions_[kIdRefreshOnTimer]->setChecked(IsTicking());
  // isHidden reflects only explicit hiding, so the checks are right even while the main window
  // itself is not yet shown, when isVisible would be false.
  if (toolBar_) actions_[kIdToolbar]->setChecked(!toolBar_->isHidden());
  actions_[kIdStatusBar]->setChecked(!statusBar()->isHidden());
  // Fast drive steps from a zero-interval timer that runs only while it
  // steps, so the event loop stays idle otherwise.
  const bool fastSteps = control_.fastDrive() && control_.AutoStepping();
  if (fastSteps && !idleTimer_->isActive()) idleTimer_->start();
  if (!fastSteps && idleTimer_->isActive()) idleTimer_->stop();
  UpdateStatusFields();
}

bool CMainFrame::FastDriveRunning() const { return idleTimer_->isActive(); }

void CMainFrame::RefreshViews(bool engineAnswers) {
  // The loop runs over a copy, so it stays valid if a watch window unregisters itself while it
  // refreshes.
  const std::vector<WatchWindow*> open = watches_;
  for (WatchWindow* watch : open) watch->RefreshValues();
  if (engineAnswers) {
    tree_->Refresh();
    std::string reply;
    // The tick is kept only when the tick query succeeds. A failed query, or a reply with no
    // leading integer, leaves no tick shown.
    tick_ = env_.engine.Execute(TickText(), reply) ? LeadingInteger(reply) : std::nullopt;
  } else {
    // When the engine does not answer, the tree and the tick are cleared, so no values from before
    // remain.
    tree_->Clear();
    tick_.reset();
  }
  if (monitorShown_) monitor_->Poll();
}

void CMainFrame::SetTickingOrTell(bool on) {
  // If the ticker cannot be set, a message box with no parent says so. The Refresh on Timer check
  // is read again either way.
  if (!SetTicking(on)) ShowMessageBox(nullptr, kTickerCaption, kTickerFailedText);
  UpdateCommandStates();
}

void CMainFrame::RefreshAll() {
  control_.RefreshAll();
  UpdateCommandStates();
}

bool CMainFrame::DriveTick() {
  const bool stepped = control_.DriveTick();
  // The states are updated only when a step was taken, so idle 250 ms ticks cost nothing.
  if (stepped) UpdateCommandStates();
  return stepped;
}

bool CMainFrame::FastDriveTick() {
  const bool stepped = control_.FastDriveTick();
  // The update runs even without a step, because UpdateCommandStates is what stops the idle timer
  // once fast stepping ends.
  UpdateCommandStates();
  return stepped;
}

void CMainFrame::TrackKey() {
  UpdateCommandStates(true);
  if (actions_[kIdTrack]->isEnabled()) actions_[kIdTrack]->trigger();
}

void CMainFrame::ToggleMonitor() {
  // The monitor's visibility is set from the old flag, then the flag is flipped.
  monitor_->setVisible(!monitorShown_);
  monitorShown_ = !monitorShown_;
  UpdateCommandStates();
}

void CMainFrame::CloseAllWatches() {
  // The loop runs over a copy, so it stays valid if closing a window unregisters it from watches_.
  const std::vector<WatchWindow*> open = watches_;
  for (WatchWindow* watch : open) watch->CloseWatch();
}

void CMainFrame::RegisterWatch(WatchWindow* watch) { watches_.push_back(watch); }

void CMainFrame::UnregisterWatch(WatchWindow* watch) { std::erase(watches_, watch); }

void CMainFrame::OpenWatch(const AgentKey& key, const std::string& target, const std::string& name) {
  // A top-level window of its own, with no parent; it registers itself
  // here and deletes itself when it closes.
  auto* watch = new CWatchDialog(WatchEnvironment{*this, env_.engine, env_.syntax, env_.programFolder, env_.gameName});
  watch->Init(key, target, name);
  watch->show();
}

bool CMainFrame::ForwardKey(int key, int modifiers) {
  // The key and modifiers are rebuilt into one key sequence. Track's key is tested first, because
  // the Track action has no shortcuts of its own.
  const QKeySequence pressed{QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))};
  if (pressed == trackKey_->key()) {
    TrackKey();
    return true;
  }
  // The first action whose keys match wins, in order of command id. If that action is disabled,
  // false is returned without trying any other action.
  for (const auto& [id, action] : actions_) {
    if (!action->shortcuts().contains(pressed)) continue;
    if (!action->isEnabled()) return false;
    action->trigger();
    return true;
  }
  return false;
}

void CMainFrame::FinishProfile() {
  std::string csv;
  if (!control_.FinishProfile(csv)) return;
  const ProfileFileResult file = WriteProfileFile(csv, env_.programFolder, ProfileFallbackFolder());
  // The profile as a table too, whether or not the file could be written
  // or opened: a desktop with no program for CSV files still shows it.
  if (profileWindow_) profileWindow_->close();
  // The previous table window is closed before a new one is made. The file path is passed only
  // when the file was written.
  profileWindow_ = new CProfileWindow(ReadProfileTable(csv), file.written ? file.path : std::string());
  profileWindow_->show();
  // If the file was not written, its error is reported and there is nothing to open.
  if (!file.written) {
    ShowMessageBox(this, kAppCaption, file.error, MessageIcon::kExclamation);
    return;
  }
  if (file.fallback)
    statusBar()->showMessage(FromEngineText("Profile written to " + file.path), 10000);
  // If the desktop cannot open the file, a beep and a message are given. The table window stays
  // open.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.path)))) {
    Beep();
    ShowMessageBox(this, kAppCaption, ProfileViewFailedText(kNoAssociationError), MessageIcon::kExclamation);
  }
}

void CMainFrame::ShowAbout() {
  // A modal dialog on the stack. Its labels and buttons are its children, so they go with it when
  // exec returns.
  QDialog about(this);
  about.setWindowTitle(kAboutCaption);
  auto* layout = new QVBoxLayout(&about);
  auto* icon = new QLabel(&about);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  layout->addWidget(icon);
  layout->addWidget(new QLabel(kAboutVersion, &about));
  layout->addWidget(new QLabel(kAboutSecondLine, &about));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  layout->addWidget(buttons);
  about.exec();
}

void CMainFrame::ShowFailure(const std::string& reply) { ShowMessageBox(this, kAppCaption, reply); }

void CMainFrame::customEvent(QEvent* event) {
  // Events other than ticks go to the base class. A tick is marked as taken, then refreshes
  // everything when RunControl asks for it.
  if (event->type() != kTickEvent) return QMainWindow::customEvent(event);
  TickTaken();
  if (control_.TickRefreshes()) RefreshAll();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  SaveWindowPlacement(kWindowsSection, kMainEntry, this);
  // The watch windows are closed with the main window. The monitor has no parent, so it is hidden
  // here explicitly.
  CloseAllWatches();
  // A monitor never shown has no place of its own: the saved one stays.
  if (monitor_->WasShown()) SaveWindowPlacement(kWindowsSection, kMonitorEntry, monitor_);
  monitor_->hide();
  event->accept();
}

}  // namespace debugger
