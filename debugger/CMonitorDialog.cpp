#include "debugger/CMonitorDialog.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "debugger/DebuggerTexts.h"
#include "debugger/PlacementWidgets.h"
#include "debugger/WindowPlacement.h"

namespace debugger {

CMonitorDialog::CMonitorDialog(ExecuteFunction execute, QWidget* parent)
    : QWidget(parent, Qt::Window), execute_(std::move(execute)), editor_(new QPlainTextEdit(this)) {
  setWindowTitle("Monitor");
  // A plain text document lays out only the blocks that change, so a long
  // trace appended piece by piece stays quick.
  editor_->setUndoRedoEnabled(false);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setCenterOnScroll(false);
  QFont font("Monospace");
  font.setStyleHint(QFont::TypeWriter);
  editor_->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_);
  resize(480, 360);
  RestoreWindowPlacement(kWindowsSection, kMonitorEntry, this);
}

void CMonitorDialog::Poll() {
  std::string reply;
  if (!execute_(PollText(), reply) || reply.empty()) return;
  Append(reply);
}

void CMonitorDialog::Append(const std::string& text) {
  QTextCursor end(editor_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(QString::fromStdString(TraceForDisplay(text)));
}

QString CMonitorDialog::Text() const { return editor_->toPlainText(); }

void CMonitorDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onClose_)
    onClose_();
  else
    hide();
}

}  // namespace debugger
