#include "platform/ProgramMain.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <streambuf>

#include "platform/StandardOptions.h"
#include "platform/StandardStreams.h"

namespace platform {

namespace {

// A stream buffer in front of another that passes every character on at
// once (so what the program writes keeps its order with anything written
// to the same file by other means) and remembers the system's reason for
// the first write that failed, which the program reports at its end.
class CheckedBuffer : public std::streambuf {
 public:
  explicit CheckedBuffer(std::streambuf* next) : next_(next) {}

  // The reason of the first failed write, or 0 when none failed.
  int failure() const { return failure_; }

  // Flushes what lies beneath; false (the reason kept) when that fails.
  bool Flush() { return sync() == 0; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return Flush() ? traits_type::not_eof(c) : c;
    errno = 0;
    if (!traits_type::eq_int_type(next_->sputc(traits_type::to_char_type(c)), traits_type::eof())) return c;
    Failed();
    return traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    errno = 0;
    const std::streamsize written = next_->sputn(s, n);
    if (written != n) Failed();
    return written;
  }
  int sync() override {
    errno = 0;
    if (next_->pubsync() == 0) return 0;
    Failed();
    return -1;
  }

 private:
  void Failed() {
    if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
  }

  std::streambuf* next_;
  int failure_ = 0;
};

// Puts `buffer` under `stream` for the life of this object.
class BufferSwap {
 public:
  BufferSwap(std::ostream& stream, std::streambuf* buffer) : stream_(stream), old_(stream.rdbuf(buffer)) {}
  ~BufferSwap() { stream_.rdbuf(old_); }
  BufferSwap(const BufferSwap&) = delete;
  BufferSwap& operator=(const BufferSwap&) = delete;

 private:
  std::ostream& stream_;
  std::streambuf* old_;
};

int RunChecked(const char* name, int failureStatus, std::string_view usage, ProgramFunction program,
               const std::vector<std::string>& args) {
  try {
    if (const std::optional<int> answered = AnswerStandardOption(args, name, usage, std::cout)) return *answered;
    return program(args, std::cin, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << name << ": " << error.what() << '\n' << std::flush;
  } catch (...) {
    std::cerr << name << ": unexpected failure\n" << std::flush;
  }
  return failureStatus;
}

}  // namespace

int RunProgramMain(int argc, char** argv, const char* name, int failureStatus, std::string_view usage,
                   ProgramFunction program, StreamMode streamMode) {
  PrepareStandardStreams(streamMode);
  std::cerr.tie(&std::cout);
  std::cerr.setf(std::ios::unitbuf);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CheckedBuffer output(std::cout.rdbuf()), errors(std::cerr.rdbuf());
  int status;
  {
    BufferSwap outputSwap(std::cout, &output), errorSwap(std::cerr, &errors);
    status = RunChecked(name, failureStatus, usage, program, args);
  }
  output.Flush();
  errors.Flush();
  const int failure = output.failure() != 0 ? output.failure() : errors.failure();
  if (failure == 0) return status;
  // Said even when it was standard error that failed: it may take this line.
  std::cerr << name << ": cannot write the output: " << std::strerror(failure) << '\n' << std::flush;
  return failureStatus;
}

}  // namespace platform
