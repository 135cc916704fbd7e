#include "debugger/MessageBox.h"

#include "debugger/DisplayText.h"

#include <QApplication>
#include <QMessageBox>

namespace debugger {

namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}
}  // namespace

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
