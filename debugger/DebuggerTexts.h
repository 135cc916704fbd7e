#pragma once

// The VESK texts the debugger's main window, agent tree and monitor send to
// the engine. Plain functions, so that the windows and the sample engine's
// agreement test use the very same texts.

#include <string>

namespace debugger {

// Asks the engine for its debug trace since the last poll.
std::string PollText();

}  // namespace debugger
