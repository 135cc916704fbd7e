#include "engine/EngineHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/EngineChannel.h"
#include "engine/testing/EngineTest.h"
#include "platform/NamedEvent.h"

namespace engine {

using namespace std::chrono_literals;

namespace {

// A client that writes into the block by hand, to show the host requests
// that no EngineChannel would send.
struct RawClient {
  platform::SharedObject block;
  platform::NamedEvent request;
  channel::BlockView view;
};

class EngineHostTest : public testing::EngineTest {
 protected:
  // Creates `host` for a new game with `capacity` data bytes and opens that
  // game's block and request event in `client`.
  void CreateHostWithRawClient(EngineHost& host, uint32_t capacity, RawClient& client) {
    const std::string game = NewGame();
    std::string error;
    ASSERT_TRUE(host.Create(game, capacity, error)) << error;
    ASSERT_TRUE(client.block.Open(game + "_mem", channel::kHeaderSize) &&
                client.request.Open(game + "_request"));
    client.view = channel::BlockView(client.block.data(), client.block.size());
  }
};

TEST_F(EngineHostTest, ReplacesTheObjectsOfADeadEngineButNotOfALiveOne) {
  if (testsupport::kOnWindows) GTEST_SKIP() << testing::kNeedsFork;
  const std::string game = NewGame();
  const pid_t first = StartEngine(game, 64, [](std::string_view) { return EngineReply{0, "old"}; });
  ASSERT_GT(first, 0);
  EngineHost host;
  std::string error;
  EXPECT_FALSE(host.Create(game, 64, error));
  EXPECT_NE(error.find("already running (process " + std::to_string(first) + ")"), std::string::npos)
      << error;
  StopEngine(first);  // dies without removing its objects
  {
    // ... and its process id now names a live process (this one).
    platform::SharedObject stale;
    ASSERT_TRUE(stale.Open(game + "_mem", channel::kHeaderSize));
    channel::BlockView(stale.data(), stale.size()).WriteU32(channel::kProcessIdOffset, ::getpid());
  }
  ASSERT_TRUE(host.Create(game, 64, error)) << error;
  EXPECT_EQ(host.Capacity(), 64u);
  EXPECT_FALSE(host.ServeOne([](std::string_view) { return EngineReply{}; }, 1ms));
}

TEST_F(EngineHostTest, RequestAndReplyAreCutToTheCapacity) {
  EngineHost host;
  RawClient client;
  ASSERT_NO_FATAL_FAILURE(CreateHostWithRawClient(host, 16, client));
  // A request without a terminating zero.
  const channel::BlockView& view = client.view;
  std::memset(view.Data(), 'q', 16);
  client.request.Set();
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
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()), 16),
            std::string("a reply longer ") + '\0');

  client.request.Set();
  ASSERT_TRUE(host.ServeOne([](std::string_view) -> EngineReply { throw std::runtime_error("broken"); }, 1s));
  EXPECT_EQ(view.ReadU32(channel::kStatusOffset), 1u);
  EXPECT_EQ(view.DataText(), "broken");
}

// The header is shared with every client: whatever one writes into the
// capacity field, the engine's reply fits the data area it created.
TEST_F(EngineHostTest, RepliesFitTheBlockWhateverTheCapacityFieldSays) {
  EngineHost host;
  RawClient client;
  ASSERT_NO_FATAL_FAILURE(CreateHostWithRawClient(host, 16, client));
  // (A view opened on Windows spans whole pages: only the engine knows the
  // size it created.)
  if (testsupport::kOnWindows) {
    ASSERT_GE(client.block.size(), channel::kHeaderSize + 16);
  } else {
    ASSERT_EQ(client.block.size(), channel::kHeaderSize + 16);
  }
  channel::BlockView& view = client.view;
  for (const uint32_t claimed : {0u, 1u, 15u, 17u, 0xFFFFFFFFu}) {
    view.WriteU32(channel::kCapacityOffset, claimed);
    std::memcpy(view.Data(), "outs\0", 5);
    client.request.Set();
    ASSERT_TRUE(host.ServeOne(
        [](std::string_view) {
          return EngineReply{0, "a reply longer than sixteen bytes"};
        },
        1s));
    EXPECT_EQ(view.ReadU32(channel::kLengthOffset), 16u) << claimed;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()), 16),
              std::string("a reply longer ") + '\0')
        << claimed;
  }
}

// Names that somebody made before the engine starts cannot stop it: names in
// the shared /dev/shm (where another user could make them) are not used at
// all, and whatever lies in the private folder under the game's names (a
// link, a file too small to be a block, a file of another owner) is
// replaced, without following a link.
#ifdef _WIN32
// Windows' named objects live in the session's namespace, not in files.
constexpr char kNoObjectFolder[] = "the engine's objects are named in the Windows session's namespace: no folder";
#endif

TEST_F(EngineHostTest, NamesMadeBeforehandDoNotStopTheEngine) {
#ifdef _WIN32
  GTEST_SKIP() << kNoObjectFolder;
#else
  namespace fs = std::filesystem;
  const std::string game = NewGame();
  const std::string uid = std::to_string(::geteuid());
  std::vector<fs::path> planted;
  if (fs::is_directory("/dev/shm")) {
    for (const char* suffix : {"_mutex", "_request", "_result", "_mem"}) {
      planted.push_back(fs::path("/dev/shm") / ("zoetrians." + uid + "." + game + suffix));
      std::ofstream(planted.back()) << "in the way";
    }
  }
  std::string folder, error;
  ASSERT_TRUE(platform::ObjectFolder(folder, error)) << error;
  const fs::path target = registry / "target";
  fs::create_directories(registry);
  std::ofstream(target) << "untouched";
  fs::create_symlink(target, folder + "/" + game + "_mutex");
  std::ofstream(folder + "/" + game + "_mem") << "tiny";
  std::ofstream(folder + "/" + game + "_request") << std::string(64, 'q');
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((folder + "/" + game + "_request").c_str(), 65534, 65534), 0);
  }

  EngineHost host;
  ASSERT_TRUE(host.Create(game, 64, error)) << error;
  std::ifstream in(target);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "untouched");
  EXPECT_FALSE(fs::is_symlink(folder + "/" + game + "_mutex"));
  EngineChannel channel;
  EXPECT_TRUE(channel.Connect(game));
  for (const fs::path& path : planted) fs::remove(path);
#endif
}

// A folder that is open to others, or another user's, stops the engine
// with a message that says what is wrong; clients find no engine there.
TEST_F(EngineHostTest, UnsafeObjectFolderIsRefusedWithItsReason) {
#ifdef _WIN32
  GTEST_SKIP() << kNoObjectFolder;
#else
  namespace fs = std::filesystem;
  const fs::path runtime = registry / "runtime";
  fs::create_directories(runtime / "zoetrians");
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  struct Case {
    const char* what;
    mode_t mode;
    bool otherOwner;
    std::string message;
  } cases[] = {
      {"open to the group", 0770, false, "is open to others (mode 0770)"},
      {"open to all", 0777, false, "is open to others (mode 0777)"},
      {"another user's", 0700, true, "belongs to user 65534"},
  };
  for (const Case& c : cases) {
    if (c.otherOwner && ::geteuid() != 0) continue;  // only root can give a folder away
    const fs::path folder = runtime / "zoetrians";
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.otherOwner ? 65534 : ::geteuid(), static_cast<gid_t>(-1)), 0);
    EngineHost host;
    std::string error;
    EXPECT_FALSE(host.Create(NewGame(), 64, error)) << c.what;
    EXPECT_NE(error.find(folder.string() + " " + c.message), std::string::npos) << c.what << ": " << error;
    EngineChannel channel;
    EXPECT_FALSE(channel.Connect(games.back())) << c.what;
    ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
  }
  ::unsetenv("XDG_RUNTIME_DIR");
#endif
}

}  // namespace

}  // namespace engine
