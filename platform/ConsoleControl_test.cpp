#include "platform/ConsoleControl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Runs a child that registers a handler (answering `handled`) which reports
// each event on a pipe, says "ready", then idles. Sends it `signal` and
// returns what the handler reported; `status` gets the child's wait status
// (the child is killed with SIGKILL if it is still alive after 100 ms).
std::string SendControlEvent(int signal, bool handled, int& status) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const rlimit noCore{0, 0};  // SIGQUIT's default action would leave a core file
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int out = pipeFds[1];
    const pid_t mainThread = ::gettid();
    platform::SetConsoleControlHandler([=](int received) {
      const std::string note = "handler " + std::to_string(received) +
                               (::gettid() != mainThread ? " on its own thread;" : " on the main thread;");
      if (::write(out, note.data(), note.size()) < 0) ::_exit(5);
      return handled;
    });
    if (::write(out, "ready;", 6) != 6) ::_exit(4);
    for (;;) ::pause();
  }
  ::close(pipeFds[1]);
  std::string seen;
  char buffer[256];
  // Wait for "ready;" before sending.
  while (seen.find("ready;") == std::string::npos) {
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  ::kill(child, signal);
  if (handled) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(child, SIGKILL);
  }
  ::waitpid(child, &status, 0);
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    seen.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  return seen;
}

TEST(ConsoleControlTest, UnhandledEventRunsTheHandlerThenEndsTheProcessByTheSignal) {
  for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    int status = 0;
    const std::string seen = SendControlEvent(signal, false, status);
    EXPECT_EQ(seen, "ready;handler " + std::to_string(signal) + " on its own thread;") << signal;
    ASSERT_TRUE(WIFSIGNALED(status)) << signal;
    // The break key ends the process as Ctrl-C does, leaving no core file.
    EXPECT_EQ(WTERMSIG(status), signal == SIGQUIT ? SIGINT : signal);
    EXPECT_FALSE(WCOREDUMP(status)) << signal;
  }
}

TEST(ConsoleControlTest, HandledEventLetsTheProcessGoOn) {
  int status = 0;
  const std::string seen = SendControlEvent(SIGTERM, true, status);
  EXPECT_EQ(seen, "ready;handler " + std::to_string(SIGTERM) + " on its own thread;");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);  // still alive until the test killed it
}

}  // namespace
