#include "debugger/DebuggerTexts.h"

namespace debugger {

std::string PollText() { return "dbg: poll"; }

}  // namespace debugger
