#pragma once

// Building binary files byte by byte, for the tests, the fuzzers' seeds and
// the benchmarks of every file format: header only, so that fuzz targets can
// use it without the test library (their target must link zlib and codec).

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "codec/LittleEndian.h"

namespace testsupport {

// The four bytes of `value`, lowest first.
inline std::string LittleEndian32(std::uint32_t value) {
  unsigned char bytes[4];
  codec::EncodeLittleEndian<std::uint32_t>(value, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// zlib's own one-call compression of `plain` at `level`: a zlib stream
// (header and Adler-32 check). Throws std::runtime_error when zlib fails.
inline std::string ZlibCompress(const std::string& plain, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                plain.size(), level) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

}  // namespace testsupport
