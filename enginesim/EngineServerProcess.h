#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// Running the project's programs as child processes, for tests and
// benchmarks: the sample engine, and the programs that talk to it.
namespace enginesim {

// The folder that holds the built programs: $ZOETRIANS_BIN when set, else
// the build's own bin/ folder.
std::string ProgramDirectory();

// A child process with pipes on its standard input and output (standard
// error is shared with this process). It starts with no blocked signals and
// default signal actions, and is killed when the thread that started it
// ends (so a crashed test leaves no child behind). Destroying it kills a
// child that still runs.
class ChildProcess {
 public:
  // How a child ended.
  struct Ending {
    bool ended = false;  // false: it was still running at the time limit, and was killed
    int exitCode = -1;   // its exit status, when it exited
    int signal = 0;      // the signal that ended it, when one did
  };

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` (ending a child started before) with `arguments` (not
  // counting the program itself) and this process's environment plus
  // `environment` ("NAME=VALUE" entries, which replace variables of the same
  // name). False with a message in `error` when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment, std::string& error);

  // Writes `text` to the child's standard input; false when it is closed.
  bool Write(std::string_view text);
  // Closes the child's standard input: it reads the end of its input.
  void CloseInput();

  // Reads the child's output until everything read so far holds `text`
  // after `from`, or the output ends, or `limit` passes. Returns true when
  // `text` was found.
  bool ReadUntil(std::string_view text, std::chrono::milliseconds limit, size_t from = 0);
  // Reads until the child's output ends or `limit` passes; true at the end.
  bool ReadToEnd(std::chrono::milliseconds limit);
  // Everything the child has written that was read so far.
  const std::string& output() const { return output_; }

  void Signal(int signal);
  // Waits at most `limit` for the child's end; a child still running then
  // is killed (SIGKILL) and reported as not ended.
  Ending Wait(std::chrono::milliseconds limit);

  pid_t pid() const { return pid_; }

 private:
  // Reads what is there within `limit`; false when the output has ended.
  bool ReadSome(std::chrono::milliseconds limit);

  pid_t pid_ = -1;
  int input_ = -1;   // write end of the child's standard input
  int outputFd_ = -1;  // read end of the child's standard output
  std::string output_;
};

// The sample engine program run for one game, with its own registry
// folder. Stopping it (SIGTERM) removes the game's channel objects.
class EngineServerProcess {
 public:
  // Starts `enginesim --game gameName --register` plus `arguments`, with
  // ZOETRIANS_REGISTRY set to `registryFolder`, and waits until it reports
  // that it serves. False with a message in `error` otherwise.
  bool Start(const std::string& gameName, const std::string& registryFolder,
             const std::vector<std::string>& arguments, std::string& error);
  // Stops the engine with SIGTERM and returns how it ended.
  ChildProcess::Ending Stop();
  // Kills the engine with SIGKILL, as a crash would end it: its objects
  // stay behind.
  ChildProcess::Ending Kill();

  pid_t pid() const { return process_.pid(); }

 private:
  ChildProcess process_;
};

}  // namespace enginesim
