#include "genome/Genome.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "genome/GeneKinds.h"
#include "platform/RegularFile.h"

namespace genome {
namespace {

constexpr char kCookie[] = "dna3";
constexpr char kGeneToken[] = "gene";
constexpr char kEndToken[] = "gend";
constexpr std::size_t kTokenSize = 4;
constexpr std::size_t kReadBufferSize = 64 * 1024;

[[noreturn]] void Fail(std::string_view message) { throw Genome::Err(std::string(message)); }

bool IsToken(std::span<const std::uint8_t> bytes, const char* token) {
  return std::memcmp(bytes.data(), token, kTokenSize) == 0;
}

// Reads a file front to back in exact-sized pieces. Every read either fills
// the whole piece or reports how the file fell short, so no caller ever
// works with bytes that were not read.
class FileCursor {
 public:
  enum class Result { kOk, kEnd, kError };

  // Opens `path` for binary reading; throws Err when that fails or the path
  // names anything but a regular file (a folder, or a FIFO or device that
  // would block or never end).
  explicit FileCursor(const std::string& path) : file_(OpenFile(path)) {
    // A buffer of our own: the library's default is only a few kilobytes.
    std::setvbuf(file_, buffer_.get(), _IOFBF, kReadBufferSize);
  }
  ~FileCursor() { std::fclose(file_); }
  FileCursor(const FileCursor&) = delete;
  FileCursor& operator=(const FileCursor&) = delete;

  // Fills `out` entirely (kOk), or reports that the file ended first (kEnd)
  // or could not be read (kError).
  Result Read(std::span<std::uint8_t> out) {
    const std::size_t got = std::fread(out.data(), 1, out.size(), file_);
    if (got == out.size()) return Result::kOk;
    return std::ferror(file_) ? Result::kError : Result::kEnd;
  }

  // As Read, but a short file is a truncated genome.
  void ReadWhole(std::span<std::uint8_t> out) {
    switch (Read(out)) {
      case Result::kOk: return;
      case Result::kEnd: Fail(kErrTruncated);
      case Result::kError: Fail(kErrReadFailed);
    }
  }

 private:
  static std::FILE* OpenFile(const std::string& path) {
    const int fd = platform::OpenRegularFile(path);
    if (fd < 0) Fail(kErrCannotOpen);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
      ::close(fd);
      Fail(kErrCannotOpen);
    }
    return file;
  }

  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kReadBufferSize);
  std::FILE* file_;
};

}  // namespace

Genome::Genome(std::string fileName) : name_(std::move(fileName)) {
  FileCursor cursor(name_);

  std::uint8_t token[kTokenSize];
  switch (cursor.Read(token)) {
    case FileCursor::Result::kOk: break;
    case FileCursor::Result::kEnd: Fail(kErrNoCookie);  // shorter than the cookie
    case FileCursor::Result::kError: Fail(kErrReadFailed);
  }
  if (!IsToken(token, kCookie)) Fail(kErrNoCookie);

  // Header and body of one record, back to back, as the kind factories take them.
  std::uint8_t record[kGeneHeaderSize + kMaxBodySize];
  std::int32_t organCount = 0;
  for (;;) {
    cursor.ReadWhole(token);
    if (IsToken(token, kEndToken)) break;
    if (!IsToken(token, kGeneToken)) Fail(kErrExpectedGene);

    cursor.ReadWhole(std::span(record, kGeneHeaderSize));
    const GeneKind* kind = FindKind(record[kHeaderType], record[kHeaderSubtype]);
    if (kind == nullptr) Fail(kErrUnknownKind);
    const std::span<std::uint8_t> whole(record, kGeneHeaderSize + kind->bodySize);
    cursor.ReadWhole(whole.subspan(kGeneHeaderSize));

    std::unique_ptr<Gene> gene = kind->factory(whole);
    if (kind->type == kOrganType && kind->subtype == kOrganSubtype) ++organCount;
    gene->SetPosition(static_cast<std::int32_t>(genes_.size()), organCount);
    genes_.push_back(std::move(gene));
  }
}

}  // namespace genome
