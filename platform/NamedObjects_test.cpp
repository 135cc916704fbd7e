#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessHandle.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedObject.h"
#include "testsupport/TestFolder.h"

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

// Clients that die inside a wait (a killed debugger waiting for its reply)
// must not leave the event unusable: the next Set and Wait still work, for
// both kinds of event. Each round runs in a child with a time limit, so a
// Set or Wait that hangs fails the test instead of hanging it.
TEST_F(NamedObjectsTest, EventKeepsWorkingAfterWaitersWereKilledMidWait) {
  for (NamedEvent::ResetMode mode : {NamedEvent::ResetMode::kManual, NamedEvent::ResetMode::kAuto}) {
    const std::string name = Name(mode == NamedEvent::ResetMode::kManual ? "killedmanual" : "killedauto");
    NamedEvent event;
    std::string error;
    ASSERT_TRUE(event.Create(name, mode, error)) << error;
    for (int round = 0; round < 4; ++round) {
      pid_t victim = ::fork();
      ASSERT_GE(victim, 0);
      if (victim == 0) {
        NamedEvent theirs;
        ::_exit(theirs.Open(name) && theirs.Wait(30s) ? 0 : 1);
      }
      std::this_thread::sleep_for(50ms);  // the victim is inside its wait
      ::kill(victim, SIGKILL);
      WaitChild(victim);

      pid_t client = ::fork();
      ASSERT_GE(client, 0);
      if (client == 0) {
        NamedEvent waiter, setter;
        if (!waiter.Open(name) || !setter.Open(name)) ::_exit(1);
        setter.Reset();
        bool woke = false;
        std::thread wait([&] { woke = waiter.Wait(5s); });
        std::this_thread::sleep_for(20ms);
        setter.Set();
        wait.join();
        setter.Reset();
        ::_exit(woke ? 0 : 2);
      }
      platform::ProcessHandle process;
      ASSERT_TRUE(process.Open(client));
      const auto deadline = std::chrono::steady_clock::now() + 6s;
      while (!process.HasEnded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
      if (!process.HasEnded()) ::kill(client, SIGKILL);
      EXPECT_EQ(WaitChild(client), 0)
          << "round " << round << (mode == NamedEvent::ResetMode::kAuto ? " auto" : " manual");
    }
  }
}

TEST_F(NamedObjectsTest, OpenRefusesMissingBadlyNamedAndUnreadyObjects) {
  NamedMutex mutex;
  NamedEvent event;
  EXPECT_FALSE(mutex.Open(Name("missing")));
  EXPECT_FALSE(event.Open(Name("missing")));
  std::string path, error;
  EXPECT_FALSE(platform::SharedObjectPath("a/b", path, error));
  EXPECT_FALSE(platform::SharedObjectPath(std::string("a\0b", 3), path, error));
  EXPECT_FALSE(platform::SharedObjectPath(std::string(256, 'g'), path, error));
  EXPECT_FALSE(platform::SharedObjectPath("", path, error));
  EXPECT_FALSE(mutex.Create("a/b", error));
  EXPECT_FALSE(error.empty());
  std::string folder;
  ASSERT_TRUE(platform::ObjectFolder(folder, error)) << error;
  ASSERT_TRUE(platform::SharedObjectPath("g", path, error));
  EXPECT_EQ(path, folder + "/g");

  // An object of the right size whose creator has not set it up yet.
  const std::string raw = Name("raw");
  platform::SharedObject object;
  ASSERT_TRUE(object.Create(raw, 4096, error)) << error;
  EXPECT_FALSE(mutex.Open(raw));
  EXPECT_FALSE(event.Open(raw));
  // A mutex is not an event.
  const std::string small = Name("small");
  NamedMutex made;
  ASSERT_TRUE(made.Create(small, error));
  EXPECT_FALSE(event.Open(small));
}

TEST_F(NamedObjectsTest, ObjectsOfAnotherUserAreRefused) {
  const std::string name = Name("foreign");
  NamedMutex mutex;
  std::string error, path;
  ASSERT_TRUE(mutex.Create(name, error)) << error;
  ASSERT_TRUE(platform::SharedObjectPath(name, path, error));
  int fd = ::open(path.c_str(), O_RDWR);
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

// The folder check, with owners and modes that the test cannot make for
// real (another user's folder) as well as ones it can.
TEST(ObjectFolderTest, RefusesLinksOtherOwnersAndOpenFolders) {
  const uid_t me = ::geteuid();
  struct Case {
    const char* what;
    mode_t mode;
    uid_t owner;
    const char* message;  // empty: accepted
  } cases[] = {
      {"private folder", S_IFDIR | 0700, me, ""},
      {"link", S_IFLNK | 0777, me, "is a symbolic link"},
      {"plain file", S_IFREG | 0600, me, "is not a folder"},
      {"another user's", S_IFDIR | 0700, me + 1, "belongs to user "},
      {"open to the group", S_IFDIR | 0750, me, "is open to others (mode 0750)"},
      {"open to all, sticky", S_IFDIR | 01777, me, "is open to others (mode 1777)"},
  };
  for (const Case& c : cases) {
    struct stat info {};
    info.st_mode = c.mode;
    info.st_uid = c.owner;
    std::string error;
    const bool accepted = platform::CheckObjectFolder(info, me, "/x/zoetrians", error);
    EXPECT_EQ(accepted, c.message[0] == '\0') << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    if (c.owner != me) {
      EXPECT_NE(error.find("belongs to user " + std::to_string(c.owner)), std::string::npos) << error;
    }
  }
}

// The real folder under XDG_RUNTIME_DIR: made 0700 when missing, refused
// when it is a link or open to others; then nothing can be created in it.
TEST(ObjectFolderTest, IsMadePrivateAndCheckedBeforeEveryUse) {
  namespace fs = std::filesystem;
  const testsupport::TestFolder test("objectfolder");
  const fs::path& runtime = test.path();
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const fs::path folder = runtime / "zoetrians";

  std::string path, error;
  ASSERT_TRUE(platform::ObjectFolder(path, error)) << error;
  EXPECT_EQ(path, folder.string());
  struct stat info;
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  NamedMutex mutex;
  EXPECT_TRUE(mutex.Create("m", error)) << error;
  mutex.Close();

  ::chmod(folder.c_str(), 0755);
  error.clear();
  EXPECT_FALSE(mutex.Create("m", error));
  EXPECT_NE(error.find("is open to others (mode 0755)"), std::string::npos) << error;
  EXPECT_FALSE(mutex.Open("m"));  // an existing object in it is not opened either

  fs::remove_all(folder);
  fs::create_directories(runtime / "elsewhere");
  fs::create_directory_symlink(runtime / "elsewhere", folder);
  error.clear();
  EXPECT_FALSE(mutex.Create("m", error));
  EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(runtime / "elsewhere" / "m"));

  if (saved)
    ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

// Temporary objects that a creator killed while starting left behind: none
// stops a later creator, even one with the same process id, and a starting
// engine's clean-up removes those whose creator has gone.
TEST(ObjectFolderTest, LeftoverTemporaryObjectsNeverBlockAndAreCleanedUp) {
  namespace fs = std::filesystem;
  const testsupport::TestFolder test("leftovers");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", test.Path().c_str(), 1);
  std::string folder, error;
  ASSERT_TRUE(platform::ObjectFolder(folder, error)) << error;

  // A process that has ended: its id is free.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string me = std::to_string(::getpid());
  auto plant = [&](const std::string& name, bool old) {
    const std::string path = folder + "/" + name;
    test.Write(fs::path(path).lexically_relative(test.path()).string(), "left");
    if (old) {
      const timespec times[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
      ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
  };
  // The names an earlier creator of this very id would have used first.
  for (int n = 0; n < 4; ++n) plant(".new." + me + "." + std::to_string(n), false);
  plant(".new." + std::to_string(gone) + ".0", false);
  plant(".new." + me + ".old", true);
  plant(".new." + me + ".heldold", true);
  const int held = ::open((folder + "/.new." + me + ".heldold").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a creator still at work

  NamedMutex mutex;
  EXPECT_TRUE(mutex.Create("leftover_mutex", error)) << error;
  mutex.Close();
  platform::RemoveSharedObject("leftover_mutex");

  platform::RemoveLeftoverObjects();
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{".new." + me + ".0", ".new." + me + ".1", ".new." + me + ".2",
                                         ".new." + me + ".3", ".new." + me + ".heldold"}));
  ::close(held);

  if (saved)
    ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

// The creator's lock says whether anybody serves an object: it holds while
// the creator lives and goes with it, however it ends.
TEST_F(NamedObjectsTest, CreatorsLockEndsWithTheCreator) {
  const std::string name = Name("locked");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    platform::SharedObject object;
    std::string error;
    if (!object.Prepare(name, 64, 42, error) || !object.LockExclusive() || !object.Publish(error)) ::_exit(1);
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  platform::SharedObject client;
  ASSERT_TRUE(client.OpenDescriptor(name, 64));
  ASSERT_TRUE(client.Map());
  EXPECT_EQ(client.instance(), 42u);
  EXPECT_EQ(client.size(), 64u);
  EXPECT_TRUE(client.IsLockedElsewhere());
  EXPECT_TRUE(client.IsLockedElsewhere());  // looking does not take it
  EXPECT_FALSE(client.LockExclusive());
  ::kill(child, SIGKILL);
  WaitChild(child);
  EXPECT_FALSE(client.IsLockedElsewhere());
  EXPECT_TRUE(client.StillNamed());
}

// A new creator replaces an object in one step: a client of the old one
// can tell (StillNamed), a new client gets the new one with its id.
TEST_F(NamedObjectsTest, ReplacedObjectIsToldApartByNameAndInstance) {
  const std::string name = Name("replaced");
  platform::SharedObject first, second, client;
  std::string error;
  ASSERT_TRUE(first.Create(name, 32, error, 1)) << error;
  ASSERT_TRUE(client.Open(name, 32));
  EXPECT_EQ(client.instance(), 1u);
  EXPECT_TRUE(client.StillNamed());
  ASSERT_TRUE(second.Prepare(name, 32, 2, error)) << error;
  EXPECT_TRUE(client.StillNamed());  // prepared, not yet named
  ASSERT_TRUE(second.Publish(error)) << error;
  EXPECT_FALSE(client.StillNamed());
  platform::SharedObject fresh;
  ASSERT_TRUE(fresh.Open(name, 32));
  EXPECT_EQ(fresh.instance(), 2u);
  platform::RemoveSharedObject(name);
  EXPECT_FALSE(fresh.StillNamed());
}

// The mark beside the signal: left by Set, kept when a wait takes the
// signal, cleared by Reset and by a Withdraw that takes the signal back.
TEST_F(NamedObjectsTest, EventMarkTellsATakenSignalFromNone) {
  NamedEvent event, other;
  std::string error;
  ASSERT_TRUE(event.Create(Name("mark"), NamedEvent::ResetMode::kAuto, error, 7)) << error;
  ASSERT_TRUE(other.Open(names.back()));
  EXPECT_EQ(other.instance(), 7u);
  EXPECT_FALSE(other.SetSinceReset());
  EXPECT_FALSE(other.Withdraw());
  event.Set();
  EXPECT_TRUE(other.SetSinceReset());
  EXPECT_TRUE(event.Wait(0ms));  // taken
  EXPECT_TRUE(other.SetSinceReset());
  EXPECT_FALSE(other.Withdraw());  // nothing left to take back
  EXPECT_TRUE(other.SetSinceReset());
  other.Reset();
  EXPECT_FALSE(event.SetSinceReset());
  event.Set();
  EXPECT_TRUE(other.Withdraw());
  EXPECT_FALSE(event.SetSinceReset());
  EXPECT_FALSE(event.Wait(1ms));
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
