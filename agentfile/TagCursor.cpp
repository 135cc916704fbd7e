/*
 * Reads the fields of a tag block through a TagCursor. ReadInt and ReadText both go through
 * ReadBytes, so its one bounds check covers every read and throws before the cursor moves.
 */
#include "agentfile/TagCursor.h"

#include <cstring>

#include "agentfile/Dammit.h"
#include "agentfile/PrayFormat.h"
#include "agentfile/UnspindlerTexts.h"
#include "codec/LittleEndian.h"

namespace agentfile {

const unsigned char* ReadBytes(TagCursor& cursor, std::uint32_t length) {
  // Compared against remaining rather than by forming position + length, so a huge length such as
  // 0xFFFFFFFF never builds a pointer past the data.
  if (length > cursor.remaining) throw Dammit(texts::kUnexpectedEnd);
  const unsigned char* start = cursor.position;
  cursor.position += length;
  cursor.remaining -= length;
  return start;
}

std::int32_t ReadInt(TagCursor& cursor) {
  return static_cast<std::int32_t>(codec::DecodeLittleEndian<std::uint32_t>(ReadBytes(cursor, 4)));
}

std::string ReadText(TagCursor& cursor, std::uint32_t length) {
  const unsigned char* start = ReadBytes(cursor, length);
  // The early return also keeps memchr from running on the null position of an empty cursor.
  if (length == 0) return std::string();
  const void* nul = std::memchr(start, '\0', length);
  std::size_t kept = nul ? static_cast<const unsigned char*>(nul) - start : length;
  return std::string(reinterpret_cast<const char*>(start), kept);
}

}  // namespace agentfile
