#pragma once

#include <functional>
#include <string>

namespace engine {

// Where the engine link tells the user about a fault that it cannot return
// (the locator's missing registry entries). A windowed program plugs in its
// message box; by default the caption and the text go to standard error,
// each followed by a line end.
using MessageReporter = std::function<void(const std::string& caption, const std::string& text)>;

// Replaces the reporter; an empty function restores the default. Set it
// before the first report; it is not guarded against concurrent use.
void SetMessageReporter(MessageReporter reporter);

// Shows one message through the current reporter.
void ReportMessage(const std::string& caption, const std::string& text);

}  // namespace engine
