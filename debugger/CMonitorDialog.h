#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "debugger/ConsoleSession.h"
#include "debugger/EngineLink.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolBar;

namespace debugger {

// The monitor: a top-level window showing the debug trace that scripts in
// the engine write, as it arrives. Created hidden with the main window;
// its close button hides it through the main window's ToggleMonitor.
//
// The text keeps the newest kTextLimit characters: when an append goes
// beyond them, the oldest lines are dropped (within a line longer than the
// whole limit, its oldest characters); a line cap set by the user drops the
// oldest lines beyond it too. While following is on and the view shows the
// end of the text it follows new trace; scrolled up, it stays where it is.
// Pieces appended in one turn of the event loop reach the text together,
// once, at the end of the turn, and at most once every kFlushInterval (or
// at once when the text or the editor is asked for): a fast-driven game
// polled at every turn does not lay out and paint the text at every turn.
// The document spends about a microsecond on every line it takes and again
// on every line it drops, so under a flood of trace the wait between two
// flushes grows to kFlushCostFactor times what the last flush cost (up to
// kLongestFlushInterval): the text then takes at most about a quarter of
// the time, and text that would be dropped before it is ever shown never
// reaches the document.
//
// Above the text: Find (Ctrl+F, F3 next, Shift+F3 previous), Clear, Save
// As, Follow and the line cap; below it the console line, whose VESK goes
// through the same engine link and whose reply joins the text.
class CMonitorDialog : public QWidget {
  Q_OBJECT

 public:
  // The most characters the monitor keeps.
  static constexpr int kTextLimit = 1000000;
  // The least time between two flushes of appended text into the editor.
  static constexpr int kFlushInterval = 30;  // milliseconds
  // The wait after a flush is at least this many times what it cost...
  static constexpr int kFlushCostFactor = 3;
  // ...and never longer than this.
  static constexpr int kLongestFlushInterval = 1000;  // milliseconds

  // `engine` must outlive the window. The placement "Monitor" is restored.
  explicit CMonitorDialog(EngineLink& engine, QWidget* parent = nullptr);
  ~CMonitorDialog() override;

  // Asks the engine for new trace text ("dbg: poll") and appends it;
  // failures and empty replies add nothing.
  void Poll();
  // Adds `text` at the end, line feeds as line breaks, without an undo step;
  // it reaches the editor at the end of this event-loop turn.
  void Append(const std::string& text);
  // Puts every pending piece into the editor now.
  void Flush();
  // The whole text, lines joined with line feeds.
  QString Text() const;
  // Whether the window has ever been shown (a never-shown window has no
  // place of its own to save).
  bool WasShown() const { return wasShown_; }

  // --- The log's commands ---
  // Selects the next (or, `backward`, the previous) match of `text` after
  // the cursor, wrapping around once; false when there is none.
  bool Find(const QString& text, bool backward = false);
  // Empties the text.
  void Clear();
  // Writes the text to `path` (each character as its byte), replacing the
  // file only once the whole text is written; false with the reason in
  // `error`.
  bool SaveTo(const QString& path, QString& error);
  // Following on: new text scrolls the view to the end (when it is there).
  void SetFollowing(bool on);
  bool following() const { return following_; }
  // Keeps at most `lines` lines (0: no cap beyond kTextLimit).
  void SetLineCap(int lines);
  int lineCap() const { return lineCap_; }

  // --- The console line ---
  // Runs `line` as the console line's Enter does: the transcript joins the
  // text at once and the view goes to the end.
  void RunConsoleLine(const std::string& line);
  QLineEdit* consoleLine() const { return consoleLine_; }
  QLineEdit* findBox() const { return findBox_; }
  ConsoleSession& console() { return console_; }

  // Called by the close button instead of closing (the main window's
  // ToggleMonitor).
  void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }
  // The editor, with every appended piece in it.
  QPlainTextEdit* editor() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateToolBar();
  void CreateFindBar(QWidget* bar);
  // Drops the oldest text beyond kTextLimit.
  void DropOldest();
  void SaveAs();

  EngineLink& engine_;
  QPlainTextEdit* editor_;
  QToolBar* toolBar_ = nullptr;
  QWidget* findBar_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  QLineEdit* consoleLine_ = nullptr;
  QSpinBox* lineCapBox_ = nullptr;
  QAction* followAction_ = nullptr;
  ConsoleSession console_;
  std::string pending_;        // appended, not yet in the editor
  bool flushQueued_ = false;   // a flush waits for the end of the turn
  QElapsedTimer sinceFlush_;   // started at the end of the last flush
  qint64 lastFlushCost_ = 0;   // milliseconds the last flush took
  bool pendingCut_ = false;    // pending_ lost its oldest part
  bool following_ = true;
  int lineCap_ = 0;
  std::function<void()> onClose_;
  bool wasShown_ = false;
};

}  // namespace debugger
