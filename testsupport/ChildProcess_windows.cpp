#include <windows.h>

#include <signal.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/WindowsHandle.h"
#include "testsupport/ChildProcess.h"

namespace testsupport {

using platform::WindowsHandle;

// The child's process and the job that ends it with this process; the
// write end of its input; and a thread per captured stream that reads it
// into `pending` (Windows cannot wait for pipes and a time limit at once).
struct ChildProcess::Windows {
  WindowsHandle process;
  WindowsHandle job;
  WindowsHandle input;
  std::thread readers[2];
  std::mutex lock;
  std::condition_variable arrived;
  std::string pending[2];           // guarded by lock: read but not yet taken by ReadSome
  bool ended[2] = {true, true};     // guarded by lock: the stream has ended (or is not captured)

  ~Windows() {
    // Closing the job ends the child and whatever it started, so that the
    // pipes' write ends close and the readers see the end.
    if (job) ::TerminateJobObject(job.get(), 1);
    for (std::thread& reader : readers) {
      if (reader.joinable()) reader.join();
    }
  }
};

namespace {

// One argument quoted as the C runtime's command-line parser reads it back.
std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// This process's environment with `overrides` put in place, as the block
// CreateProcess takes: "NAME=VALUE" entries, each ended by a NUL, and a
// NUL at the end.
std::string EnvironmentBlock(const std::vector<std::string>& overrides) {
  std::string block;
  char* strings = ::GetEnvironmentStringsA();
  for (const char* entry = strings; entry != nullptr && *entry != '\0'; entry += std::strlen(entry) + 1) {
    const std::string_view text = entry;
    const std::string_view name = text.substr(0, text.find('=', 1) + 1);
    bool replaced = false;
    for (const std::string& o : overrides) replaced |= _strnicmp(o.c_str(), name.data(), name.size()) == 0;
    if (!replaced) block.append(text).push_back('\0');
  }
  if (strings != nullptr) ::FreeEnvironmentStringsA(strings);
  for (const std::string& o : overrides) block.append(o).push_back('\0');
  block.push_back('\0');
  return block;
}

// A pipe whose `childEnd` the child inherits and whose other end stays here.
bool MakePipe(WindowsHandle& parentEnd, WindowsHandle& childEnd, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!::CreatePipe(&read, &write, &inherit, 0)) return false;
  parentEnd.Reset(childReads ? write : read);
  childEnd.Reset(childReads ? read : write);
  return ::SetHandleInformation(parentEnd.get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

std::string SystemError(DWORD code) { return "error " + std::to_string(code); }

}  // namespace

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Wait(std::chrono::milliseconds(0));
  CloseInput();
  CloseStreams();
}

void ChildProcess::CloseStreams() { windows_.reset(); }

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, std::string& error, bool captureErrors,
                         const std::string& directory) {
  if (pid_ > 0) Wait(std::chrono::milliseconds(0));
  CloseInput();
  CloseStreams();
  output_.clear();
  errors_.clear();
  windows_ = std::make_unique<Windows>();
  WindowsHandle childIn, childOut, childErr, ownErr;
  WindowsHandle outRead, errRead;
  if (!MakePipe(windows_->input, childIn, true) || !MakePipe(outRead, childOut, false) ||
      (captureErrors && !MakePipe(errRead, childErr, false))) {
    error = "cannot make pipes: " + SystemError(::GetLastError());
    windows_.reset();
    return false;
  }
  if (!captureErrors) {
    // The child shares this process's error output, through a copy it inherits.
    HANDLE own = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE), ::GetCurrentProcess(), &own, 0,
                      TRUE, DUPLICATE_SAME_ACCESS);
    ownErr.Reset(own);
  }
  // The program's path is taken before the child changes folder.
  const std::string path = directory.empty() ? program : std::filesystem::absolute(program).string();
  std::string commandLine = Quoted(program);
  for (const std::string& argument : arguments) commandLine += " " + Quoted(argument);
  std::string block = EnvironmentBlock(environment);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn.get();
  startup.hStdOutput = childOut.get();
  startup.hStdError = captureErrors ? childErr.get() : ownErr.get();
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW, block.data(),
                        directory.empty() ? nullptr : directory.c_str(), &startup, &started)) {
    error = "cannot start " + program + (directory.empty() ? "" : " in " + directory) + ": " +
            SystemError(::GetLastError());
    windows_.reset();
    return false;
  }
  WindowsHandle thread(started.hThread);
  windows_->process.Reset(started.hProcess);
  // The child ends with this process: its job is killed when the last
  // handle on it, this one, closes.
  windows_->job.Reset(::CreateJobObjectA(nullptr, nullptr));
  if (windows_->job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(windows_->job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    ::AssignProcessToJobObject(windows_->job.get(), windows_->process.get());
  }
  ::ResumeThread(thread.get());
  pid_ = static_cast<pid_t>(started.dwProcessId);

  // The child holds its ends now; the readers see the end once it (and
  // whatever inherited them) has closed them.
  childIn.Reset();
  childOut.Reset();
  childErr.Reset();
  ownErr.Reset();
  Windows* parts = windows_.get();
  auto startReader = [parts](int index, WindowsHandle pipe) {
    parts->ended[index] = false;
    parts->readers[index] = std::thread([parts, index, pipe = std::move(pipe)] {
      char buffer[4096];
      DWORD got = 0;
      while (::ReadFile(pipe.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        std::lock_guard<std::mutex> hold(parts->lock);
        parts->pending[index].append(buffer, got);
        parts->arrived.notify_all();
      }
      std::lock_guard<std::mutex> hold(parts->lock);
      parts->ended[index] = true;
      parts->arrived.notify_all();
    });
  };
  startReader(0, std::move(outRead));
  if (captureErrors) startReader(1, std::move(errRead));
  return true;
}

bool ChildProcess::Write(std::string_view text) {
  if (!windows_ || !windows_->input) return false;
  while (!text.empty()) {
    DWORD written = 0;
    if (!::WriteFile(windows_->input.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0)
      return false;
    text.remove_prefix(written);
  }
  return true;
}

void ChildProcess::CloseInput() {
  if (windows_) windows_->input.Reset();
}

bool ChildProcess::ReadSome(std::chrono::milliseconds limit) {
  if (!windows_) return false;
  Windows& parts = *windows_;
  std::unique_lock<std::mutex> hold(parts.lock);
  auto somethingOrEnd = [&parts] {
    return !parts.pending[0].empty() || !parts.pending[1].empty() || (parts.ended[0] && parts.ended[1]);
  };
  parts.arrived.wait_for(hold, limit, somethingOrEnd);
  output_ += parts.pending[0];
  errors_ += parts.pending[1];
  parts.pending[0].clear();
  parts.pending[1].clear();
  return !(parts.ended[0] && parts.ended[1]);
}

void ChildProcess::Signal(int /*signal*/) {
  if (pid_ > 0 && windows_ && windows_->process) ::TerminateProcess(windows_->process.get(), 1);
}

bool ChildProcess::SendControlEvent(int signal) {
  if (pid_ <= 0 || !windows_ || !windows_->process) return false;
  DWORD event = CTRL_C_EVENT;
  switch (signal) {
    case SIGINT: event = CTRL_C_EVENT; break;
    case SIGQUIT: event = CTRL_BREAK_EVENT; break;
    case SIGHUP: event = CTRL_CLOSE_EVENT; break;
    case SIGTERM: event = CTRL_SHUTDOWN_EVENT; break;
    default: return false;
  }
  // The console host delivers an event by starting kernel32's CtrlRoutine
  // in the process with the event as its argument; kernel32 lies at the
  // same address in every process of a session. GenerateConsoleCtrlEvent
  // would need a console shared with the child, which a test run from a
  // pipe does not have.
  const HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  const FARPROC routine = kernel ? ::GetProcAddress(kernel, "CtrlRoutine") : nullptr;
  if (routine == nullptr) return false;
  const WindowsHandle thread(::CreateRemoteThread(windows_->process.get(), nullptr, 0,
                                                  reinterpret_cast<LPTHREAD_START_ROUTINE>(
                                                      reinterpret_cast<void (*)()>(routine)),
                                                  reinterpret_cast<void*>(static_cast<uintptr_t>(event)), 0,
                                                  nullptr));
  return static_cast<bool>(thread);
}

ChildProcess::Ending ChildProcess::Wait(std::chrono::milliseconds limit) {
  Ending ending;
  if (pid_ <= 0 || !windows_) return ending;
  HANDLE process = windows_->process.get();
  const auto ms = limit.count() < 0 ? 0 : limit.count();
  if (::WaitForSingleObject(process, static_cast<DWORD>(ms)) != WAIT_OBJECT_0) {
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, INFINITE);
    pid_ = -1;
    return ending;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  pid_ = -1;
  ending.ended = true;
  ending.exitCode = static_cast<int>(code);
  return ending;
}

}  // namespace testsupport
