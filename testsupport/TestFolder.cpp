#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace testsupport {

namespace {

std::string UniqueName(const std::string& label) {
  static std::atomic<unsigned> made{0};
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name =
      "zoetrians_" + label + "_" + std::to_string(::getpid()) + "_" + std::to_string(made++) + "_" +
      (test != nullptr ? std::string(test->test_suite_name()) + "_" + test->name() : std::string("none"));
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised tests are named "Suite/Test/0"
  return name;
}

// The folders alive in this program, each with the process that made it. A
// process that ends through exit() skips the destructors: a death test's
// child, which runs the test's fixture again, does. The folders it made are
// removed on its way out; those it inherited by fork belong to its parent,
// still running, and stay.
struct LiveFolders {
  std::mutex mutex;
  std::map<std::filesystem::path, pid_t> owners;

  static LiveFolders& Get() {
    static LiveFolders* live = [] {
      static LiveFolders folders;
      std::atexit([] {
        LiveFolders& f = folders;
        // A child forked while another thread held the lock would wait for ever.
        const std::unique_lock<std::mutex> lock(f.mutex, std::try_to_lock);
        if (!lock.owns_lock()) return;
        std::error_code ignored;
        for (const auto& [path, owner] : f.owners)
          if (owner == ::getpid()) std::filesystem::remove_all(path, ignored);
      });
      return &folders;
    }();
    return *live;
  }
};

}  // namespace

TestFolder::TestFolder(const std::string& label, bool create)
    : root_(std::filesystem::temp_directory_path() / UniqueName(label)) {
  std::filesystem::remove_all(root_);
  if (create) std::filesystem::create_directories(root_);
  LiveFolders& live = LiveFolders::Get();
  const std::lock_guard<std::mutex> lock(live.mutex);
  live.owners[root_] = ::getpid();
}

TestFolder::~TestFolder() {
  {
    LiveFolders& live = LiveFolders::Get();
    const std::lock_guard<std::mutex> lock(live.mutex);
    live.owners.erase(root_);
  }
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TestFolder::Write(const std::string& relative, std::string_view bytes) const {
  const std::filesystem::path file = root_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

std::string TestFolder::Read(const std::string& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TestFolder::MakeFolder(const std::string& relative) const {
  std::filesystem::create_directories(root_ / relative);
  return (root_ / relative).string();
}

std::set<std::string> TestFolder::Contents() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
    names.insert(std::filesystem::relative(entry.path(), root_).generic_string());
  return names;
}

}  // namespace testsupport
