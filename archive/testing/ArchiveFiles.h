#pragma once

// Helpers for tests that build archive files byte by byte or write and
// read them in memory. Test code only.

#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <zlib.h>

#include "archive/ArchiveFormat.h"
#include "archive/ZoetriansArchive.h"
#include "testsupport/Bytes.h"

namespace archive::testing {

// The 79 header bytes.
inline std::string Header() {
  std::string header(format::kHeaderText, format::kHeaderTextSize);
  header.push_back('\x1A');
  header.push_back('\x04');
  return header;
}

// A 32-bit little-endian integer.
inline std::string Int32(std::int32_t value) {
  return testsupport::LittleEndian32(static_cast<std::uint32_t>(value));
}

// A string as the archive encodes it: count, then the bytes.
inline std::string String(const std::string& text) {
  return Int32(static_cast<std::int32_t>(text.size())) + text;
}

// zlib's own inflation of a complete zlib stream.
inline std::string Inflate(const std::string& compressed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit failed");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  std::string plain;
  char chunk[65536];
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    plain.append(chunk, sizeof chunk - z.avail_out);
  }
  inflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("not a complete zlib stream");
  return plain;
}

// A whole archive file whose decompressed content is `plain` (which
// starts with the version).
inline std::string File(const std::string& plain, int level = 6) {
  return Header() + testsupport::ZlibCompress(plain, level);
}

// The bytes of an archive written by `write`.
inline std::string Write(const std::function<void(ZoetriansArchive&)>& write) {
  std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
  {
    ZoetriansArchive archive(stream, ZoetriansArchive::Mode::kWrite);
    write(archive);
  }
  return stream.str();
}

// The decompressed content of an archive file.
inline std::string Plain(const std::string& file) { return Inflate(file.substr(format::kHeaderSize)); }

// A stream to read `file` from.
inline std::stringstream ReadStream(const std::string& file) {
  return std::stringstream(file, std::ios::in | std::ios::out | std::ios::binary);
}

}  // namespace archive::testing
