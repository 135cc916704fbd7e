/*
 * Holds one process-wide reporter in a function-local static; SetMessageReporter replaces it, and
 * ReportMessage calls it or, while it is empty, writes to standard error.
 */
#include "engine/MessageReporter.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {

MessageReporter& CurrentReporter() {
  static MessageReporter reporter;
  return reporter;
}

}  // namespace

void SetMessageReporter(MessageReporter reporter) { CurrentReporter() = std::move(reporter); }

void ReportMessage(const std::string& caption, const std::string& text) {
  // An empty std::function tests false, so a reporter reset with nullptr takes the standard error
  // path below.
  if (const MessageReporter& reporter = CurrentReporter()) {
    reporter(caption, text);
    return;
  }
  std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

}  // namespace engine
