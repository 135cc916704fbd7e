// libFuzzer target: the relay link's frame reader, as both the relay and
// its clients run it on bytes from the network. The first input byte picks
// the reader's limit (1 to 256, or the client's), the second the size of
// the pieces the rest arrives in. Every frame taken out, encoded again,
// must give back exactly the bytes it was read from, in order; a frame is
// never longer than the limit; once malformed, the reader stays so.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/FrameReader.h"
#include "engine/RelayProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t limit = data[0] == 0 ? engine::relay::kClientFrameLimit : data[0];
  const size_t piece = data[1] == 0 ? size : data[1];
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  engine::FrameReader reader(limit);
  std::string taken;  // the frames read, encoded again
  bool malformed = false;
  for (size_t at = 0; at < input.size(); at += piece) {
    const std::string chunk = input.substr(at, piece);
    reader.Append(chunk.data(), chunk.size());
    char kind = 0;
    std::string body;
    for (;;) {
      const engine::FrameReader::Result result = reader.Next(kind, body);
      if (result == engine::FrameReader::Result::kNeedMore) break;
      if (result == engine::FrameReader::Result::kMalformed) {
        malformed = true;
        break;
      }
      if (malformed || body.size() + 1 > limit) std::abort();
      taken += engine::relay::EncodeFrame(kind, body);
      if (input.compare(0, taken.size(), taken) != 0) std::abort();
    }
  }
  char kind = 0;
  std::string body;
  if (malformed && reader.Next(kind, body) != engine::FrameReader::Result::kMalformed) std::abort();
  return 0;
}
