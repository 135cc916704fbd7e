#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "debugger/EngineLink.h"

class QPlainTextEdit;

namespace debugger {

// The monitor: a top-level window showing the debug trace that scripts in
// the engine write, as it arrives. Created hidden with the main window;
// its close button hides it through the main window's ToggleMonitor.
//
// The text keeps the newest kTextLimit characters: when an append goes
// beyond them, the oldest lines are dropped (within a line longer than the
// whole limit, its oldest characters). While the view shows the end of the
// text it follows new trace; scrolled up, it stays where it is.
class CMonitorDialog : public QWidget {
  Q_OBJECT

 public:
  // The most characters the monitor keeps.
  static constexpr int kTextLimit = 1000000;

  // `engine` must outlive the window. The placement "Monitor" is restored.
  explicit CMonitorDialog(EngineLink& engine, QWidget* parent = nullptr);

  // Asks the engine for new trace text ("dbg: poll") and appends it;
  // failures and empty replies add nothing.
  void Poll();
  // Adds `text` at the end, line feeds as line breaks, without an undo step.
  void Append(const std::string& text);
  // The whole text, lines joined with line feeds.
  QString Text() const;
  // Whether the window has ever been shown (a never-shown window has no
  // place of its own to save).
  bool WasShown() const { return wasShown_; }

  // Called by the close button instead of closing (the main window's
  // ToggleMonitor).
  void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }
  QPlainTextEdit* editor() const { return editor_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Drops the oldest text beyond kTextLimit.
  void DropOldest();

  EngineLink& engine_;
  QPlainTextEdit* editor_;
  std::function<void()> onClose_;
  bool wasShown_ = false;
};

}  // namespace debugger
