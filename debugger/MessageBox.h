#pragma once

// The debugger's message boxes, in one place so that a test can see them
// instead of a modal window that nobody would close.

#include <functional>
#include <string>

class QWidget;

namespace debugger {

enum class MessageIcon { kNone, kInformation, kExclamation };

// Shows `text` with `caption` and one OK button, modally; `owner` may be
// null. With a hook set (SetMessageBoxHook), calls the hook instead.
void ShowMessageBox(QWidget* owner, const std::string& caption, const std::string& text,
                    MessageIcon icon = MessageIcon::kNone);

// Asks `text` with Yes and No buttons, modally; true for Yes. With a hook
// set, calls the hook and answers as SetQuestionAnswer said (Yes at first).
bool AskYesNo(QWidget* owner, const std::string& caption, const std::string& text);

using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text)>;
// Replaces the message boxes; an empty function restores them.
void SetMessageBoxHook(MessageBoxHook hook);
// The answer AskYesNo gives while a hook is set.
void SetQuestionAnswer(bool yes);

// The beep of a failed profile view (the platform's bell).
void Beep();

}  // namespace debugger
