#include "testsupport/ChildProcess.h"

#include <thread>

#include "testsupport/Programs.h"

// What every system shares: reading until a text or the end, and whole
// program runs. Starting, feeding and ending a child are the system's
// (ChildProcess_posix.cpp, ChildProcess_windows.cpp).

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Time left until `deadline`, in whole milliseconds.
std::chrono::milliseconds Left(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
}

}  // namespace

bool ChildProcess::ReadUntil(std::string_view text, std::chrono::milliseconds limit, size_t from) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (output_.size() >= from && output_.find(text, from) != std::string::npos) return true;
    const auto left = Left(deadline);
    if (left.count() <= 0 || !ReadSome(left)) {
      return output_.size() >= from && output_.find(text, from) != std::string::npos;
    }
  }
}

bool ChildProcess::ReadToEnd(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const auto left = Left(deadline);
    if (left.count() <= 0) return false;
    if (!ReadSome(left)) return true;
  }
}

ProgramRun RunProgram(const std::string& name, const std::vector<std::string>& arguments,
                      const std::string& input, const std::vector<std::string>& environment,
                      const std::string& directory) {
  return RunProgramFile(ProgramPath(name), arguments, input, environment, directory);
}

ProgramRun RunProgramFile(const std::string& path, const std::vector<std::string>& arguments,
                          const std::string& input, const std::vector<std::string>& environment,
                          const std::string& directory) {
  constexpr std::chrono::minutes kRunLimit{1};
  ProgramRun run;
  ChildProcess child;
  std::string error;
  if (!child.Start(path, arguments, environment, error, true, directory)) {
    run.err = error;
    return run;
  }
  // The input goes in from a thread of its own while the output is read, so
  // that a program writing much before it has read all its input cannot
  // block on a full pipe. A program that stops reading early closes its
  // input: that is its business, the output still tells what it did. The
  // writer ends at the latest when the program has ended (or been killed).
  std::thread feeder([&child, &input] {
    child.Write(input);
    child.CloseInput();
  });
  child.ReadToEnd(kRunLimit);
  const ChildProcess::Ending ending = child.Wait(std::chrono::seconds(10));
  feeder.join();
  run.ended = ending.ended;
  run.status = ending.exitCode;
  run.signal = ending.signal;
  run.out = child.output();
  run.err = child.errors();
  return run;
}

}  // namespace testsupport
