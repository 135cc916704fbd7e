#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "debugger/AgentKey.h"
#include "debugger/WatchHost.h"
#include "debugger/WatchStreamer.h"

namespace engine {
class CommandRunner;
}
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
  engine::CommandRunner& runner;             // the one gateway to the engine
  const archive::SyntaxDescription& syntax;  // for the source view's checking
  std::string programFolder;                 // holds the watch list files
  std::string gameName;                      // names the game's sub-folder of list files
};

// A watch window: rows of VESK evaluated against a target (the global
// context, the agent under the pointer or one agent), and beside them the
// script the target runs, coloured, with the running command selected.
//
// A top-level window that deletes itself when it closes. It registers with
// the host when it is created and unregisters when it closes; the host
// refreshes it through RefreshValues. The list and the source view sit in a
// splitter whose drag shows feedback and moves the panes when it ends.
class CWatchDialog : public QWidget, public WatchWindow {
  Q_OBJECT

 public:
  // Created hidden, with the source view shown; the opener calls Init and
  // shows it. `environment`'s references must outlive the window.
  explicit CWatchDialog(const WatchEnvironment& environment, QWidget* parent = nullptr);
  ~CWatchDialog() override;

  // Sets the window up for a target: an agent key (uniqueId >= 0) makes the
  // target "targ agnt <id>" and the name "<f,g,s>", ignoring `target` and
  // `name`. Shows the source view when there is a target, sets the title,
  // and, when the list is still empty, adds the rows of the ".always.txt"
  // files.
  void Init(const AgentKey& key, const std::string& target, const std::string& name);

  // Inserts a row showing `caption` (or `text` when the caption is empty)
  // that runs `text`. Returns its index, or -1 when `index` is out of range.
  int InsertRow(int index, const std::string& caption, const std::string& text);

  // Runs every row and puts each reply, success or not, into its Value
  // column; then RefreshSource.
  void RefreshValues() override;
  // With the source view shown: asks where the target's script stands,
  // shows its source (re-coloured only when it changed) and selects the
  // running command.
  void RefreshSource();
  // Closes the window, which unregisters and deletes it.
  void CloseWatch() override;

  // Shows or hides the source view, widening or narrowing the window by
  // sourceWidth(), which remembers the width the source view had.
  void ShowSource(bool on);

  // Runs a command of the context menu (WatchCommand ids, optional rows
  // included), whether or not the menu would grey it.
  void RunCommand(int command);
  // Fills `menu` as the context menu shows it (reloading the optional
  // rows); each action's data is its command id.
  void BuildContextMenu(QMenu& menu);

  // Opens the watch window of the agent whose unique id row `row` shows.
  void OpenRowAgent(int row);

  QTreeWidget* list() const { return list_; }
  CMacroEditCtrl* sourceView() const { return sourceView_; }
  QSplitter* splitter() const { return splitter_; }
  bool showSource() const { return showSource_; }
  int sourceWidth() const { return sourceWidth_; }
  const AgentKey& key() const { return key_; }
  const std::string& target() const { return target_; }
  const std::string& name() const { return name_; }
  const std::vector<std::string>& rowTexts() const { return rowTexts_; }
  const std::string& shownSource() const { return shownSource_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateList();
  void CreateSourceView();
  void SetSourceText(const std::string& text);
  void FitValueColumn();
  int SelectedRow() const;
  void EditRow(int row);
  void AddEntry();
  void DeleteEntry();
  void CycleClassifier();
  void FollowAgentsCode();
  void ToggleAlwaysOnTop();
  void OnItemChanged(QTreeWidgetItem* item, int column);
  // A key pressed in the list; true when it was taken.
  bool ListKey(QKeyEvent* event);

  WatchEnvironment env_;
  QSplitter* splitter_ = nullptr;
  QTreeWidget* list_ = nullptr;
  CMacroEditCtrl* sourceView_ = nullptr;
  bool showSource_ = false;
  int sourceWidth_ = 50;
  std::string target_;
  std::string name_;
  std::string shownSource_;
  AgentKey key_;
  std::vector<std::string> rowTexts_;
  WatchStreamer optionalList_;
  bool registered_ = false;
  bool settingLabel_ = false;  // our own label changes are no edits
};

}  // namespace debugger
