// libFuzzer target: the engine's side of the request channel, serving a
// block whose every byte a client may have written, header fields included
// (magic, process id, status, length and capacity). The first input byte
// picks what the engine answers: the request itself, a long reply, or a
// failure; the rest overwrites the block from its first byte. The reply must
// stay inside the data area the engine created, zero-terminated, with a
// length field that counts it.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/ChannelLayout.h"
#include "engine/EngineHost.h"
#include "platform/NamedEvent.h"
#include "platform/SharedObject.h"

namespace {

using engine::EngineHost;
using engine::EngineReply;
namespace channel = engine::channel;

constexpr uint32_t kCapacity = 64;

// The engine and a client's handles on its block and request event, made
// once per process.
struct Channel {
  Channel() {
    const std::string game = "channel_fuzz_" + std::to_string(::getpid());
    std::string error;
    if (!host.Create(game, kCapacity, error) ||
        !block.Open(game + "_mem", channel::kHeaderSize + kCapacity) || !request.Open(game + "_request"))
      std::abort();
  }
  EngineHost host;
  platform::SharedObject block;
  platform::NamedEvent request;
};

EngineReply Answer(std::uint8_t mode, std::string_view request) {
  switch (mode % 3) {
    case 0: return {0, std::string(request)};
    case 1: return {static_cast<uint32_t>(mode), std::string(mode * 3u, 'r')};
    default: throw std::runtime_error(std::string(request) + std::string(mode, 'e'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Channel channel;
  if (size == 0) return 0;
  unsigned char* bytes = static_cast<unsigned char*>(channel.block.data());
  const size_t blockSize = channel::kHeaderSize + kCapacity;
  std::memset(bytes, 0, blockSize);
  std::memcpy(bytes, data + 1, std::min(size - 1, blockSize));

  channel.request.Set();
  const std::uint8_t mode = data[0];
  if (!channel.host.ServeOne([mode](std::string_view request) { return Answer(mode, request); },
                             std::chrono::milliseconds(0)))
    std::abort();  // the request was not served

  const channel::BlockView view(bytes, blockSize);
  const uint32_t length = view.ReadU32(channel::kLengthOffset);
  if (length == 0 || length > kCapacity || bytes[channel::kHeaderSize + length - 1] != 0)
    std::abort();  // the reply is not a zero-terminated text inside the data area
  return 0;
}
