#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "debugger/RunControl.h"

class QPlainTextEdit;

namespace debugger {

// The monitor: a top-level window showing the debug trace that scripts in
// the engine write, as it arrives. Created hidden with the main window;
// its close button hides it through the main window's ToggleMonitor. The
// text grows for as long as the program runs.
class CMonitorDialog : public QWidget {
  Q_OBJECT

 public:
  // `execute` must outlive the window. The placement "Monitor" is restored.
  explicit CMonitorDialog(ExecuteFunction execute, QWidget* parent = nullptr);

  // Asks the engine for new trace text ("dbg: poll") and appends it;
  // failures and empty replies add nothing.
  void Poll();
  // Adds `text` at the end, line feeds as line breaks, without an undo step
  // and without scrolling.
  void Append(const std::string& text);
  // The whole text, lines joined with line feeds.
  QString Text() const;

  // Called by the close button instead of closing (the main window's
  // ToggleMonitor).
  void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }
  QPlainTextEdit* editor() const { return editor_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ExecuteFunction execute_;
  QPlainTextEdit* editor_;
  std::function<void()> onClose_;
};

}  // namespace debugger
