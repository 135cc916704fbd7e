#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debugger/RecentEngines.h"
#include "debugger/RunControl.h"
#include "debugger/CProfileWindow.h"
#include "debugger/StatusLine.h"
#include "debugger/WatchHost.h"

namespace archive {
class SyntaxDescription;
}
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QTimer;
class QToolBar;

namespace debugger {

class CAgentTree;
class CMonitorDialog;


// The main window: the agent tree, a toolbar, a status bar, the monitor
// (hidden at start) and the open watch windows. It owns the debugger's run
// state (RunControl) and every command that changes it; two clocks drive
// it: a 250 ms timer that steps the game in drive mode, and the ticker's
// once-a-second refresh.
class CMainFrame : public QMainWindow, public WatchHost {
  Q_OBJECT

 public:
  // What the window needs from the program; the references must outlive
  // the window.
  struct Environment {
    EngineLink& engine;                        // every window's one road to the engine
    const archive::SyntaxDescription& syntax;  // for the watch windows' source views
    std::string programFolder;                 // the profile file and the watch list files
    std::string gameName;                      // names the game's sub-folder of watch list files
    std::function<bool()> loadSyntax;          // Refresh Syntax
  };

  // Creates the window hidden: restores the placement "Main", fills the
  // tree from the engine, creates the monitor (hidden), and starts the
  // 250 ms drive timer.
  explicit CMainFrame(Environment environment, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Runs the command `id` (CommandIds.h) as its menu item would, when it is
  // enabled; false when it is not (or the id is unknown).
  bool RunCommand(int id);
  // The action of command `id`, or null.
  QAction* Action(int id) const;

  // Polls the engine and refreshes every watch window, the tree and, while
  // shown, the monitor.
  void RefreshAll() override;
  void StepOnce() {
    control_.StepOnce();
    UpdateCommandStates();
  }
  bool DriveTick();
  bool FastDriveTick();
  void ToggleMonitor();
  void CloseAllWatches();
  // Sets the ticker running (`on`) or paused, as the program's start and
  // Refresh on Timer do; says so when its thread cannot be made.
  void SetTickingOrTell(bool on);
  // Re-reads the enabled and check states of every command from the cached
  // flags (Track asks the engine only when `withTrack`).
  void UpdateCommandStates(bool withTrack = false);

  // WatchHost.
  void RegisterWatch(WatchWindow* watch) override;
  void UnregisterWatch(WatchWindow* watch) override;
  std::int32_t FollowedId() const override { return control_.followedId(); }
  // Opens one new watch window (CWatchDialog::Init) and shows it.
  void OpenWatch(const AgentKey& key, const std::string& target, const std::string& name) override;
  bool ForwardKey(int key, int modifiers) override;

  // The filter box's text becomes the tree's filter; a text that is not a
  // filter leaves the one before and says why. Returns whether it was taken.
  bool SetFilterText(const QString& text);
  QLineEdit* filterBox() const { return filterBox_; }
  // Names the relay's host in the status bar ("" for the local engine).
  void SetHost(const std::string& host);
  // After Connect to Engine: the game (its watch list sub-folder, the status
  // bar) and the relay's host; the watch windows of the former engine
  // close, then everything is refreshed from the new one.
  void SetGame(const std::string& gameName, const std::string& host);
  // What File > Connect to Engine... does with the dialog's choice (the
  // program switches its road to the engine); true when it connected. The
  // command is greyed without one.
  void SetConnectHandler(std::function<bool(const ConnectChoice&)> handler);
  // The status bar's fields as shown now.
  const StatusFields& statusFields() const { return status_; }

  RunControl& control() { return control_; }
  const RunControl& control() const { return control_; }
  CAgentTree* tree() const { return tree_; }
  CMonitorDialog* monitor() const { return monitor_; }
  QToolBar* toolBar() const { return toolBar_; }
  bool monitorShown() const { return monitorShown_; }
  const std::vector<WatchWindow*>& watches() const { return watches_; }
  // The profile window Finish Profile opened last, while it is open.
  CProfileWindow* profileWindow() const { return profileWindow_; }
  // Whether the idle stepping of fast drive is running now.
  bool FastDriveRunning() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateFilterBox();
  // Reads the fields from the run state, the tree and the last tick, and
  // shows them.
  void UpdateStatusFields();
  QAction* AddCommand(int id, const QString& text, const QList<QKeySequence>& keys, const QString& statusText,
                      bool checkable, std::function<void()> handler);
  void FinishProfile();
  void TrackKey();
  void ShowAbout();
  void ConnectToEngine();
  void ShowFailure(const std::string& reply);
  // The tail of RefreshAll: watch windows, tree, monitor.
  void RefreshViews(bool engineAnswers);

  Environment env_;
  RunControl control_;
  CAgentTree* tree_ = nullptr;
  CMonitorDialog* monitor_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  std::map<int, QAction*> actions_;
  QShortcut* trackKey_ = nullptr;
  std::vector<WatchWindow*> watches_;  // in order of opening; not owned
  bool monitorShown_ = false;
  QTimer* driveTimer_ = nullptr;  // 250 ms drive steps
  QTimer* idleTimer_ = nullptr;   // zero-interval: fast drive, only while it steps
  QLineEdit* filterBox_ = nullptr;
  QPointer<CProfileWindow> profileWindow_;
  std::string host_;                   // the relay's host, "" when local
  std::function<bool(const ConnectChoice&)> connectHandler_;
  std::optional<std::int32_t> tick_;   // the last tick the engine reported
  StatusFields status_;
  QLabel* gameField_ = nullptr;
  QLabel* stateField_ = nullptr;
  QLabel* agentsField_ = nullptr;
  QLabel* tickField_ = nullptr;
};

}  // namespace debugger
