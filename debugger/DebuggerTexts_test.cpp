#include "debugger/DebuggerTexts.h"

#include <gtest/gtest.h>

namespace debugger {
namespace {

TEST(DebuggerTexts, PollAsksForTheTrace) { EXPECT_EQ(PollText(), "dbg: poll"); }

}  // namespace
}  // namespace debugger
