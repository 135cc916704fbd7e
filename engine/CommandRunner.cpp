#include "engine/CommandRunner.h"

#include <utility>

#include "engine/WhichEngine.h"

namespace engine {

CommandRunner::CommandRunner(const WhichEngine& whichEngine)
    : gameName_([&whichEngine] { return whichEngine.GameName(); }) {}

CommandRunner::CommandRunner(std::string name) : gameName_([name = std::move(name)] { return name; }) {}

bool CommandRunner::Execute(std::string text, std::string& reply, bool withExecutePrefix) {
  if (connectPerRequest_ || !channel_.isConnected()) {
    if (!channel_.Connect(gameName_())) {
      reply = kConnectFailedText;
      return false;
    }
  }
  const std::string request = withExecutePrefix ? kExecutePrefix + text : std::move(text);
  if (request.size() >= UINT32_MAX ||
      !channel_.Transact(request.c_str(), static_cast<uint32_t>(request.size() + 1))) {
    reply = kTransactionFailedText;
    channel_.Disconnect();
    return false;
  }
  const uint32_t status = channel_.ReplyStatus();
  reply.assign(channel_.ReplyText());
  channel_.Release();
  if (connectPerRequest_) channel_.Disconnect();
  return status == 0;
}

std::string CommandRunner::FetchScriptSource(uint8_t family, uint8_t genus, uint16_t species, uint16_t event,
                                             int& prefixLength) {
  const std::string numbers = std::to_string(family) + " " + std::to_string(genus) + " " +
                              std::to_string(species) + " " + std::to_string(event);
  std::string reply;
  if (!Execute("outs sorc " + numbers, reply, true)) return reply;
  const std::string head = "scrp " + numbers + " ";
  prefixLength = static_cast<int>(head.size());
  return head + reply + " endm";
}

}  // namespace engine
