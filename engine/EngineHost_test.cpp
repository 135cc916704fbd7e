#include "engine/EngineHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "engine/EngineTestSupport.h"
#include "platform/NamedEvent.h"

namespace engine {

using namespace std::chrono_literals;

namespace {

using EngineHostTest = testing::EngineTest;

TEST_F(EngineHostTest, ReplacesTheObjectsOfADeadEngineButNotOfALiveOne) {
  const std::string game = NewGame();
  const pid_t first = StartEngine(game, 64, [](std::string_view) { return EngineReply{0, "old"}; });
  ASSERT_GT(first, 0);
  EngineHost host;
  std::string error;
  EXPECT_FALSE(host.Create(game, 64, error));
  EXPECT_NE(error.find("already running (process " + std::to_string(first) + ")"), std::string::npos)
      << error;
  StopEngine(first);  // dies without removing its objects
  ASSERT_TRUE(host.Create(game, 64, error)) << error;
  EXPECT_EQ(host.Capacity(), 64u);
  EXPECT_FALSE(host.ServeOne([](std::string_view) { return EngineReply{}; }, 1ms));
}

TEST_F(EngineHostTest, RequestAndReplyAreCutToTheCapacity) {
  const std::string game = NewGame();
  EngineHost host;
  std::string error;
  ASSERT_TRUE(host.Create(game, 16, error)) << error;
  // A client that writes a request without a terminating zero.
  platform::SharedObject raw;
  platform::NamedEvent request;
  ASSERT_TRUE(raw.Open(game + "_mem", channel::kHeaderSize) && request.Open(game + "_request"));
  channel::BlockView view(raw.data(), raw.size());
  std::memset(view.Data(), 'q', 16);
  request.Set();
  std::string seen;
  ASSERT_TRUE(host.ServeOne(
      [&](std::string_view text) {
        seen = text;
        return EngineReply{3, "a reply longer than sixteen bytes"};
      },
      1s));
  EXPECT_EQ(seen, std::string(16, 'q'));
  EXPECT_EQ(view.ReadU32(channel::kStatusOffset), 3u);
  EXPECT_EQ(view.ReadU32(channel::kLengthOffset), 16u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()), 16), std::string("a reply longer ") + '\0');

  request.Set();
  ASSERT_TRUE(host.ServeOne([](std::string_view) -> EngineReply { throw std::runtime_error("broken"); }, 1s));
  EXPECT_EQ(view.ReadU32(channel::kStatusOffset), 1u);
  EXPECT_EQ(view.DataText(), "broken");
}

}  // namespace

}  // namespace engine
