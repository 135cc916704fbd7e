#include "debugger/CMonitorDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "debugger/DebuggerTexts.h"
#include "debugger/DisplayText.h"
#include "debugger/MessageBox.h"
#include "debugger/PlacementWidgets.h"
#include "debugger/WindowPlacement.h"

namespace debugger {
namespace {

// Cuts `text` to what a document showing it alone would keep: the newest
// `charLimit` characters, dropping whole lines (a last line longer than the
// limit alone loses only its oldest characters), and, with a `lineCap`, no
// more than that many line breaks. True when anything was cut: then none of
// the text before it would be kept either.
bool CutToNewest(std::string& text, std::size_t charLimit, int lineCap) {
  std::size_t from = 0;
  if (text.size() > charLimit) {
    const std::size_t excess = text.size() - charLimit;
    const std::size_t lineEnd = text.find('\n', excess);
    from = lineEnd == std::string::npos ? excess : lineEnd + 1;
  }
  if (lineCap > 0) {
    // The document keeps lineCap + 1 blocks: the last lineCap lines and
    // whatever follows the last line break.
    std::size_t breakAt = text.size();
    for (int seen = 0; seen <= lineCap && breakAt > from; ++seen) {
      breakAt = text.rfind('\n', breakAt - 1);
      if (breakAt == std::string::npos) break;
      if (seen == lineCap) from = std::max(from, breakAt + 1);
    }
  }
  if (from == 0) return false;
  text.erase(0, from);
  return true;
}

}  // namespace

CMonitorDialog::CMonitorDialog(EngineLink& engine, QWidget* parent)
    : QWidget(parent, Qt::Window), engine_(engine), editor_(new QPlainTextEdit(this)), console_(engine) {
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
  layout->setSpacing(0);
  CreateToolBar();
  layout->addWidget(toolBar_);
  findBar_ = new QWidget(this);
  CreateFindBar(findBar_);
  layout->addWidget(findBar_);
  layout->addWidget(editor_);
  consoleLine_ = new QLineEdit(this);
  consoleLine_->setObjectName("ConsoleLine");
  consoleLine_->setPlaceholderText("VESK: type a line, Enter runs it, Up and Down recall");
  consoleLine_->setFont(font);
  consoleLine_->installEventFilter(this);
  connect(consoleLine_, &QLineEdit::returnPressed, this, [this] {
    const std::string line = ToEngineText(consoleLine_->text());
    consoleLine_->clear();
    RunConsoleLine(line);
  });
  layout->addWidget(consoleLine_);
  // The window's keys start in the console line.
  consoleLine_->setFocus(Qt::OtherFocusReason);
  resize(480, 360);
  RestoreWindowPlacement(kWindowsSection, kMonitorEntry, this);
}

CMonitorDialog::~CMonitorDialog() = default;

void CMonitorDialog::CreateToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction* find = toolBar_->addAction("Find", this, [this] {
    findBar_->show();
    findBox_->setFocus(Qt::ShortcutFocusReason);
    findBox_->selectAll();
  });
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  find->setShortcutContext(Qt::WindowShortcut);
  find->setToolTip("Find in the trace (Ctrl+F; F3 next, Shift+F3 previous)");
  auto* next = new QAction(this);
  next->setShortcut(QKeySequence(Qt::Key_F3));
  connect(next, &QAction::triggered, this, [this] { Find(findBox_->text()); });
  addAction(next);
  auto* previous = new QAction(this);
  previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
  connect(previous, &QAction::triggered, this, [this] { Find(findBox_->text(), true); });
  addAction(previous);
  toolBar_->addAction("Clear", this, [this] { Clear(); })->setToolTip("Empty the monitor");
  QAction* save = toolBar_->addAction("Save As...", this, [this] { SaveAs(); });
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save->setToolTip("Write the trace to a file (Ctrl+S)");
  followAction_ = toolBar_->addAction("Follow", this, [this](bool on) { SetFollowing(on); });
  followAction_->setCheckable(true);
  followAction_->setChecked(true);
  followAction_->setToolTip("Scroll to new trace as it arrives");
  toolBar_->addSeparator();
  toolBar_->addWidget(new QLabel(" Keep lines ", toolBar_));
  lineCapBox_ = new QSpinBox(toolBar_);
  lineCapBox_->setRange(0, 10000000);
  lineCapBox_->setSingleStep(1000);
  lineCapBox_->setSpecialValueText("all");
  lineCapBox_->setToolTip("The most lines kept; the oldest go first");
  connect(lineCapBox_, &QSpinBox::valueChanged, this, [this](int lines) { SetLineCap(lines); });
  toolBar_->addWidget(lineCapBox_);
}

void CMonitorDialog::CreateFindBar(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(new QLabel("Find:", bar));
  findBox_ = new QLineEdit(bar);
  findBox_->setObjectName("FindBox");
  findBox_->installEventFilter(this);
  connect(findBox_, &QLineEdit::returnPressed, this, [this] { Find(findBox_->text()); });
  row->addWidget(findBox_);
  auto* next = new QToolButton(bar);
  next->setText("Next");
  connect(next, &QToolButton::clicked, this, [this] { Find(findBox_->text()); });
  row->addWidget(next);
  auto* previous = new QToolButton(bar);
  previous->setText("Previous");
  connect(previous, &QToolButton::clicked, this, [this] { Find(findBox_->text(), true); });
  row->addWidget(previous);
  bar->hide();
}

bool CMonitorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (watched == findBox_ && key == Qt::Key_Escape) {
    findBar_->hide();
    editor_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (watched == consoleLine_ && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    const std::string recalled =
        key == Qt::Key_Up ? console_.Older(ToEngineText(consoleLine_->text())) : console_.Newer();
    consoleLine_->setText(FromEngineText(recalled));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CMonitorDialog::Poll() {
  std::string reply;
  if (!engine_.Execute(PollText(), reply) || reply.empty()) return;
  Append(reply);
}

void CMonitorDialog::Append(const std::string& text) {
  pending_ += text;
  // Only the newest kTextLimit characters can be kept: older pending text
  // is dropped at a line break (or cut within a longer line).
  if (pending_.size() > static_cast<std::size_t>(2 * kTextLimit)) {
    const std::size_t excess = pending_.size() - kTextLimit;
    const std::size_t lineEnd = pending_.find('\n', excess);
    pending_.erase(0, lineEnd == std::string::npos ? excess : lineEnd + 1);
    pendingCut_ = true;
  }
  if (flushQueued_) return;
  flushQueued_ = true;
  const qint64 interval =
      std::clamp<qint64>(kFlushCostFactor * lastFlushCost_, kFlushInterval, kLongestFlushInterval);
  const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : interval;
  QTimer::singleShot(static_cast<int>(std::max<qint64>(0, interval - since)), this, [this] { Flush(); });
}

void CMonitorDialog::Flush() {
  flushQueued_ = false;
  if (pending_.empty()) return;
  QElapsedTimer cost;
  cost.start();
  std::string text = TraceForDisplay(pending_);
  pending_.clear();
  // Text beyond what the document keeps is cut here, before the document
  // takes it line by line only to drop it again.
  const bool replaceAll = CutToNewest(text, kTextLimit, lineCap_) || pendingCut_;
  pendingCut_ = false;
  QScrollBar* bar = editor_->verticalScrollBar();
  const bool followEnd = following_ && bar->value() == bar->maximum();
  if (replaceAll) {
    // None of the older text stays: the document is built anew.
    editor_->setPlainText(FromEngineText(text));
  } else {
    QTextCursor end(editor_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(FromEngineText(text));
    DropOldest();
  }
  if (followEnd) bar->setValue(bar->maximum());
  lastFlushCost_ = cost.elapsed();
  sinceFlush_.start();
}

QPlainTextEdit* CMonitorDialog::editor() const {
  const_cast<CMonitorDialog*>(this)->Flush();
  return editor_;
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

QString CMonitorDialog::Text() const { return editor()->toPlainText(); }

bool CMonitorDialog::Find(const QString& text, bool backward) {
  if (text.isEmpty()) return false;
  QPlainTextEdit* view = editor();
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (view->find(text, flags)) return true;
  // Once more from the other end.
  QTextCursor wrap(view->document());
  wrap.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  const QTextCursor before = view->textCursor();
  view->setTextCursor(wrap);
  if (view->find(text, flags)) return true;
  view->setTextCursor(before);
  return false;
}

void CMonitorDialog::Clear() {
  pending_.clear();
  pendingCut_ = false;
  editor_->clear();
}

bool CMonitorDialog::SaveTo(const QString& path, QString& error) {
  QSaveFile file(path);
  const std::string bytes = ToEngineText(Text());
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    error = "Cannot write " + path + ": " + file.errorString();
    return false;
  }
  return true;
}

void CMonitorDialog::SaveAs() {
  const QString path = QFileDialog::getSaveFileName(this, "Save Trace As", "trace.txt", "Text (*.txt);;All files (*)");
  if (path.isEmpty()) return;
  QString error;
  if (!SaveTo(path, error)) ShowMessageBox(this, kAppCaption, error.toStdString(), MessageIcon::kExclamation);
}

void CMonitorDialog::SetFollowing(bool on) {
  following_ = on;
  if (followAction_->isChecked() != on) followAction_->setChecked(on);
  if (on) editor()->verticalScrollBar()->setValue(editor_->verticalScrollBar()->maximum());
}

void CMonitorDialog::SetLineCap(int lines) {
  lineCap_ = lines < 0 ? 0 : lines;
  if (lineCapBox_->value() != lineCap_) lineCapBox_->setValue(lineCap_);
  Flush();
  // The document drops its oldest blocks itself beyond the most it keeps;
  // one more than the cap for the empty block after the last line break.
  editor_->document()->setMaximumBlockCount(lineCap_ == 0 ? 0 : lineCap_ + 1);
}

void CMonitorDialog::RunConsoleLine(const std::string& line) {
  const std::string shown = console_.Run(line);
  if (shown.empty()) return;
  Append(shown);
  Flush();
  editor_->verticalScrollBar()->setValue(editor_->verticalScrollBar()->maximum());
}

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
