/*
 * Reads or writes one stream of values: a fixed header in the clear, then a version and every
 * value through zlib deflate or inflate. Each object works in the one direction fixed at
 * construction. When writing, plain bytes gather in plainBuffer_, are compressed whenever it
 * fills, and the stream is finished in the destructor. When reading, data is inflated into
 * plainBuffer_ on demand and handed out from readPosition_. Counts read from the data are checked
 * against MostBytesLeft, a bound derived from the compressed bytes left, so a corrupt count fails
 * before memory is spent on it. Object and float references are numbered in the order they are
 * first written or read, so reader and writer must visit them in the same order.
 */
#include "archive/ZoetriansArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

#include "archive/ArchiveFormat.h"
#include "archive/PersistentObject.h"
#include "codec/DeflateLimits.h"
#include "codec/LittleEndian.h"

namespace archive {

namespace fmt = format;

namespace {

// Every failure leaves through this exception, carrying one of the format's error texts.
[[noreturn]] void Fail(const char* text) { throw ZoetriansArchive::Exception(text); }

// Most plain bytes that inflate may still hold back after filling an
// output buffer (the rest of a match and the like), with a wide margin.
constexpr std::uint64_t kInflateHoldBack = 65536;

}  // namespace

ZoetriansArchive::ZoetriansArchive(std::iostream& stream, Mode mode, bool ignoreVersion)
    : stream_(stream),
      mode_(mode),
      compressedBuffer_(new unsigned char[fmt::kBufferSize]),
      plainBuffer_(new unsigned char[fmt::kBufferSize]) {
  try {
    if (mode_ == Mode::kWrite) {
      StartWriting();
    } else {
      StartReading(ignoreVersion);
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws.
    if (compressorReady_) {
      // The compressor was set up for one direction only, so it is torn down with the matching end
      // call.
      if (mode_ == Mode::kWrite) {
        deflateEnd(&compressor_);
      } else {
        inflateEnd(&compressor_);
      }
    }
    throw;
  }
}

ZoetriansArchive::~ZoetriansArchive() {
  if (!compressorReady_) return;
  if (mode_ == Mode::kWrite) {
    try {
      // Writes the remaining deflate output. A destructor must not throw, so any failure here is
      // dropped.
      FinishWriting();
    } catch (...) {
      // A failing stream shows in its own state; nothing more to do here.
    }
    deflateEnd(&compressor_);
  } else {
    inflateEnd(&compressor_);
  }
}

void ZoetriansArchive::StartWriting() {
  if (deflateInit(&compressor_, fmt::kCompressionLevel) != Z_OK) Fail(fmt::kWriteInitError);
  compressorReady_ = true;
  compressor_.next_out = compressedBuffer_.get();
  compressor_.avail_out = fmt::kBufferSize;
  // The header goes straight to the stream, uncompressed.
  stream_.write(fmt::kHeaderText, fmt::kHeaderTextSize);
  stream_.write(reinterpret_cast<const char*>(fmt::kHeaderTrailer), sizeof(fmt::kHeaderTrailer));
  version_ = fmt::kCurrentVersion;
  // WriteInt32 goes through the plain buffer, so the version, and everything after it, reaches the
  // stream compressed.
  WriteInt32(version_);
}

void ZoetriansArchive::StartReading(bool ignoreVersion) {
  if (inflateInit(&compressor_) != Z_OK) Fail(fmt::kReadInitError);
  compressorReady_ = true;
  compressor_.next_in = compressedBuffer_.get();
  compressor_.avail_in = 0;

  char header[fmt::kHeaderSize];
  stream_.read(header, fmt::kHeaderSize);
  // Header text and trailer are checked from a single read. A file shorter than the header also
  // fails as not an archive.
  if (static_cast<std::size_t>(stream_.gcount()) != fmt::kHeaderSize ||
      std::memcmp(header, fmt::kHeaderText, fmt::kHeaderTextSize) != 0 ||
      std::memcmp(header + fmt::kHeaderTextSize, fmt::kHeaderTrailer, sizeof(fmt::kHeaderTrailer)) != 0) {
    Fail(fmt::kNotAnArchiveError);
  }

  // Learn how many compressed bytes follow, to bound the counts read
  // later. Streams that cannot seek leave the bound open.
  const std::streampos start = stream_.tellg();
  // Seeks to the end and back again. compressedLeft_ becomes the number of bytes after the header,
  // for example 1000 for a file of kHeaderSize + 1000 bytes.
  if (start != std::streampos(-1) && stream_.seekg(0, std::ios::end)) {
    const std::streampos end = stream_.tellg();
    if (end != std::streampos(-1) && stream_.seekg(start)) compressedLeft_ = end - start;
  }
  // A failed seek leaves the stream in a failed state. The state is cleared, the position is put
  // back just after the header, and the bound becomes -1, meaning unknown.
  if (!stream_) {
    stream_.clear();
    if (start != std::streampos(-1)) stream_.seekg(start);
    compressedLeft_ = -1;
  }

  ReadInt32(version_);
  // Newer versions are refused unless ignoreVersion is set; older ones are accepted.
  if (!ignoreVersion && version_ > fmt::kCurrentVersion) Fail(fmt::kArchiveError);
}

// ---- Writing --------------------------------------------------------------

void ZoetriansArchive::WriteBytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // Each round copies at most the free space left in the plain buffer and compresses the buffer
    // once it is full. A write larger than the buffer therefore passes through in several rounds,
    // and the bytes of a partly filled buffer wait until FinishWriting.
    const std::size_t n = std::min(size, fmt::kBufferSize - plainSize_);
    std::memcpy(plainBuffer_.get() + plainSize_, bytes, n);
    plainSize_ += n;
    bytes += n;
    size -= n;
    if (plainSize_ == fmt::kBufferSize) CompressPlainBuffer();
  }
}

void ZoetriansArchive::CompressPlainBuffer() {
  compressor_.next_in = plainBuffer_.get();
  compressor_.avail_in = static_cast<uInt>(plainSize_);
  // deflate may consume its input without filling the output buffer. Compressed bytes that do not
  // fill it stay there for later rounds or for FinishWriting.
  while (compressor_.avail_in > 0) {
    if (deflate(&compressor_, Z_NO_FLUSH) == Z_STREAM_ERROR) Fail(fmt::kArchiveError);
    if (compressor_.avail_out == 0) {
      stream_.write(reinterpret_cast<const char*>(compressedBuffer_.get()), fmt::kBufferSize);
      compressor_.next_out = compressedBuffer_.get();
      compressor_.avail_out = fmt::kBufferSize;
    }
  }
  plainSize_ = 0;
}

void ZoetriansArchive::FinishWriting() {
  compressor_.next_in = plainBuffer_.get();
  compressor_.avail_in = static_cast<uInt>(plainSize_);
  plainSize_ = 0;
  // Z_FINISH is repeated until deflate returns something other than Z_OK. Each round writes
  // whatever output it produced, and the output buffer is reset every time.
  for (;;) {
    const int result = deflate(&compressor_, Z_FINISH);
    const std::size_t held = fmt::kBufferSize - compressor_.avail_out;
    stream_.write(reinterpret_cast<const char*>(compressedBuffer_.get()), static_cast<std::streamsize>(held));
    compressor_.next_out = compressedBuffer_.get();
    compressor_.avail_out = fmt::kBufferSize;
    if (result != Z_OK) break;  // Z_STREAM_END, or an error that more calls cannot mend
  }
  stream_.flush();
}

// ---- Reading --------------------------------------------------------------

void ZoetriansArchive::RefillPlainBuffer() {
  // Starts the plain buffer over. Callers refill only once every buffered byte has been handed
  // out.
  plainSize_ = 0;
  readPosition_ = 0;
  compressor_.next_out = plainBuffer_.get();
  compressor_.avail_out = fmt::kBufferSize;
  // Loops until the plain buffer is full or the compressed stream has ended. A new compressed
  // chunk is read only when the last one is used up.
  while (compressor_.avail_out > 0 && !streamEnded_) {
    if (compressor_.avail_in == 0 && !inputEnded_) {
      stream_.read(reinterpret_cast<char*>(compressedBuffer_.get()), fmt::kBufferSize);
      const std::streamsize got = stream_.gcount();
      // A short final read still passes its bytes on; inputEnded_ only stops further reads.
      if (!stream_ || got == 0) inputEnded_ = true;
      // The bound shrinks by what was read and never drops below 0. A bound of -1 is not tracked
      // and stays -1.
      if (compressedLeft_ >= 0) compressedLeft_ = std::max<std::int64_t>(0, compressedLeft_ - got);
      compressor_.next_in = compressedBuffer_.get();
      compressor_.avail_in = static_cast<uInt>(got);
    }
    // Runs even without new input: inflate may still hold output back
    // from the last time the buffer filled up.
    const int result = inflate(&compressor_, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      streamEnded_ = true;
    } else if (result == Z_BUF_ERROR) {
      // No progress possible: fine only when inflate wants more input,
      // and the end when the file has none left.
      if (compressor_.avail_in != 0) Fail(fmt::kArchiveError);
      if (inputEnded_) break;
    } else if (result != Z_OK) {
      Fail(fmt::kArchiveError);  // corrupt data, or a dictionary we never use
    }
  }
  // What inflate wrote, which may be less than a full buffer at the end of the stream.
  plainSize_ = fmt::kBufferSize - compressor_.avail_out;
  // Nothing came: the data ended (or was cut off) before the caller's
  // request was met.
  if (plainSize_ == 0) Fail(fmt::kArchiveError);
}

void ZoetriansArchive::ReadBytes(void* data, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    // Refills only when the buffer is empty. A read that spans a buffer boundary takes the rest of
    // one buffer, then the start of the next.
    if (readPosition_ == plainSize_) RefillPlainBuffer();
    const std::size_t n = std::min(size, plainSize_ - readPosition_);
    std::memcpy(bytes, plainBuffer_.get() + readPosition_, n);
    readPosition_ += n;
    bytes += n;
    size -= n;
  }
}

void ZoetriansArchive::ReadIntoString(std::string& value, std::size_t size) {
  // Appends piece by piece, so memory grows only with data actually read.
  while (size > 0) {
    if (readPosition_ == plainSize_) RefillPlainBuffer();
    const std::size_t n = std::min(size, plainSize_ - readPosition_);
    value.append(reinterpret_cast<const char*>(plainBuffer_.get() + readPosition_), n);
    readPosition_ += n;
    size -= n;
  }
}

// An upper bound on the plain bytes still to come. It adds the buffered bytes and every compressed
// byte not yet inflated (the file's remainder plus unconsumed input) times the largest inflate
// ratio, then the hold-back margin. After the stream end only buffered bytes remain, and an
// unknown file size gives no bound.
std::uint64_t ZoetriansArchive::MostBytesLeft() const {
  const std::uint64_t buffered = plainSize_ - readPosition_;
  if (streamEnded_) return buffered;
  if (compressedLeft_ < 0) return std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t compressed = static_cast<std::uint64_t>(compressedLeft_) + compressor_.avail_in;
  return buffered + compressed * codec::kMaxInflateRatio + kInflateHoldBack;
}

std::int32_t ZoetriansArchive::ReadCount(std::size_t minItemBytes) {
  std::int32_t count = 0;
  ReadInt32(count);
  // Items of zero size count as 1 byte, so even a count of such items stays bounded by the bytes
  // left.
  const std::uint64_t itemBytes = std::max<std::size_t>(minItemBytes, 1);
  // For example, a string-list count of 1000 with itemBytes 4 needs the bound to allow 4000 bytes.
  // A negative count always fails. The product fits in 64 bits, since count stays below 2^31.
  if (count < 0 || static_cast<std::uint64_t>(count) * itemBytes > MostBytesLeft()) {
    Fail(fmt::kArchiveError);
  }
  return count;
}

// ---- Values ---------------------------------------------------------------

#define ZOETRIANS_ARCHIVE_INTEGER(Name, Type, Unsigned)                       \
  void ZoetriansArchive::Write##Name(Type value) {                            \
    unsigned char bytes[sizeof(Type)];                                        \
    codec::EncodeLittleEndian<Unsigned>(static_cast<Unsigned>(value), bytes); \
    WriteBytes(bytes, sizeof bytes);                                          \
  }                                                                           \
  void ZoetriansArchive::Read##Name(Type& value) {                            \
    unsigned char bytes[sizeof(Type)];                                        \
    ReadBytes(bytes, sizeof bytes);                                           \
    value = static_cast<Type>(codec::DecodeLittleEndian<Unsigned>(bytes));    \
  }

// Each integer is stored as little-endian bytes of its own width. Signed values pass through the
// unsigned type of that width, so negatives round-trip; for example, Int16 -2 is stored as the
// bytes FE FF.
ZOETRIANS_ARCHIVE_INTEGER(Int8, std::int8_t, std::uint8_t)
ZOETRIANS_ARCHIVE_INTEGER(UInt8, std::uint8_t, std::uint8_t)
ZOETRIANS_ARCHIVE_INTEGER(Int16, std::int16_t, std::uint16_t)
ZOETRIANS_ARCHIVE_INTEGER(UInt16, std::uint16_t, std::uint16_t)
ZOETRIANS_ARCHIVE_INTEGER(Int32, std::int32_t, std::uint32_t)
ZOETRIANS_ARCHIVE_INTEGER(UInt32, std::uint32_t, std::uint32_t)
#undef ZOETRIANS_ARCHIVE_INTEGER

void ZoetriansArchive::WriteBool(bool value) { WriteUInt8(value ? 1 : 0); }

void ZoetriansArchive::ReadBool(bool& value) {
  std::uint8_t byte = 0;
  ReadUInt8(byte);
  // Any nonzero byte reads as true, though writing only produces 0 or 1.
  value = byte != 0;
}

// The float's bit pattern is stored as a 32-bit integer, so NaNs and signed zeros come back
// exactly.
void ZoetriansArchive::WriteFloat(float value) { WriteUInt32(std::bit_cast<std::uint32_t>(value)); }

void ZoetriansArchive::ReadFloat(float& value) {
  std::uint32_t bits = 0;
  ReadUInt32(bits);
  value = std::bit_cast<float>(bits);
}

void ZoetriansArchive::WriteDouble(double value) {
  unsigned char bytes[8];
  codec::EncodeLittleEndian<std::uint64_t>(std::bit_cast<std::uint64_t>(value), bytes);
  WriteBytes(bytes, sizeof bytes);
}

void ZoetriansArchive::ReadDouble(double& value) {
  unsigned char bytes[8];
  ReadBytes(bytes, sizeof bytes);
  value = std::bit_cast<double>(codec::DecodeLittleEndian<std::uint64_t>(bytes));
}

void ZoetriansArchive::WriteString(const char* text) { WriteCountedBytes(text, std::strlen(text)); }

void ZoetriansArchive::WriteString(const std::string& value) {
  WriteCountedBytes(value.data(), value.size());
}

void ZoetriansArchive::WriteCountedBytes(const char* data, std::size_t size) {
  // The count is 32-bit signed; a longer text cannot be written.
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Fail(fmt::kArchiveError);
  WriteInt32(static_cast<std::int32_t>(size));
  WriteBytes(data, size);
}

void ZoetriansArchive::ReadString(std::string& value) {
  // ReadCount(1) checks the length against the bytes left before any memory is used.
  const std::int32_t count = ReadCount(1);
  std::string text;
  ReadIntoString(text, static_cast<std::size_t>(count));
  // The string is read into a local first, so value is untouched if reading fails part way.
  value = std::move(text);
}

void ZoetriansArchive::WriteStringList(const std::vector<std::string>& values) {
  if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    Fail(fmt::kArchiveError);
  WriteInt32(static_cast<std::int32_t>(values.size()));
  for (const std::string& value : values) WriteString(value);
}

void ZoetriansArchive::ReadStringList(std::vector<std::string>& values) {
  const std::int32_t count = ReadCount(4);  // each string takes at least its count
  // The list is built apart and moved in at the end, so a failure leaves values as it was.
  std::vector<std::string> list;
  for (std::int32_t i = 0; i < count; ++i) {
    list.emplace_back();
    ReadString(list.back());
  }
  values = std::move(list);
}

// ---- Object references ----------------------------------------------------

void ZoetriansArchive::WriteObject(const PersistentObject* object) {
  if (object == nullptr) {
    WriteInt32(fmt::kNullObjectId);
    return;
  }
  // An object that was already written is written again only as its id.
  if (auto known = objectIds_.find(object); known != objectIds_.end()) {
    WriteInt32(known->second);
    return;
  }
  // Ids run 0, 1, 2, ... in first-write order, and the reader rebuilds them in the same order in
  // objects_. The id is registered before Write runs, so the object's own body can refer back to
  // it by id.
  const auto id = static_cast<std::int32_t>(objectIds_.size());
  objectIds_.emplace(object, id);
  WriteInt32(id);
  const std::string className = object->ClassName();
  // A class name is written in full only the first time. Later objects of that class write just
  // its index.
  if (auto known = classIds_.find(className); known != classIds_.end()) {
    WriteInt32(known->second);
  } else {
    const auto index = static_cast<std::int32_t>(classIds_.size());
    classIds_.emplace(className, index);
    WriteInt32(index);
    WriteString(className);
  }
  // The object's data sits between the start and end marker strings.
  WriteString(fmt::kObjectStart);
  object->Write(*this);
  WriteString(fmt::kObjectEnd);
}

void ZoetriansArchive::ReadObject(std::shared_ptr<PersistentObject>& object) {
  std::int32_t id = 0;
  ReadInt32(id);
  if (id == fmt::kNullObjectId) {
    object = nullptr;
    return;
  }
  // An id below the number of objects read so far refers to an earlier object. Any other id starts
  // a new object.
  if (static_cast<std::uint32_t>(id) < objects_.size()) {
    object = objects_[static_cast<std::uint32_t>(id)];
    return;
  }
  std::int32_t classIndex = 0;
  ReadInt32(classIndex);
  std::string className;
  // Class indices mirror WriteObject: a known index reuses its stored name, and any other index
  // reads the name and appends it.
  if (static_cast<std::uint32_t>(classIndex) < classNames_.size()) {
    className = classNames_[static_cast<std::uint32_t>(classIndex)];
  } else {
    ReadString(className);
    classNames_.push_back(className);
  }
  std::shared_ptr<PersistentObject> created = PersistentObject::CreateObject(className);
  object = created;
  if (!created) return;  // unknown class: nothing more can be read for it
  // Recorded before its body is read, so references to this same object from inside the body
  // resolve to it.
  objects_.push_back(created);
  std::string marker;
  ReadString(marker);  // "OBST", not compared
  created->Read(*this);
  ReadString(marker);  // "OBEN", not compared
}

// ---- Float references -----------------------------------------------------

void ZoetriansArchive::WriteFloatRefTarget(const float& value) {
  // The target is written as a plain float and numbered in the order targets are written. Writing
  // the same address twice fails, because each address must have exactly one id.
  WriteFloat(value);
  const auto id = static_cast<std::int32_t>(floatIds_.size());
  if (!floatIds_.emplace(&value, id).second) Fail(fmt::kArchiveError);
}

void ZoetriansArchive::WriteFloatRef(const float* address) {
  if (address == nullptr) {
    WriteInt32(fmt::kNullFloatId);
    return;
  }
  auto known = floatIds_.find(address);
  // A reference may only name a float already written as a target. The target therefore comes
  // first in the stream, where the reader also needs it.
  if (known == floatIds_.end()) Fail(fmt::kArchiveError);
  WriteInt32(known->second);
}

void ZoetriansArchive::ReadFloatRefTarget(float& value) {
  ReadFloat(value);
  // The address of the caller's float is kept, so that float must stay where it is for as long as
  // references are read through this archive.
  floats_.push_back(&value);
}

void ZoetriansArchive::ReadFloatRef(float*& address) {
  std::int32_t id = 0;
  ReadInt32(id);
  if (id == fmt::kNullFloatId) {
    address = nullptr;
    return;
  }
  // Ids outside the targets read so far fail; for example, id 2 fails when only two targets (ids 0
  // and 1) have been read.
  if (id < 0 || static_cast<std::size_t>(id) >= floats_.size()) Fail(fmt::kArchiveError);
  address = floats_[static_cast<std::size_t>(id)];
}

}  // namespace archive
