#include "debugger/CMonitorDialog.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "debugger/DebuggerTexts.h"
#include "debugger/DisplayText.h"
#include "debugger/PlacementWidgets.h"
#include "debugger/WindowPlacement.h"

namespace debugger {

CMonitorDialog::CMonitorDialog(EngineLink& engine, QWidget* parent)
    : QWidget(parent, Qt::Window), engine_(engine), editor_(new QPlainTextEdit(this)) {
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
  if (!engine_.Execute(PollText(), reply) || reply.empty()) return;
  Append(reply);
}

void CMonitorDialog::Append(const std::string& text) {
  QScrollBar* bar = editor_->verticalScrollBar();
  const bool followEnd = bar->value() == bar->maximum();
  QTextCursor end(editor_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(FromEngineText(TraceForDisplay(text)));
  DropOldest();
  if (followEnd) bar->setValue(bar->maximum());
}

void CMonitorDialog::DropOldest() {
  QTextDocument* document = editor_->document();
  // characterCount() counts one more than the text: the last paragraph end.
  const int excess = document->characterCount() - 1 - kTextLimit;
  if (excess <= 0) return;
  const QTextBlock cut = document->findBlock(excess);
  const int cutEnd = cut.position() + cut.length();
  QTextCursor oldest(document);
  // Whole lines up to and with the one the excess ends in; a last line
  // that long alone loses only its oldest characters.
  oldest.setPosition(cut.next().isValid() ? cutEnd : excess, QTextCursor::KeepAnchor);
  oldest.removeSelectedText();
}

QString CMonitorDialog::Text() const { return editor_->toPlainText(); }

void CMonitorDialog::showEvent(QShowEvent* event) {
  wasShown_ = true;
  QWidget::showEvent(event);
}

void CMonitorDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onClose_)
    onClose_();
  else
    hide();
}

}  // namespace debugger
