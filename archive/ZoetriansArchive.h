#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <zlib.h>

#include "exception/BasicException.h"

namespace archive {

class PersistentObject;

// One pass of writing or reading an object archive: a fixed plain header
// followed by one zlib stream carrying primitive values, strings, object
// references and float references. There is no table of contents: the
// reader must make the same sequence of calls that the writer made.
//
// Values are little-endian with no alignment and no type tags:
//   bool, 8-bit integers: 1 byte; 16-bit: 2 bytes; 32-bit and float: 4;
//   double: 8; string: 32-bit byte count then the bytes, no terminator;
//   string list: 32-bit count then each string.
//
// An archive is used on one open stream (a std::fstream or a
// std::stringstream opened in binary mode), which it does not own and
// which must outlive it. Every failure throws ZoetriansArchive::Exception;
// after a throw the archive must not be used again (destroying it is fine).
//
// Not thread-safe: one thread uses an archive at a time.
class ZoetriansArchive {
 public:
  // The error of every archive operation. Its text is one of the texts in
  // archive/ArchiveFormat.h.
  class Exception : public exception::BasicException {
   public:
    using BasicException::BasicException;
  };

  enum class Mode { kRead, kWrite };

  // Writing: writes the header and the version (12) to `stream`, which
  // must be open for binary output. Throws "ZAR0003: zlib failed to
  // initialise" if the compressor cannot be set up.
  //
  // Reading: `stream` must be open for binary input. Checks the 79-byte
  // header ("ZAR0002: Not a zoetrians archive" on any difference or a
  // short file) and reads the version; refuses a version above 12 with
  // "archive_error" unless `ignoreVersion` is set. Throws "ZAR0001: zlib
  // failed to initialise" if the decompressor cannot be set up.
  ZoetriansArchive(std::iostream& stream, Mode mode, bool ignoreVersion = false);

  // Writing: compresses what is still buffered and ends the zlib stream;
  // the file is complete only after this. A failure of the stream shows
  // in the stream's state, which the caller checks after destruction.
  // Reading: releases the decompressor. Does not close the stream.
  ~ZoetriansArchive();

  ZoetriansArchive(const ZoetriansArchive&) = delete;
  ZoetriansArchive& operator=(const ZoetriansArchive&) = delete;

  Mode GetMode() const { return mode_; }
  // The version read from the file, or 12 when writing. Readers of single
  // classes use it to accept older layouts.
  std::int32_t GetVersion() const { return version_; }

  // Primitive values. A Read throws "archive_error" when the data ends or
  // is corrupt; it never waits for more.
  void WriteBool(bool value);
  void WriteInt8(std::int8_t value);
  void WriteUInt8(std::uint8_t value);
  void WriteInt16(std::int16_t value);
  void WriteUInt16(std::uint16_t value);
  void WriteInt32(std::int32_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  void ReadBool(bool& value);
  void ReadInt8(std::int8_t& value);
  void ReadUInt8(std::uint8_t& value);
  void ReadInt16(std::int16_t& value);
  void ReadUInt16(std::uint16_t& value);
  void ReadInt32(std::int32_t& value);
  void ReadUInt32(std::uint32_t& value);
  void ReadFloat(float& value);
  void ReadDouble(double& value);

  // Strings. A zero-terminated text is written exactly like a string of
  // its length. Writing a string or list of 2^31 or more bytes or items
  // throws "archive_error" (the count is 32-bit). Reading replaces `value`; a count that is negative or
  // larger than the rest of the data could hold throws "archive_error"
  // before anything is allocated for it.
  void WriteString(const char* text);
  void WriteString(const std::string& value);
  void ReadString(std::string& value);
  void WriteStringList(const std::vector<std::string>& values);
  void ReadStringList(std::vector<std::string>& values);

  // Reads a 32-bit count of items that each take at least `minItemBytes`
  // bytes of the rest of the data (at least 1 is assumed). Throws
  // "archive_error" when the count is negative or when that many items
  // cannot follow, so that a corrupt count is refused before a container
  // is sized by it.
  std::int32_t ReadCount(std::size_t minItemBytes);

  // Object references. Writing null writes -2; an object already written
  // in this archive is written as its id alone; a new object gets the next
  // id (recorded first, so references to it from its own contents find
  // it), its class index (and the class name on first use), "OBST", its
  // own Write, and "OBEN". The object must stay alive and at the same
  // address until the archive is destroyed.
  void WriteObject(const PersistentObject* object);
  // Reads a reference written by WriteObject. `object` becomes null for
  // -2, the same object for an id read before, or a new object made by
  // the class registry and filled by its Read. A class name that nobody
  // registered gives null and nothing more is read. The archive keeps a
  // reference to every object it read, until it is destroyed; the
  // caller's pointers share ownership.
  void ReadObject(std::shared_ptr<PersistentObject>& object);

  // Float references. A target float is transferred as its value and its
  // address is registered with the next float id; a reference transfers
  // the id of a registered address (-1 for null).
  //
  // Writing a target whose address is already registered, or a reference
  // to an address not registered earlier, throws "archive_error".
  void WriteFloatRefTarget(const float& value);
  void WriteFloatRef(const float* address);
  // Reading registers `value`'s address, which must stay valid while
  // references to it are read. A reference id that is neither -1 nor a
  // registered id throws "archive_error".
  void ReadFloatRefTarget(float& value);
  void ReadFloatRef(float*& address);

 private:
  void WriteBytes(const void* data, std::size_t size);
  void WriteCountedBytes(const char* data, std::size_t size);
  void ReadBytes(void* data, std::size_t size);
  void ReadIntoString(std::string& value, std::size_t size);
  void CompressPlainBuffer();
  void FinishWriting();
  void RefillPlainBuffer();
  std::uint64_t MostBytesLeft() const;
  void StartReading(bool ignoreVersion);
  void StartWriting();

  std::iostream& stream_;  // not owned
  const Mode mode_;
  std::int32_t version_ = 0;
  z_stream compressor_{};  // deflate or inflate state, by mode
  bool compressorReady_ = false;
  std::unique_ptr<unsigned char[]> compressedBuffer_;  // kBufferSize bytes
  std::unique_ptr<unsigned char[]> plainBuffer_;       // kBufferSize bytes
  std::size_t plainSize_ = 0;                          // bytes held in plainBuffer_
  std::size_t readPosition_ = 0;                       // reading: next unread byte of plainBuffer_

  // Reading: whether the zlib stream's end was reached or the file has
  // no more bytes, and how many compressed bytes the file still holds
  // (-1 when the stream cannot tell its size).
  bool streamEnded_ = false;
  bool inputEnded_ = false;
  std::int64_t compressedLeft_ = -1;

  std::unordered_map<const PersistentObject*, std::int32_t> objectIds_;  // writing
  std::vector<std::shared_ptr<PersistentObject>> objects_;               // reading
  std::unordered_map<std::string, std::int32_t> classIds_;               // writing
  std::vector<std::string> classNames_;                                  // reading
  std::unordered_map<const float*, std::int32_t> floatIds_;              // writing
  std::vector<float*> floats_;                                           // reading
};

}  // namespace archive
