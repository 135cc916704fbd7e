#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "debugger/AgentKey.h"
#include "debugger/EngineLink.h"
#include "debugger/WatchHost.h"
#include "debugger/WatchModel.h"

class QAction;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
namespace archive {
class SyntaxDescription;
}

namespace debugger {

class CMacroEditCtrl;

// Where a watch window finds the program and its files.
struct WatchEnvironment {
  WatchHost& host;                           // the main window
  EngineLink& engine;                        // the one road to the engine
  const archive::SyntaxDescription& syntax;  // for the source view's checking
  std::string programFolder;                 // holds the watch list files
  std::string gameName;                      // names the game's sub-folder of list files
};

// A watch window: rows of VESK evaluated against a target (the global
// context, the agent under the pointer or one agent), and beside them the
// script the target runs, coloured, with the running command selected.
// Its WatchModel holds the rows and makes every request of the engine; the
// window shows what the model returns.
//
// A top-level window that deletes itself when it closes. It registers with
// the host when it is created and unregisters when it closes; the host
// refreshes it through RefreshValues. The list and the source view sit in a
// splitter whose drag shows feedback and moves the panes when it ends.
//
// The context menu's commands are actions made once; those with a key
// (Insert, Delete, F2, Y, I) take it only while the list itself has the
// focus, so keys typed into a row's edit box stay there. A greyed action's
// key does nothing. Every other key pressed in the list goes to the main
// window's shortcuts.
class CWatchDialog : public QWidget, public WatchWindow {
  Q_OBJECT

 public:
  // Created hidden, with the source view shown; the opener calls Init and
  // shows it. `environment`'s references must outlive the window.
  explicit CWatchDialog(const WatchEnvironment& environment, QWidget* parent = nullptr);
  ~CWatchDialog() override;

  // WatchModel::Init, then: the source view shown when there is a target,
  // the title, the rows.
  void Init(const AgentKey& key, const std::string& target, const std::string& name);

  // Inserts a row showing `caption` (or `text` when the caption is empty)
  // that runs `text`. Returns its index, or -1 when `index` is out of range.
  int InsertRow(int index, const std::string& caption, const std::string& text);

  // Runs every row and shows each reply, success or not, in its Value
  // column; then RefreshSource.
  void RefreshValues() override;
  // With the source view shown: shows the target's script (re-coloured
  // only when it changed) and selects the running command.
  void RefreshSource();
  // Closes the window, which unregisters and deletes it.
  void CloseWatch() override;

  // Shows or hides the source view, widening or narrowing the window by
  // sourceWidth(), which remembers the width the source view had.
  void ShowSource(bool on);

  // Runs the command `id` (CommandIds.h; optional rows included) as its
  // menu item would, when it is enabled; false when it is not.
  bool RunCommand(int id);
  // The action of command `id` (not of an optional row), or null.
  QAction* Action(int id) const;
  // Fills `menu` as the context menu shows it (reloading the optional
  // rows); each action's data is its command id.
  void BuildContextMenu(QMenu& menu);

  // Add Variables: a row for each object variable of the target that is set.
  void AddVariables();
  // Opens the edit box of row `row`'s value when the row reads one
  // variable; false otherwise.
  bool EditValue(int row);
  // Sets the variable row `row` reads to `value` in the engine, then has the
  // host refresh; a failure is shown. Returns success.
  bool SetRowValue(int row, const QString& value);
  // Save Rows as Start List: writes the rows to the list file this window
  // reads at start, asking before replacing one. Returns whether it wrote.
  bool SaveStartList();

  // Opens the watch window of the agent whose unique id row `row` shows;
  // nothing when it shows no agent's id.
  void OpenRowAgent(int row);

  QTreeWidget* list() const { return list_; }
  CMacroEditCtrl* sourceView() const { return sourceView_; }
  QSplitter* splitter() const { return splitter_; }
  bool showSource() const { return showSource_; }
  int sourceWidth() const { return sourceWidth_; }
  const WatchModel& model() const { return model_; }
  const AgentKey& key() const { return model_.key(); }
  const std::string& target() const { return model_.target(); }
  const std::string& name() const { return model_.name(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateList();
  void CreateSourceView();
  void CreateActions();
  QAction* AddCommand(int id, const char* text, const QKeySequence& key, bool checkable, void (CWatchDialog::*handler)());
  // Enabled and check states from the model and the window.
  void UpdateCommandStates();
  // The list item of the model's row `index`.
  void InsertItem(int index);
  // Column VESK of row `index` from the model.
  void ShowLabel(int index);
  void FitValueColumn();
  int SelectedRow() const;
  void EditRow(int row);
  void AddEntry();
  void DeleteEntry();
  void EditSelectedRow();
  void CycleClassifier();
  void FollowAgentsCode();
  void ToggleSource();
  void ToggleAlwaysOnTop();
  void SaveRowsCommand();
  void OnItemChanged(QTreeWidgetItem* item, int column);
  // A key pressed in the list that no action took; true when it was used.
  bool ListKey(QKeyEvent* event);

  WatchEnvironment env_;
  WatchModel model_;
  QSplitter* splitter_ = nullptr;
  QTreeWidget* list_ = nullptr;
  CMacroEditCtrl* sourceView_ = nullptr;
  std::map<int, QAction*> actions_;
  bool showSource_ = false;
  int sourceWidth_ = 50;
  bool registered_ = false;
  bool settingLabel_ = false;  // our own label changes are no edits
  int editingValue_ = -1;      // the row whose value's edit box is open
};

}  // namespace debugger
