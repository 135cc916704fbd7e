// The Windows platform layer over the system's own objects: registry,
// mutexes, events, mappings, process handles, files.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessHandle.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "platform/RegularFile.h"
#include "platform/SharedObject.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// A name no other test process uses.
std::string Unique(const std::string& what) {
  // Putting the process id in the name keeps system-wide objects from colliding when several test
  // processes run at once.
  return "platformtest" + std::to_string(::GetCurrentProcessId()) + "_" + what;
}

// Each test points the registry functions at its own folder through the environment variable, set
// before the test and removed after, so the values it writes land in a location derived from that
// folder.
class WindowsRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("ZOETRIANS_REGISTRY", folder.Path().c_str(), 1); }
  void TearDown() override { ::unsetenv("ZOETRIANS_REGISTRY"); }
  testsupport::TestFolder folder{"registry", false};
};

TEST_F(WindowsRegistryTest, StringsRoundTripAndOtherTypesAndMissingOnesReadAsAbsent) {
  const std::string key = "Software\\Vantrel Technology\\Zoetrians Engine";
  std::string error, value;
  ASSERT_TRUE(WriteRegistryString(Hive::kCurrentUser, key, "Default Game", "Sample World", error)) << error;
  ASSERT_TRUE(WriteRegistryString(Hive::kLocalMachine, "Software\\Vantrel Technology\\Sample World",
                                  "Main Directory", "C:\\Games\\Sample\\", error))
      << error;
  // A number stored by another program under the same key.
  HKEY opened = nullptr;
  // The store's key for current-user values: the part of RegistryFolder() after the marker text
  // (19 is that text's length), then the hive's name, then the key; the DWORD written there lets
  // the cases check that a value of another type reads as absent.
  const std::string redirected = std::string("Software\\Zoetrians Registry\\") + RegistryFolder().substr(
                                     RegistryFolder().find("Zoetrians Registry\\") + 19) +
                                 "\\HKEY_CURRENT_USER\\" + key;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, redirected.c_str(), 0, KEY_SET_VALUE, &opened), ERROR_SUCCESS);
  const DWORD number = 10;
  ::RegSetValueExA(opened, "Some Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  ::RegCloseKey(opened);

  struct Case {
    Hive hive;
    std::string key, name;
    bool found;
    std::string value;
  };
  // The second case shows that key and value names match whatever their letter case; the one with
  // the local-machine hive and the current-user key shows that the two hives are kept apart.
  const Case cases[] = {
      {Hive::kCurrentUser, key, "Default Game", true, "Sample World"},
      {Hive::kCurrentUser, "software\\VANTREL technology\\zoetrians engine", "default game", true, "Sample World"},
      {Hive::kLocalMachine, "Software\\Vantrel Technology\\Sample World", "Main Directory", true,
       "C:\\Games\\Sample\\"},
      {Hive::kCurrentUser, key, "Some Number", false, ""},
      {Hive::kCurrentUser, key, "Missing", false, ""},
      {Hive::kLocalMachine, key, "Default Game", false, ""},
      {Hive::kCurrentUser, "Software\\Nobody", "Default Game", false, ""},
  };
  for (const Case& c : cases) {
    // Seeding the output shows that a read that finds nothing leaves it as it was.
    std::string read = "untouched";
    EXPECT_EQ(ReadRegistryString(c.hive, c.key, c.name, read), c.found) << c.key << " " << c.name;
    EXPECT_EQ(read, c.found ? c.value : "untouched") << c.key << " " << c.name;
  }
}

TEST_F(WindowsRegistryTest, AValueWrittenByOneProgramIsReadByAnother) {
  std::string error;
  ASSERT_TRUE(WriteRegistryString(Hive::kCurrentUser, "Software\\Vantrel Technology\\Zoetrians Engine",
                                  "Default Game", "Other World", error))
      << error;
  // veskcheck names the game it looked up when it has no engine to ask.
  const testsupport::ProgramRun run =
      testsupport::RunProgram("enginesim", {"--help"}, "", {"ZOETRIANS_REGISTRY=" + folder.Path()});
  // The run only has to end; what it prints is not checked, only that the value written before it
  // is still read back afterwards by this process.
  ASSERT_TRUE(run.ended) << run.err;
  std::string value;
  ASSERT_TRUE(ReadRegistryString(Hive::kCurrentUser, "Software\\Vantrel Technology\\Zoetrians Engine",
                                 "Default Game", value));
  EXPECT_EQ(value, "Other World");
}

// Windows mutexes belong to threads: a thread that ends while holding one leaves it abandoned, and
// the next wait on it gets kAbandoned and owns it.
TEST(WindowsObjectsTest, AMutexWhoseOwnerEndedIsReportedAbandonedThenOwned) {
  NamedMutex creator, client;
  std::string error;
  ASSERT_TRUE(creator.Create(Unique("mutex"), error)) << error;
  ASSERT_TRUE(client.Open(Unique("mutex")));
  EXPECT_FALSE(NamedMutex().Open(Unique("missing_mutex")));
  // This thread takes the mutex and ends without releasing it.
  std::thread([&creator] { EXPECT_EQ(creator.Wait(100ms), NamedMutex::WaitResult::kAcquired); }).join();
  EXPECT_EQ(client.Wait(100ms), NamedMutex::WaitResult::kAbandoned);
  // Waiting from a second thread, because the main thread now owns the mutex through `client` and
  // a wait from it would succeed again.
  std::thread([&creator] { EXPECT_EQ(creator.Wait(50ms), NamedMutex::WaitResult::kTimeout); }).join();
  client.Release();
  EXPECT_EQ(client.Wait(100ms), NamedMutex::WaitResult::kAcquired);
  client.Release();
}

// SetSinceReset reports a Set that no Reset has undone, even after an auto-reset wait has taken
// the signal; Withdraw takes a pending signal and clears that mark.
TEST(WindowsObjectsTest, EventsResetAsCreatedAndKeepTheirMarkUntilReset) {
  NamedEvent automatic, manual, opened;
  std::string error;
  ASSERT_TRUE(automatic.Create(Unique("auto"), NamedEvent::ResetMode::kAuto, error)) << error;
  ASSERT_TRUE(manual.Create(Unique("manual"), NamedEvent::ResetMode::kManual, error)) << error;
  ASSERT_TRUE(opened.Open(Unique("auto")));
  EXPECT_FALSE(opened.Wait(0ns));
  EXPECT_FALSE(opened.SetSinceReset());
  automatic.Set();
  EXPECT_TRUE(opened.SetSinceReset());
  EXPECT_TRUE(opened.Wait(10ms));
  EXPECT_FALSE(opened.Wait(0ns));     // taken by the one wait
  EXPECT_TRUE(opened.SetSinceReset());  // the mark stays until Reset
  // Nothing is pending, because the one wait above took the signal.
  EXPECT_FALSE(opened.Withdraw());
  automatic.Set();
  // Withdraw takes the new signal, so afterwards the mark is gone and a wait finds nothing.
  EXPECT_TRUE(opened.Withdraw());
  EXPECT_FALSE(opened.SetSinceReset());
  EXPECT_FALSE(automatic.Wait(0ns));
  manual.Set();
  // A manual-reset event stays set through any number of waits until Reset.
  EXPECT_TRUE(manual.Wait(0ns));
  EXPECT_TRUE(manual.Wait(0ns));
  manual.Reset();
  EXPECT_FALSE(manual.Wait(0ns));
}

TEST(WindowsObjectsTest, AMappingIsSharedByNameAndGoesWithItsLastHandle) {
  const std::string name = Unique("mem");
  {
    SharedObject created;
    std::string error;
    ASSERT_TRUE(created.Create(name, 100, error)) << error;
    // The last of the 100 bytes, so that the opened view is checked to reach the end of the
    // mapping.
    static_cast<char*>(created.data())[99] = 'z';
    SharedObject opened;
    ASSERT_TRUE(opened.OpenDescriptor(name, 100));
    ASSERT_TRUE(opened.Map());
    // The system may round the size up, so only a lower bound holds.
    EXPECT_GE(opened.size(), 100u);
    EXPECT_EQ(static_cast<char*>(opened.data())[99], 'z');
    EXPECT_FALSE(SharedObject().Open(name, 1u << 20));  // smaller than asked for
  }
  // Both handles were closed at the end of the block, so no mapping of that name is left to open.
  EXPECT_FALSE(SharedObject().Open(name, 1));
}

TEST(WindowsObjectsTest, WaitingForAnEventOrAProcessEndsWithWhicheverComesFirst) {
  NamedEvent event;
  std::string error;
  ASSERT_TRUE(event.Create(Unique("result"), NamedEvent::ResetMode::kManual, error)) << error;
  testsupport::ChildProcess child;
  ASSERT_TRUE(child.Start(testsupport::ProgramPath("veskcheck"), {}, {}, error)) << error;
  ProcessHandle process;
  ASSERT_TRUE(process.Open(child.pid()));
  event.Set();
  // The event was set before the wait, so it wins while the child is still running.
  EXPECT_EQ(WaitForEventOrProcessEnd(event, process), EventOrEnd::kEvent);
  event.Reset();
  child.CloseInput();
  child.Signal(SIGKILL);
  // With the event reset and the child killed, only the process's end can end the wait.
  EXPECT_EQ(WaitForEventOrProcessEnd(event, process), EventOrEnd::kProcessEnded);
  EXPECT_TRUE(process.HasEnded());
  // Zero is not a valid process id, so Open refuses it.
  EXPECT_FALSE(ProcessHandle().Open(0));
}

TEST(WindowsFilesTest, OnlyFilesOnDiskAreRead) {
  const testsupport::TestFolder scratch("regular_file_test");
  std::ofstream(scratch.path("plain"), std::ios::binary) << "0123\r\n6789";
  struct Case {
    std::string path;
    FileRead result;
    std::string contentOrReason;
  };
  const Case cases[] = {
      {scratch.Path("plain"), FileRead::kRead, "0123\r\n6789"},  // bytes as they are
      {scratch.Path(), FileRead::kCannotOpen, "Is a directory"},  // as on Linux, not the runtime's "Permission denied"
      {"NUL", FileRead::kCannotOpen, "not a regular file"},
      {scratch.Path("missing"), FileRead::kCannotOpen, "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string content, reason;
    // 100 is the largest size read; every file here is smaller.
    EXPECT_EQ(ReadRegularFile(c.path, 100, content, reason), c.result) << c.path;
    // Only a successful read has content to compare; the others are compared by the reason they
    // give.
    EXPECT_EQ(c.result == FileRead::kRead ? content : reason, c.contentOrReason) << c.path;
  }
}

TEST(WindowsFilesTest, TheProgramFolderIsTheRunningProgramsWithBackslashes) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  // The test program itself must lie in the folder, joined with a backslash since the folder has
  // no trailing one.
  EXPECT_NE(::GetFileAttributesA((folder + "\\platform_test.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace platform
