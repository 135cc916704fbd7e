#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace agentfile {

// A position in a tag block's data and the number of bytes that remain after
// it. It does not own the data, which must outlive it. Every read checks the
// remaining count first and throws Dammit("Unexpected end of chunk.") rather
// than read past the end; a failed read leaves the cursor where it was.
struct TagCursor {
  TagCursor(const unsigned char* data, std::size_t length) : position(data), remaining(length) {}

  const unsigned char* position;  // next byte to read
  std::size_t remaining;          // bytes from `position` to the end of the data
};

// Returns the next little-endian signed 32-bit integer and moves on 4 bytes.
std::int32_t ReadInt(TagCursor& cursor);

// Returns the next `length` bytes as a text cut before its first NUL, and
// moves on by the whole length. Nothing is allocated for a length that is
// greater than what remains.
std::string ReadText(TagCursor& cursor, std::uint32_t length);

// Returns a pointer to the next `length` bytes, unchanged, and moves on by
// `length`. The pointer points into the cursor's data.
const unsigned char* ReadBytes(TagCursor& cursor, std::uint32_t length);

}  // namespace agentfile
