/*
 * Turns script source into a read-only coloured view. SetColouredText runs the checker, reads its
 * RTF output into rich_, clips it to kTextLimit, rebuilds the QTextDocument through
 * FillTextDocument and puts the caret at the first statement in error. TokenCharIndex maps source
 * offsets to shown positions using the tokens of that same analysis, and SelectShown selects a
 * span of the shown text. Both read rich_ and tokens_ as the latest SetColouredText left them. The
 * input handlers swallow keys, clicks and drags, so only scrolling changes the view.
 */
#include "debugger/CMacroEditCtrl.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

#include "debugger/DisplayText.h"

namespace debugger {

namespace {

// Takes `length` characters from `start`; string_view::substr shortens a length that runs past the
// end.
QString Latin1(const std::string& text, int start, int length) {
  return FromEngineText(std::string_view(text).substr(start, length));
}

// An empty name falls back to Courier New, and sizes are in half-points, so 20 gives 10 pt.
QFont FixedFont(const std::string& name, int halfPoints) {
  QFont font(QString::fromLatin1(name.empty() ? "Courier New" : name.c_str()));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(halfPoints / 2.0);
  return font;
}

// Cuts `rich` to its first `limit` characters.
void ClipText(RichDocument& rich, int limit) {
  // For example, with limit 5, an 8-character text and runs {0,3}, {3,4}, {7,1}, the run at 7 is
  // dropped and the run at 3 is cut to length 2.
  if (static_cast<int>(rich.text.size()) <= limit) return;
  rich.text.resize(static_cast<size_t>(limit));
  while (!rich.runs.empty() && rich.runs.back().start >= limit) rich.runs.pop_back();
  if (!rich.runs.empty()) {
    RichDocument::Run& last = rich.runs.back();
    last.length = std::min(last.length, limit - last.start);
  }
}

}  // namespace

void FillTextDocument(const RichDocument& rich, QTextDocument& document) {
  document.clear();
  const QFont base = FixedFont(rich.fontNames.empty() ? std::string() : rich.fontNames[0], 20);
  document.setDefaultFont(base);
  QTextOption option = document.defaultTextOption();
  // The default tab is in twips, at 1440 per inch, converted to pixels at 96 per inch, so 720
  // twips gives 48 px.
  option.setTabStopDistance(rich.defaultTabTwips / 1440.0 * 96.0);
  document.setDefaultTextOption(option);

  // One format per colour, boldness, size and font, made once.
  QHash<quint64, QTextCharFormat> formats;
  auto formatOf = [&](const RichDocument::Run& run) -> const QTextCharFormat& {
    // Packs colour+1 from bit 40 (so "no colour", -1, becomes 0), bold at bit 39, half-points from
    // bit 16 and the font index in the low bits. For example, colour 2, bold, 20 half-points and
    // font 1 give (3<<40)|(1<<39)|(20<<16)|1.
    const quint64 key = (static_cast<quint64>(run.colour + 1) << 40) |
                        (static_cast<quint64>(run.bold) << 39) |
                        (static_cast<quint64>(run.halfPoints) << 16) | static_cast<quint64>(run.font);
    auto found = formats.find(key);
    if (found != formats.end()) return *found;
    QTextCharFormat format;
    const std::string& name =
        static_cast<size_t>(run.font) < rich.fontNames.size() ? rich.fontNames[run.font] : std::string();
    format.setFont(FixedFont(name, run.halfPoints));
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    // A negative colour means the run has no colour of its own and is drawn black.
    if (run.colour >= 0) {
      const RichDocument::Colour& c = rich.colours[run.colour];
      format.setForeground(QColor(c.red, c.green, c.blue));
    } else {
      format.setForeground(QColor(Qt::black));
    }
    return *formats.insert(key, format);
  };

  QTextCursor cursor(&document);
  // Grouping all insertions into one edit block makes the document report the fill as a single
  // change.
  cursor.beginEditBlock();
  for (const RichDocument::Run& run : rich.runs) {
    const QTextCharFormat& format = formatOf(run);
    // A line end starts a new block; the rest of the run is text.
    int from = run.start;
    const int end = run.start + run.length;
    while (from < end) {
      // For a run "ab\ncd", this inserts "ab", starts a new block and then inserts "cd". A newline
      // that is the run's last character only starts the block, and the new block takes the run's
      // format.
      const auto lineEnd = rich.text.find('\n', from);
      const int stop = lineEnd == std::string::npos ? end : std::min<int>(end, static_cast<int>(lineEnd));
      if (stop > from) cursor.insertText(Latin1(rich.text, from, stop - from), format);
      if (stop < end) {
        cursor.insertBlock(QTextBlockFormat(), format);
        from = stop + 1;
      } else {
        from = stop;
      }
    }
  }
  cursor.endEditBlock();
}

CMacroEditCtrl::CMacroEditCtrl(const archive::SyntaxDescription& syntax, QWidget* parent)
    : QPlainTextEdit(parent), checker_(syntax) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::NoFocus);
  setAcceptDrops(false);
  setUndoRedoEnabled(false);
  // Right clicks open the watch window's menu.
  setContextMenuPolicy(Qt::NoContextMenu);
  // A maximum block count of 0 places no limit on the number of lines.
  document()->setMaximumBlockCount(0);
  document()->setDefaultFont(FixedFont("Courier New", 20));
  // The selection marks the running command also while the window is
  // inactive.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
}

void CMacroEditCtrl::SetColouredText(const std::string& text) {
  checker_.AnalyseText(text);
  std::vector<script::StatementRecord> statements;
  std::vector<int> errors;
  // Each entry of `errors` is an index into `statements`.
  checker_.CopyResults(tokens_, statements, errors);
  // Resetting this makes the next SelectShown scroll to its selection even when the position
  // repeats.
  selectedFrom_ = -1;
  // When the read fails, rich_ is emptied, so later selections clamp to position 0 while the
  // reason is shown as plain text.
  if (!ReadRtf(checker_.GetRichText(), rich_, readError_)) {
    rich_ = RichDocument();
    setPlainText(FromEngineText(readError_));
    return;
  }
  readError_.clear();
  // Clipping before the fill keeps rich_.text and the document the same length, which the clamps
  // in this file rely on.
  ClipText(rich_, kTextLimit);
  FillTextDocument(rich_, *document());

  int caret = 0;
  if (!errors.empty()) {
    const script::StatementRecord& first = statements[errors.front()];
    // A negative indent or first token stands for an error with no statement start, such as a
    // block left open, so the caret goes to the end of the text.
    if (first.indent < 0 || first.firstToken < 0) {
      caret = static_cast<int>(rich_.text.size());
    } else {
      caret = rich_.TextPosition(tokens_[first.firstToken].richTextPosition);
    }
  }
  QTextCursor cursor(document());
  // The clamp keeps a position that lies past the clipped text inside the document.
  cursor.setPosition(std::clamp(caret, 0, static_cast<int>(rich_.text.size())));
  setTextCursor(cursor);
}

int CMacroEditCtrl::TokenCharIndex(int offset) const {
  int found = -1;
  for (const script::Token& token : tokens_) {
    // The scan stops at the first token starting after `offset`. With tokens at 0, 5 and 9, offset
    // 7 gives the token at 5.
    if (token.sourceOffset > offset) break;
    found = token.richTextPosition;
  }
  return found < 0 ? -1 : rich_.TextPosition(found);
}

void CMacroEditCtrl::SelectShown(int position, int length) {
  const int size = static_cast<int>(rich_.text.size());
  const int from = std::clamp(position, 0, size);
  // A negative length gives an empty selection at `from`; for example, size 10, position 8 and
  // length 5 select 8 to 10.
  const int to = std::clamp(position + length, from, size);
  QTextCursor cursor(document());
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  // The scroll values are saved before setTextCursor, because setting the cursor can scroll the
  // view to it.
  const int h = horizontalScrollBar()->value();
  const int v = verticalScrollBar()->value();
  setTextCursor(cursor);
  if (from == selectedFrom_) {
    // The same command as before: leave the view where the user put it.
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
  } else {
    ensureCursorVisible();
  }
  selectedFrom_ = from;
}

// The view takes no input: keys, characters, clicks and drags are dropped
// here rather than handled by the editor. Wheel and scroll bars still work.
void CMacroEditCtrl::keyPressEvent(QKeyEvent* event) { event->accept(); }
void CMacroEditCtrl::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void CMacroEditCtrl::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }
void CMacroEditCtrl::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CMacroEditCtrl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CMacroEditCtrl::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void CMacroEditCtrl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
// Rejecting the drag at entry means no drop ever arrives.
void CMacroEditCtrl::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void CMacroEditCtrl::dropEvent(QDropEvent* event) { event->ignore(); }
// The watch window's menu, not the editor's.
void CMacroEditCtrl::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

}  // namespace debugger
