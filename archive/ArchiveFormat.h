#pragma once

#include <cstddef>
#include <cstdint>

namespace archive {

// Layout constants of the object archive file, shared by its reader and
// writer.
//
// An archive file is the plain header below followed by one zlib stream
// (deflate with zlib framing). The stream's content starts with the
// archive version as a 32-bit little-endian integer; everything after it
// is written by the archive's users.
namespace format {

// The 77 header characters, followed in the file by the bytes 0x1A 0x04.
inline constexpr char kHeaderText[] =
    "Zoetrians Evolution Engine - Archived information file. zLib 1.13 compressed.";
inline constexpr std::size_t kHeaderTextSize = sizeof(kHeaderText) - 1;  // 77
inline constexpr unsigned char kHeaderTrailer[] = {0x1A, 0x04};
inline constexpr std::size_t kHeaderSize = kHeaderTextSize + sizeof(kHeaderTrailer);  // 79

// The version every writer puts first into the stream; readers refuse
// anything above it unless told to ignore the version.
inline constexpr std::int32_t kCurrentVersion = 12;

// Size of each of the archive's two buffers (compressed and plain bytes).
inline constexpr std::size_t kBufferSize = 16384;

// Compression level of the writer.
inline constexpr int kCompressionLevel = 6;

// Object references: the id written for a null object.
inline constexpr std::int32_t kNullObjectId = -2;
// Float references: the id written for a null float address.
inline constexpr std::int32_t kNullFloatId = -1;

// Strings written around an object's own contents.
inline constexpr char kObjectStart[] = "OBST";
inline constexpr char kObjectEnd[] = "OBEN";

// The error texts the archive throws.
inline constexpr char kReadInitError[] = "ZAR0001: zlib failed to initialise";
inline constexpr char kNotAnArchiveError[] = "ZAR0002: Not a zoetrians archive";
inline constexpr char kWriteInitError[] = "ZAR0003: zlib failed to initialise";
inline constexpr char kArchiveError[] = "archive_error";

}  // namespace format

}  // namespace archive
