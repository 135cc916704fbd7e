#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Running the project's built programs as child processes, for tests and
// benchmarks.
namespace testsupport {

// A child process with pipes on its standard input, output and (when asked
// for) error output; otherwise standard error is shared with this process.
// It starts with no blocked signals and default signal actions, and is
// killed when the thread that started it ends (so a crashed test leaves no
// child behind). Destroying it kills a child that still runs. Not
// thread-safe: one thread drives one child.
class ChildProcess {
 public:
  // How a child ended.
  struct Ending {
    bool ended = false;  // false: it was still running at the time limit, and was killed
    int exitCode = -1;   // its exit status, when it exited
    int signal = 0;      // the signal that ended it, when one did
  };

  ChildProcess();
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` (ending a child started before) with `arguments` (not
  // counting the program itself) and this process's environment plus
  // `environment` ("NAME=VALUE" entries, which replace variables of the same
  // name). With `captureErrors` the child's standard error goes to a pipe of
  // its own, read into errors(). The child runs in the folder `directory`, or
  // in this process's working folder when it is empty (a relative `program`
  // is found from this process's working folder either way). False with a
  // message in `error` when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment, std::string& error, bool captureErrors = false,
             const std::string& directory = "");

  // Writes `text` to the child's standard input; false when it is closed.
  bool Write(std::string_view text);
  // Closes the child's standard input: it reads the end of its input.
  void CloseInput();

  // Reads the child's output until everything read so far holds `text`
  // after `from`, or the output ends, or `limit` passes. Returns true when
  // `text` was found.
  bool ReadUntil(std::string_view text, std::chrono::milliseconds limit, size_t from = 0);
  // Reads until the child's output (and error output, when captured) ends
  // or `limit` passes; true at the end.
  bool ReadToEnd(std::chrono::milliseconds limit);
  // Everything the child has written to its output that was read so far.
  const std::string& output() const { return output_; }
  // Everything the child has written to its error output that was read so
  // far (captured children only).
  const std::string& errors() const { return errors_; }

  // Sends `signal` to the child. Windows has no signals between
  // processes: there any signal ends the child at once, as SIGKILL does.
  void Signal(int signal);
  // Sends the child the console control event that `signal` stands for
  // (SIGINT: Ctrl-C, SIGQUIT: Ctrl-Break, SIGHUP: the console closed,
  // SIGTERM: shutdown). On POSIX that is the signal itself; on Windows the
  // event is delivered as the console delivers it, on a new thread of the
  // child that runs the system's control routine, which calls the child's
  // handlers and then the system's default one. False when it could not be
  // sent.
  bool SendControlEvent(int signal);
  // Waits at most `limit` for the child's end; a child still running then
  // is killed (SIGKILL) and reported as not ended.
  Ending Wait(std::chrono::milliseconds limit);

  pid_t pid() const { return pid_; }

 private:
  // Reads what is there within `limit`; false when every captured stream
  // has ended.
  bool ReadSome(std::chrono::milliseconds limit);
  void CloseStreams();

  pid_t pid_ = -1;
#ifdef _WIN32
  struct Windows;  // the process, its job, the pipes and their reader threads
  std::unique_ptr<Windows> windows_;
#else
  int input_ = -1;     // write end of the child's standard input
  int outputFd_ = -1;  // read end of the child's standard output
  int errorFd_ = -1;   // read end of the child's standard error, when captured
#endif
  std::string output_;
  std::string errors_;
};

// What a finished program run gave.
struct ProgramRun {
  bool ended = false;  // false: it ran past the time limit and was killed
  int status = -1;     // its exit status, when it exited
  int signal = 0;      // the signal that ended it, when one did
  std::string out;     // everything it wrote to standard output
  std::string err;     // everything it wrote to standard error
};

// Runs the built program `name` (found in ProgramDirectory()) with
// `arguments`, `input` as its whole standard input and this process's
// environment plus `environment`, in the folder `directory` (this process's
// working folder when empty); waits for its end (at most a minute) and
// returns its status and output. A program that cannot be started gives
// ended == false and the reason in `err`.
ProgramRun RunProgram(const std::string& name, const std::vector<std::string>& arguments,
                      const std::string& input = "", const std::vector<std::string>& environment = {},
                      const std::string& directory = "");
// The same for the program file at `path` (a system tool, say: see
// FindOnPath).
ProgramRun RunProgramFile(const std::string& path, const std::vector<std::string>& arguments,
                          const std::string& input = "", const std::vector<std::string>& environment = {},
                          const std::string& directory = "");

}  // namespace testsupport
