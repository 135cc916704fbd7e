#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessHandle.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedObject.h"

using namespace std::chrono_literals;
using platform::NamedEvent;
using platform::NamedMutex;

namespace {

// Every test uses object names of its own and removes them afterwards.
class NamedObjectsTest : public ::testing::Test {
 protected:
  std::string Name(const std::string& suffix) {
    std::string name = "platformtest" + std::to_string(::getpid()) + "_" + suffix;
    names.push_back(name);
    return name;
  }
  void TearDown() override {
    for (const std::string& name : names) platform::RemoveSharedObject(name);
  }
  static int WaitChild(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> names;
};

TEST_F(NamedObjectsTest, MutexIsExclusiveAndTimesOut) {
  const std::string name = Name("mutex");
  NamedMutex owner, other;
  std::string error;
  ASSERT_TRUE(owner.Create(name, error)) << error;
  ASSERT_TRUE(other.Open(name));
  ASSERT_EQ(owner.Wait(0ms), NamedMutex::WaitResult::kAcquired);
  NamedMutex::WaitResult seen{};
  std::thread([&] { seen = other.Wait(30ms); }).join();
  EXPECT_EQ(seen, NamedMutex::WaitResult::kTimeout);
  owner.Release();
  std::thread([&] {
    seen = other.Wait(30ms);
    other.Release();
  }).join();
  EXPECT_EQ(seen, NamedMutex::WaitResult::kAcquired);
}

TEST_F(NamedObjectsTest, AbandonedMutexIsReportedAbandonedOnce) {
  const std::string name = Name("mutex");
  NamedMutex mutex;
  std::string error;
  ASSERT_TRUE(mutex.Create(name, error)) << error;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NamedMutex mine;
    ::_exit(mine.Open(name) && mine.Wait(1000ms) == NamedMutex::WaitResult::kAcquired ? 0 : 1);
  }
  ASSERT_EQ(WaitChild(child), 0);
  EXPECT_EQ(mutex.Wait(100ms), NamedMutex::WaitResult::kAbandoned);
  mutex.Release();
  EXPECT_EQ(mutex.Wait(100ms), NamedMutex::WaitResult::kAcquired);
  mutex.Release();
}

TEST_F(NamedObjectsTest, EventsResetAutomaticallyOrByHand) {
  NamedEvent autoEvent, manualEvent;
  std::string error;
  ASSERT_TRUE(autoEvent.Create(Name("auto"), NamedEvent::ResetMode::kAuto, error)) << error;
  ASSERT_TRUE(manualEvent.Create(Name("manual"), NamedEvent::ResetMode::kManual, error)) << error;
  EXPECT_FALSE(autoEvent.Wait(1ms));
  autoEvent.Set();
  EXPECT_TRUE(autoEvent.Wait(0ms));
  EXPECT_FALSE(autoEvent.Wait(0ms));
  manualEvent.Set();
  EXPECT_TRUE(manualEvent.Wait(0ms));
  EXPECT_TRUE(manualEvent.Wait(0ms));
  manualEvent.Reset();
  EXPECT_FALSE(manualEvent.Wait(0ms));
}

TEST_F(NamedObjectsTest, EventSetInAnotherProcessWakesTheWaiter) {
  const std::string name = Name("event");
  NamedEvent event;
  std::string error;
  ASSERT_TRUE(event.Create(name, NamedEvent::ResetMode::kAuto, error)) << error;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NamedEvent theirs;
    if (!theirs.Open(name)) ::_exit(1);
    std::this_thread::sleep_for(20ms);
    theirs.Set();
    ::_exit(0);
  }
  EXPECT_TRUE(event.Wait(10s));
  EXPECT_EQ(WaitChild(child), 0);
}

TEST_F(NamedObjectsTest, OpenRefusesMissingBadlyNamedAndUnreadyObjects) {
  NamedMutex mutex;
  NamedEvent event;
  EXPECT_FALSE(mutex.Open(Name("missing")));
  EXPECT_FALSE(event.Open(Name("missing")));
  std::string systemName, error;
  EXPECT_FALSE(platform::SharedObjectName("a/b", systemName));
  EXPECT_FALSE(platform::SharedObjectName(std::string("a\0b", 3), systemName));
  EXPECT_FALSE(platform::SharedObjectName(std::string(250, 'g'), systemName));
  EXPECT_FALSE(mutex.Create("a/b", error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(platform::SharedObjectName("g", systemName));
  EXPECT_EQ(systemName, "/zoetrians." + std::to_string(::geteuid()) + ".g");

  // An object of the right size whose creator has not set it up yet.
  const std::string raw = Name("raw");
  platform::SharedObject object;
  ASSERT_TRUE(object.Create(raw, 4096, error)) << error;
  EXPECT_FALSE(mutex.Open(raw));
  EXPECT_FALSE(event.Open(raw));
  // A mutex object is too small to be an event.
  const std::string small = Name("small");
  NamedMutex made;
  ASSERT_TRUE(made.Create(small, error));
  EXPECT_FALSE(event.Open(small));
}

TEST_F(NamedObjectsTest, ObjectsOfAnotherUserAreRefused) {
  const std::string name = Name("foreign");
  NamedMutex mutex;
  std::string error, systemName;
  ASSERT_TRUE(mutex.Create(name, error)) << error;
  ASSERT_TRUE(platform::SharedObjectName(name, systemName));
  int fd = ::shm_open(systemName.c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  struct stat info;
  ASSERT_EQ(::fstat(fd, &info), 0);
  EXPECT_TRUE(platform::IsOwnedBy(info, ::geteuid()));
  // The check itself, with an owner that is not the caller.
  EXPECT_FALSE(platform::IsOwnedBy(info, ::geteuid() + 1));
  if (::geteuid() == 0) {
    // Only root can give the object away; then the real open must refuse it.
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    NamedMutex client;
    EXPECT_FALSE(client.Open(name));
  }
  ::close(fd);
}

TEST_F(NamedObjectsTest, MappingSizeIsFixedByItsCreator) {
  const std::string name = Name("mem");
  platform::SharedObject creator, client;
  std::string error;
  ASSERT_TRUE(creator.Create(name, 5000, error)) << error;
  std::memcpy(creator.data(), "zoq@", 4);
  EXPECT_FALSE(client.Open(name, 5001));
  ASSERT_TRUE(client.OpenDescriptor(name, 24));
  EXPECT_FALSE(client.isMapped());
  ASSERT_TRUE(client.Map());
  EXPECT_EQ(client.size(), 5000u);
  EXPECT_EQ(std::memcmp(client.data(), "zoq@", 4), 0);
  client.Close();
  EXPECT_FALSE(client.isOpen());
}

// A child that opens `eventName`, optionally sets it, then lingers or ends.
pid_t StartChild(const std::string& eventName, bool setEvent, std::chrono::milliseconds life) {
  pid_t child = ::fork();
  if (child == 0) {
    NamedEvent event;
    if (!event.Open(eventName)) ::_exit(1);
    if (setEvent) event.Set();
    std::this_thread::sleep_for(life);
    ::_exit(0);
  }
  return child;
}

TEST_F(NamedObjectsTest, WaitEndsWithTheEventOrTheProcess) {
  const std::string name = Name("result");
  NamedEvent event;
  std::string error;
  ASSERT_TRUE(event.Create(name, NamedEvent::ResetMode::kManual, error)) << error;
  struct Case {
    bool setEvent;
    std::chrono::milliseconds life;
    platform::EventOrEnd expected;
  } cases[] = {
      {false, 30ms, platform::EventOrEnd::kProcessEnded},
      {true, 2000ms, platform::EventOrEnd::kEvent},
      {true, 0ms, platform::EventOrEnd::kEvent},  // set, then ended at once: the event wins
  };
  for (const Case& c : cases) {
    event.Reset();
    pid_t child = StartChild(name, c.setEvent, c.life);
    ASSERT_GT(child, 0);
    platform::ProcessHandle process;
    ASSERT_TRUE(process.Open(child));
    if (c.life == 0ms) {
      siginfo_t info;
      ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    }
    EXPECT_EQ(platform::WaitForEventOrProcessEnd(event, process), c.expected);
    ::kill(child, SIGKILL);
    WaitChild(child);
  }
  platform::ProcessHandle none;
  EXPECT_FALSE(none.Open(0));
  EXPECT_EQ(platform::WaitForEventOrProcessEnd(event, none), platform::EventOrEnd::kFailed);
}

TEST(ProgramFolderTest, IsTheFolderOfTheRunningProgram) {
  const std::string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "/platform_test"));
}

}  // namespace
