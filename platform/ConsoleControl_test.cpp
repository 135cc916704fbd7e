#include "platform/ConsoleControl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::AddConsoleControlHandler;
using platform::ConsoleEvent;

char EventLetter(ConsoleEvent event) {
  switch (event) {
    case ConsoleEvent::kInterrupt: return 'I';
    case ConsoleEvent::kBreak: return 'B';
    case ConsoleEvent::kClose: return 'C';
    case ConsoleEvent::kShutdown: return 'S';
  }
  return '?';
}

// A child process that registers handlers, reports each call on a pipe and
// waits for signals. The parent reads what the handlers saw and how the
// child ended.
class ControlChild {
 public:
  // `handled` tells, per handler in order of registration, how many events
  // it deals with before it passes events on. Each handler writes its
  // index and the event's letter.
  explicit ControlChild(std::vector<int> handled) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      const rlimit noCore = {0, 0};  // SIGQUIT would leave a core file
      setrlimit(RLIMIT_CORE, &noCore);
      close(fds[0]);
      const int out = fds[1];
      for (size_t i = 0; i < handled.size(); ++i) {
        auto budget = std::make_shared<int>(handled[i]);
        AddConsoleControlHandler([out, i, budget](ConsoleEvent event) {
          const char report[2] = {static_cast<char>('0' + i), EventLetter(event)};
          (void)!write(out, report, 2);
          if (*budget == 0) return false;
          --*budget;
          return true;
        });
      }
      (void)!write(out, "R", 1);
      for (;;) pause();
    }
    close(fds[1]);
    in_ = fds[0];
    EXPECT_EQ(Read(1), "R");
  }
  ~ControlChild() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(in_);
  }

  void Send(int signal) { kill(pid_, signal); }

  // Reads exactly `count` bytes, or what comes before the child's end.
  std::string Read(size_t count) {
    std::string text;
    char c;
    while (text.size() < count && read(in_, &c, 1) == 1) text += c;
    return text;
  }

  // Waits for the child's end and returns the signal that ended it, or 0.
  int EndingSignal() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
};

TEST(ConsoleControlTest, EachSignalReachesTheHandlerAndThenEndsTheProcessByThatSignal) {
  const struct {
    int signal;
    char letter;
  } cases[] = {{SIGINT, 'I'}, {SIGQUIT, 'B'}, {SIGHUP, 'C'}, {SIGTERM, 'S'}};
  for (const auto& c : cases) {
    ControlChild child({0});
    child.Send(c.signal);
    EXPECT_EQ(child.Read(2), std::string("0") + c.letter) << c.signal;
    EXPECT_EQ(child.EndingSignal(), c.signal);
  }
}

TEST(ConsoleControlTest, LastRegisteredAsksFirstAndAHandledEventKeepsTheProcessAlive) {
  // Handler 1 deals with one event; the second event passes through it to
  // handler 0, which passes it on, and the process ends.
  ControlChild child({0, 1});
  child.Send(SIGINT);
  EXPECT_EQ(child.Read(2), "1I");
  child.Send(SIGTERM);
  EXPECT_EQ(child.Read(4), "1S0S");
  EXPECT_EQ(child.EndingSignal(), SIGTERM);
}

}  // namespace
