/*
 * Runs a child through fork and execve on close-on-exec pipes. A failed exec reports its errno
 * back through one more pipe. ReadSome polls the output pipes into output_ and errors_ until both
 * close. Wait reaps the child by polling waitpid and then sets pid_ to -1, so any later Wait
 * returns a default Ending. Start and the destructor first kill and reap an earlier child, then
 * close its descriptors.
 */
#include "testsupport/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>


// The process environment that MergedEnvironment copies.
extern char** environ;

namespace testsupport {

namespace {

// This process's environment with `overrides` put in place.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    // The name keeps its '=', so an override "PATH=x" replaces "PATH=..." but not "PATHEXT=...".
    const std::string_view name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& o : overrides) replaced |= o.compare(0, name.size(), name) == 0;
    if (!replaced) merged.emplace_back(text);
  }
  // Overrides go last, and this includes ones that matched no existing variable.
  merged.insert(merged.end(), overrides.begin(), overrides.end());
  return merged;
}

// Builds the null-ended array that execve takes. Its pointers point into `texts`, which must
// outlive them and must not be resized.
std::vector<char*> PointersOf(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess() {
  // Wait(0) checks the child once; a child still running gets SIGKILL and is reaped.
  if (pid_ > 0) Wait(std::chrono::milliseconds(0));
  CloseInput();
  CloseStreams();
}

void ChildProcess::CloseStreams() {
  for (int* fd : {&outputFd_, &errorFd_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, std::string& error, bool captureErrors,
                         const std::string& directory) {
  // A child that goes away must not take this process with it.
  signal(SIGPIPE, SIG_IGN);
  if (pid_ > 0) Wait(std::chrono::milliseconds(0));
  CloseInput();
  CloseStreams();
  output_.clear();
  errors_.clear();
  // `err` stays {-1, -1} when errors are not captured, so the cleanup loops and the dup2 check
  // skip it.
  int in[2], out[2], err[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(out, O_CLOEXEC) != 0 || (captureErrors && pipe2(err, O_CLOEXEC) != 0)) {
    error = std::string("pipe: ") + std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    return false;
  }
  // The program's path is taken before the child changes folder.
  const std::string path = directory.empty() || program.find('/') == std::string::npos
                               ? program
                               : std::filesystem::absolute(program).string();
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = MergedEnvironment(environment);
  std::vector<char*> argvPointers = PointersOf(argv);
  std::vector<char*> envpPointers = PointersOf(envp);
  int report[2];  // carries the errno of a failed exec; closed by a successful one
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    return false;
  }
  // Taken before fork. If this process dies before prctl takes effect, the child's parent changes,
  // and the check below makes the child exit.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls from here: this process may have threads.
    // The child dies with the thread that started it, so that a test that
    // crashes leaves no program behind holding its output open.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    // Calls on SIGKILL and SIGSTOP fail and are ignored.
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
    // dup2 leaves descriptors 0 to 2 without close-on-exec, so only they survive exec. chdir runs
    // after the dup2 calls and before execve.
    if (dup2(in[0], STDIN_FILENO) >= 0 && dup2(out[1], STDOUT_FILENO) >= 0 &&
        (err[1] < 0 || dup2(err[1], STDERR_FILENO) >= 0) &&
        (directory.empty() || chdir(directory.c_str()) == 0))
      execve(path.c_str(), argvPointers.data(), envpPointers.data());
    // Reached only when a step failed or execve returned. The errno goes to the parent, and exit
    // status 127 follows.
    const int failure = errno;
    (void)!write(report[1], &failure, sizeof failure);
    _exit(127);
  }
  // The parent must close its write end. Otherwise the read below would never see end of file when
  // exec succeeds and close-on-exec closes the child's copy.
  close(report[1]);
  int failed = pid_ < 0 ? errno : 0;
  // A full errno means exec failed. The child has exited with 127 and is reaped here.
  if (pid_ > 0 && read(report[0], &failed, sizeof failed) == sizeof failed) waitpid(pid_, nullptr, 0);
  close(report[0]);
  close(in[0]);
  close(out[1]);
  if (err[1] >= 0) close(err[1]);
  input_ = in[1];
  outputFd_ = out[0];
  errorFd_ = err[0];
  if (failed != 0) {
    pid_ = -1;
    error = "cannot start " + program + (directory.empty() ? "" : " in " + directory) + ": " +
            std::strerror(failed);
    return false;
  }
  return true;
}

bool ChildProcess::Write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(input_, text.data(), text.size());
    // EINTR is retried. With SIGPIPE ignored, a closed reader makes write fail, and the method
    // returns false.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool ChildProcess::ReadSome(std::chrono::milliseconds limit) {
  pollfd ready[2] = {{outputFd_, POLLIN, 0}, {errorFd_, POLLIN, 0}};
  // Both streams closed means the end. poll skips a negative descriptor such as an uncaptured
  // errorFd_.
  if (outputFd_ < 0 && errorFd_ < 0) return false;
  const int count = poll(ready, 2, static_cast<int>(limit.count()));
  // A timeout returns true. The callers then check their deadline again.
  if (count <= 0) return true;  // nothing yet (or interrupted): not the end
  int* fds[2] = {&outputFd_, &errorFd_};
  std::string* texts[2] = {&output_, &errors_};
  // Each stream yields at most 4096 bytes per call.
  for (int i = 0; i < 2; ++i) {
    if (*fds[i] < 0 || ready[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t got = read(*fds[i], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero means end of file, which is what a hang-up also reads as. The stream is closed and
    // marked -1.
    if (got <= 0) {
      close(*fds[i]);
      *fds[i] = -1;
      continue;
    }
    texts[i]->append(buffer, static_cast<size_t>(got));
  }
  return outputFd_ >= 0 || errorFd_ >= 0;
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

bool ChildProcess::SendControlEvent(int signal) { return pid_ > 0 && kill(pid_, signal) == 0; }

ChildProcess::Ending ChildProcess::Wait(std::chrono::milliseconds limit) {
  Ending ending;
  if (pid_ <= 0) return ending;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    // Checks every 2 ms until the deadline; a zero limit checks once.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    // Any error but EINTR, such as a child already reaped, drops the pid and reports the child as
    // not ended.
    if (done < 0 && errno != EINTR) {
      pid_ = -1;
      return ending;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // The blocking waitpid reaps the killed child, so no zombie is left.
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return ending;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  pid_ = -1;
  ending.ended = true;
  // Exit and signal exclude each other: a signalled child keeps exitCode -1.
  if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
  return ending;
}

}  // namespace testsupport
