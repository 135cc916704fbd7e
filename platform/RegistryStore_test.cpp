/*
 * Tests the POSIX registry store against real files. SetUp points ZOETRIANS_REGISTRY at a scratch
 * folder, and TearDown removes both the folder and the variable, so RegistryFolder, which is read
 * afresh on every call, lands there. kSampleUser is a CRLF hive that mixes strings, a dword, a hex
 * value over two lines, malformed lines, a default value and a hex value cut off behind its
 * backslash; the read and write tests check parsing and in-place editing against it. Other tests
 * fork writers to try the lock and the file replacement, check the 16 MiB limit and check the
 * folder fallback.
 */
#include "platform/RegistryStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include "testsupport/TestFolder.h"

namespace fs = std::filesystem;
using platform::Hive;

namespace {

constexpr char kEngineKey[] = "Software\\Vantrel Technology\\Zoetrians Engine";

// Points ZOETRIANS_REGISTRY at a fresh folder of the test's own.
class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.path();
    ::setenv("ZOETRIANS_REGISTRY", folder.c_str(), 1);
  }
  void TearDown() override {
    // ZOETRIANS_REGISTRY is unset again so that no later test inherits the scratch path.
    fs::remove_all(folder);
    ::unsetenv("ZOETRIANS_REGISTRY");
  }
  void WriteFile(const std::string& name, const std::string& content) {
    // create_directories does nothing when the folder is already there and makes it when it is
    // not.
    fs::create_directories(folder);
    // Binary mode keeps the CRLF line ends byte for byte.
    std::ofstream(folder / name, std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  testsupport::TestFolder scratch{"registry_test", false};
  fs::path folder;
};

// Each parse rule has a line here. "Broken=\"x\" reads as the quoted name Broken= followed by x
// instead of '=', so it is kept as an unparsed line. "this line is not a value" has no quoted
// name. The Cut value ends in a backslash, but the next line starts with '[' and so opens a fresh
// key instead of being taken as its continuation.
const char kSampleUser[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vantrel Technology\\Zoetrians Engine]\r\n"
    "\"Default Game\"=\"Sample \\\"World\\\" C:\\\\x\"\r\n"
    "\"Count\"=dword:0000000a\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "  03,04\r\n"
    "this line is not a value\r\n"
    "\"Broken=\"x\"\r\n"
    "@=\"the default\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
    "\"Default Game\"=\"not this one\"\r\n"
    "\"Cut\"=hex:05,\\\r\n"  // its continuation is missing
    "[HKEY_CURRENT_USER\\Software\\After A Cut Value]\r\n"
    "\"Found\"=\"yes\"\r\n";

TEST_F(RegistryStoreTest, ReadsStringValuesOnlyIgnoringCase) {
  WriteFile("user.reg", kSampleUser);
  std::string value = "untouched";
  // Escapes in the file are undone: each backslash before a quote gives a quote, and each double
  // backslash gives one backslash.
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "Default Game", value));
  EXPECT_EQ(value, "Sample \"World\" C:\\x");
  ASSERT_TRUE(platform::ReadRegistryString(
      Hive::kCurrentUser, "SOFTWARE\\vantrel technology\\ZOETRIANS ENGINE", "default game", value));
  EXPECT_EQ(value, "Sample \"World\" C:\\x");
  // An empty value name finds the @= default line.
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "", value));
  EXPECT_EQ(value, "the default");
  // Found is reachable only because the key line after the cut-off hex value starts afresh.
  ASSERT_TRUE(
      platform::ReadRegistryString(Hive::kCurrentUser, "Software\\After A Cut Value", "Found", value));
  EXPECT_EQ(value, "yes");

  // Reset so the loop can check that every failed read leaves `value` as it was.
  value = "untouched";
  struct Missing {
    Hive hive;
    const char* key;
    const char* name;
  } missing[] = {
      {Hive::kCurrentUser, kEngineKey, "Count"},                  // dword: not a string
      {Hive::kCurrentUser, kEngineKey, "Blob"},                   // hex over two lines
      {Hive::kCurrentUser, kEngineKey, "Broken"},                 // malformed line
      {Hive::kCurrentUser, kEngineKey, "Nothing"},                // no such value
      {Hive::kCurrentUser, "Software\\Vantrel", "Default Game"},  // no such key
      {Hive::kLocalMachine, kEngineKey, "Default Game"},          // no such file
  };
  for (const Missing& m : missing) {
    EXPECT_FALSE(platform::ReadRegistryString(m.hive, m.key, m.name, value)) << m.name;
    EXPECT_EQ(value, "untouched");
  }
}

TEST_F(RegistryStoreTest, WriteChangesOneValueAndKeepsEveryOtherLine) {
  WriteFile("user.reg", kSampleUser);
  std::string error;
  // Replacing a value of another type drops its continuation line too.
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "blob", "now text", error))
      << error;
  // The key has no line named New, so it goes after the key's last parsed line (@=), ahead of the
  // blank line; its backslash and quote are stored escaped.
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "New", "a\\b\"c", error));
  // There is no Software\Third section, so a blank line, the key line and the value are appended
  // at the end; the empty string is stored as "".
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, "Software\\Third", "X", "", error));
  // Found is replaced in place, inside the section that follows the cut-off value.
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, "Software\\After A Cut Value", "Found",
                                            "again", error));
  // The replaced value takes the case of the name written ("blob"). Every line ends in \r\n, as
  // the file's first line does. Cut's unfinished hex line stays, because only the continuations of
  // a replaced value are dropped.
  EXPECT_EQ(ReadFile("user.reg"),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Vantrel Technology\\Zoetrians Engine]\r\n"
            "\"Default Game\"=\"Sample \\\"World\\\" C:\\\\x\"\r\n"
            "\"Count\"=dword:0000000a\r\n"
            "\"blob\"=\"now text\"\r\n"
            "this line is not a value\r\n"
            "\"Broken=\"x\"\r\n"
            "@=\"the default\"\r\n"
            "\"New\"=\"a\\\\b\\\"c\"\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
            "\"Default Game\"=\"not this one\"\r\n"
            "\"Cut\"=hex:05,\\\r\n"
            "[HKEY_CURRENT_USER\\Software\\After A Cut Value]\r\n"
            "\"Found\"=\"again\"\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Third]\r\n"
            "\"X\"=\"\"\r\n");
  std::string value;
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "New", value));
  EXPECT_EQ(value, "a\\b\"c");
}

TEST_F(RegistryStoreTest, WriteCreatesFolderAndFileAndRefusesUnstorableText) {
  std::string error;
  // Neither folder nor file exists, so the header, a blank line, the key and the value are written
  // with plain \n ends, since there is no first line to take a \r from.
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kLocalMachine, "Software\\Vantrel Technology\\G",
                                            "Main Directory", "/games/g/", error))
      << error;
  EXPECT_EQ(ReadFile("machine.reg"),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Vantrel Technology\\G]\n"
            "\"Main Directory\"=\"/games/g/\"\n");
  // Refused before any file is touched, with the value name in the error.
  EXPECT_FALSE(platform::WriteRegistryString(Hive::kLocalMachine, "Software\\Vantrel Technology\\G",
                                             "Main Directory", "two\nlines", error));
  EXPECT_NE(error.find("Main Directory"), std::string::npos);
  // A ']' in the key path is refused too; the read below shows the stored value unchanged.
  EXPECT_FALSE(platform::WriteRegistryString(Hive::kLocalMachine, "Software\\A]B", "x", "y", error));
  std::string value;
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kLocalMachine, "Software\\Vantrel Technology\\G",
                                           "Main Directory", value));
  EXPECT_EQ(value, "/games/g/");
}

TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  // Every write rereads the file under the lock, so both children's 40 names must survive.
  constexpr int kPerWriter = 40;
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    // Each child writes its own names (A0 to A39 or B0 to B39) and leaves by _exit, with status 1
    // on the first failed write, so no test machinery runs again in the child.
    children[w] = ::fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      std::string error;
      for (int i = 0; i < kPerWriter; ++i) {
        const std::string name = std::string(1, static_cast<char>('A' + w)) + std::to_string(i);
        if (!platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, name, name + "!", error))
          ::_exit(1);
      }
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // All 80 names are read back; a write lost to a race would leave one missing.
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kPerWriter; ++i) {
      const std::string name = std::string(1, static_cast<char>('A' + w)) + std::to_string(i);
      std::string value;
      ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, name, value)) << name;
      EXPECT_EQ(value, name + "!");
    }
  }
}

TEST_F(RegistryStoreTest, ValueNamesOfTheSameLengthStayApart) {
  std::string error, value;
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "Alpha", "a", error));
  // Omega has the same length as Alpha, so a match on length alone would overwrite Alpha.
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "Omega", "o", error));
  // "@" names the default value, which is read back below under the empty name.
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "@", "d", error));
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "alpha", value));
  EXPECT_EQ(value, "a");
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "OMEGA", value));
  EXPECT_EQ(value, "o");
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "", value));
  EXPECT_EQ(value, "d");
  // Gamma, also five letters long, was never written.
  EXPECT_FALSE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "Gamma", value));
}

TEST_F(RegistryStoreTest, WritersKilledMidWriteLeaveNoFilesBehind) {
  // Writers killed at varying moments, some inside a write; whatever they
  // left, the next write completes and the folder holds the hive, its lock
  // file and nothing else.
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string error;
      // The child never leaves this loop and ends only by the parent's SIGKILL; each value of over
      // 2000 bytes makes a write last longer, so kills land at varied points.
      for (int i = 0;; ++i)
        platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "Counter",
                                      std::string(2000, 'x') + std::to_string(i), error);
    }
    ::usleep(static_cast<useconds_t>(500 + 250 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  // The flock goes with a killed writer's descriptor, so this write must still get the lock and
  // finish.
  std::string error, value;
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "After", "yes", error)) << error;
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "After", value));
  EXPECT_EQ(value, "yes");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  // Only the hive and its lock file may remain, because the next write removes any replacement
  // files that killed writers left behind.
  EXPECT_EQ(names, (std::set<std::string>{"user.reg", "user.reg.lock"}));
}

TEST_F(RegistryStoreTest, AWriteFollowsNoLinkPlantedAtATemporaryName) {
  // The name a writer once used for its temporary file, linked by someone
  // else to a file of ours (the same uid stands in for the other owner).
  WriteFile("user.reg", kSampleUser);
  WriteFile("private", "mine");
  // A link at a name beside the hive; the write must neither write through it nor change the file
  // it points to.
  fs::create_symlink(folder / "private", folder / "user.reg.tmp");
  std::string error, value;
  ASSERT_TRUE(platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "Default Game", "G", error)) << error;
  EXPECT_EQ(ReadFile("private"), "mine");
  ASSERT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "Default Game", value));
  EXPECT_EQ(value, "G");
}

TEST_F(RegistryStoreTest, AHiveOverSixteenMebibytesIsRefusedAndKept) {
  // A real hive padded to 16 MiB and one byte: neither read nor rewritten,
  // so nothing in it is lost.
  WriteFile("user.reg", kSampleUser);
  // resize_file pads with zero bytes to 16 MiB plus one byte, one byte over the limit.
  fs::resize_file(folder / "user.reg", (std::size_t{16} << 20) + 1);
  const std::string before = ReadFile("user.reg");
  std::string error, value;
  // A reader says why on standard error, once for the file.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "Default Game", value));
  EXPECT_FALSE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "Other", value));
  // Two reads of the same file give a single line, because the store reports each refused path
  // once per process.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zoetrians registry: " + (folder / "user.reg").string() + " is larger than 16 MiB; it is left as it is\n");
  // A writer gets the same text in its error instead of on standard error.
  EXPECT_FALSE(platform::WriteRegistryString(Hive::kCurrentUser, kEngineKey, "Other", "x", error));
  EXPECT_EQ(error, (folder / "user.reg").string() + " is larger than 16 MiB; it is left as it is");
  // The file is unchanged byte for byte: it was neither read nor rewritten.
  EXPECT_EQ(ReadFile("user.reg"), before);
  // Exactly 16 MiB is within the limit; the real lines at the start still parse, and the zero
  // padding is one unparsed line.
  fs::resize_file(folder / "user.reg", std::size_t{16} << 20);  // at the limit it is read
  EXPECT_TRUE(platform::ReadRegistryString(Hive::kCurrentUser, kEngineKey, "Default Game", value));
}

TEST_F(RegistryStoreTest, FolderFallsBackToConfigHome) {
  ::unsetenv("ZOETRIANS_REGISTRY");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied, since a later setenv may reuse the storage that getenv pointed to.
  const std::string saved = oldConfig ? oldConfig : "";
  ::setenv("XDG_CONFIG_HOME", "/some/config", 1);
  // With ZOETRIANS_REGISTRY unset and XDG_CONFIG_HOME set, the folder is zoetrians under it,
  // whatever HOME holds.
  EXPECT_EQ(platform::RegistryFolder(), "/some/config/zoetrians");
  EXPECT_EQ(platform::HiveFile(Hive::kLocalMachine), "/some/config/zoetrians/machine.reg");
  // Puts XDG_CONFIG_HOME back as it was found, or unsets it if it was unset.
  if (oldConfig)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
