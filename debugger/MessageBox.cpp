/*
 * Routes every message box and yes/no question through one hook. While the hook is set, it
 * receives the caption and text and no window opens. Questions then answer with the stored value,
 * which is yes until changed. Without a hook, the texts are decoded as engine bytes and shown
 * modally.
 */
#include "debugger/MessageBox.h"

#include "debugger/DisplayText.h"

#include <QApplication>
#include <QMessageBox>

namespace debugger {

namespace {
// Function-local statics are built on first use, so the hook and answer exist whenever any of
// these functions runs.
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}
bool& QuestionAnswer() {
  static bool yes = true;
  return yes;
}
}  // namespace

bool AskYesNo(QWidget* owner, const std::string& caption, const std::string& text) {
  if (Hook()) {
    Hook()(caption, text);
    return QuestionAnswer();
  }
  // No is the default button, so pressing Enter declines.
  return QMessageBox::question(owner, FromEngineText(caption), FromEngineText(text),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void SetQuestionAnswer(bool yes) { QuestionAnswer() = yes; }

void ShowMessageBox(QWidget* owner, const std::string& caption, const std::string& text, MessageIcon icon) {
  if (Hook()) {
    Hook()(caption, text);
    return;
  }
  QMessageBox box(icon == MessageIcon::kExclamation   ? QMessageBox::Warning
                  : icon == MessageIcon::kInformation ? QMessageBox::Information
                                                      : QMessageBox::NoIcon,
                  FromEngineText(caption), FromEngineText(text), QMessageBox::Ok, owner);
  box.exec();
}

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void Beep() { QApplication::beep(); }

}  // namespace debugger
