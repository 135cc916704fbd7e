#include "enginesim/SimEngine.h"
#include <gtest/gtest.h>
TEST(SimEngine, Smoke) { enginesim::SimEngine e; EXPECT_EQ(e.HandleRequest("execute\nouts \"hi\"").text, "hi"); }
