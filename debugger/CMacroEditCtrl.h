#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "debugger/RtfReader.h"
#include "script/ScriptChecker.h"
#include "script/Token.h"

class QTextDocument;

namespace debugger {

// Fills `document` with `rich`: the same text, each run in its colour and
// boldness, in a fixed-pitch Courier-style font at the run's size. Tab stops
// follow the document's default tab distance at the screen's resolution.
void FillTextDocument(const RichDocument& rich, QTextDocument& document);

// The watch window's source view: shows VESK source checked and coloured by
// the script tools, read-only. Keys, characters and mouse clicks change
// nothing (no caret moves, no selection, no copying); the scroll bars and
// the wheel scroll. The vertical scroll bar is always shown. The watch
// window decides what is shown and which characters are selected.
class CMacroEditCtrl : public QPlainTextEdit {
  Q_OBJECT

 public:
  // The most characters the view shows; a longer text is cut there.
  static constexpr int kTextLimit = 500000;

  // `syntax` must outlive the view.
  explicit CMacroEditCtrl(const archive::SyntaxDescription& syntax, QWidget* parent = nullptr);

  // Checks and colours `text` and shows the result. The caret goes to the
  // first statement in error (the end of the text when the error is a block
  // left open at the end), else to 0, with an empty selection. When the
  // coloured text cannot be read, the view shows the reason instead and
  // readError() holds it. Only the first kTextLimit characters of the
  // coloured text are shown.
  void SetColouredText(const std::string& text);

  // The position in the shown text of the token that covers `offset` of the
  // text last given to SetColouredText: the last token starting at or
  // before it. -1 when the first token starts after it or there are none.
  int TokenCharIndex(int offset) const;

  // Selects `length` characters of the shown text from `position` (clipped
  // to the text). The view scrolls to the selection only when it moved.
  void SelectShown(int position, int length);

  // Why the last coloured text could not be shown; empty when it was.
  const std::string& readError() const { return readError_; }
  // The reading of the last coloured text.
  const RichDocument& richDocument() const { return rich_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  script::ScriptChecker checker_;
  std::vector<script::Token> tokens_;  // of the last analysis
  RichDocument rich_;
  std::string readError_;
  int selectedFrom_ = -1;  // the last SelectShown's position
};

}  // namespace debugger
