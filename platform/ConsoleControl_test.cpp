#include "platform/ConsoleControl.h"

#include <gtest/gtest.h>
#include <signal.h>
#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ProgramFolder.h"
#include "testsupport/ChildProcess.h"
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <string>
#include <thread>

namespace {

#ifdef _WIN32
// Windows cannot fork: the test program is started again as the child, with
// this variable saying whether its handler handles the event.
constexpr char kChildVariable[] = "ZOETRIANS_CONTROL_CHILD";

// The child: registers a handler (answering as the variable says) that
// reports each event on standard output, says "ready", then idles until
// the event's default handling ends it.
[[maybe_unused]] const bool playedChild = [] {
  const char* role = std::getenv(kChildVariable);
  if (role == nullptr || *role == '\0') return false;
  const bool handled = std::string(role) == "handled";
  const DWORD mainThread = ::GetCurrentThreadId();
  platform::SetConsoleControlHandler([=](int received) {
    std::printf("handler %d%s", received,
                ::GetCurrentThreadId() != mainThread ? " on its own thread;" : " on the main thread;");
    std::fflush(stdout);
    return handled;
  });
  std::printf("ready;");
  std::fflush(stdout);
  for (;;) ::Sleep(1000);
}();

// The event Windows delivers for a signal's console event.
int EventOf(int signal) {
  switch (signal) {
    case SIGINT: return CTRL_C_EVENT;
    case SIGQUIT: return CTRL_BREAK_EVENT;
    case SIGHUP: return CTRL_CLOSE_EVENT;
    default: return CTRL_SHUTDOWN_EVENT;
  }
}

// As below, through testsupport::ChildProcess::SendControlEvent; `ended`
// tells whether the child ended by itself (else it was killed after 100 ms).
std::string SendControlEvent(int signal, bool handled, bool& ended) {
  testsupport::ChildProcess child;
  std::string error;
  if (!child.Start(platform::ProgramFolder() + "\\platform_test.exe", {},
                   {std::string(kChildVariable) + "=" + (handled ? "handled" : "unhandled")}, error))
    return error;
  if (!child.ReadUntil("ready;", std::chrono::seconds(30))) return child.output();
  if (!child.SendControlEvent(signal)) return "not sent";
  child.ReadUntil(";", std::chrono::seconds(30), 6);
  ended = child.Wait(std::chrono::milliseconds(handled ? 100 : 30000)).ended;
  child.ReadToEnd(std::chrono::seconds(30));
  return child.output();
}

TEST(ConsoleControlTest, UnhandledEventRunsTheHandlerThenEndsTheProcess) {
  for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    bool ended = false;
    EXPECT_EQ(SendControlEvent(signal, false, ended),
              "ready;handler " + std::to_string(EventOf(signal)) + " on its own thread;")
        << signal;
    EXPECT_TRUE(ended) << signal;
  }
}

TEST(ConsoleControlTest, HandledEventLetsTheProcessGoOn) {
  bool ended = true;
  EXPECT_EQ(SendControlEvent(SIGINT, true, ended), "ready;handler 0 on its own thread;");
  EXPECT_FALSE(ended);  // still running until the test killed it
}
#else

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

#endif

}  // namespace
