#include "engine/CommandRunner.h"

#include <utility>

#include "engine/WhichEngine.h"

CommandRunner::CommandRunner(const WhichEngine& whichEngine)
    : gameName([&whichEngine] { return whichEngine.GameName(); }) {}

CommandRunner::CommandRunner(std::string name)
    : gameName([name = std::move(name)] { return name; }) {}

bool CommandRunner::Execute(std::string text, std::string& reply, bool withExecutePrefix) {
  if (connectPerRequest || !channel.isConnected()) {
    if (!channel.Connect(gameName())) {
      reply = kConnectFailedText;
      return false;
    }
  }
  const std::string request = withExecutePrefix ? kExecutePrefix + text : std::move(text);
  if (request.size() >= UINT32_MAX ||
      !channel.Transact(request.c_str(), static_cast<uint32_t>(request.size() + 1))) {
    reply = kTransactionFailedText;
    channel.Disconnect();
    return false;
  }
  const uint32_t status = channel.ReplyStatus();
  reply.assign(channel.ReplyText());
  channel.Release();
  if (connectPerRequest) channel.Disconnect();
  return status == 0;
}

std::string CommandRunner::FetchScriptSource(uint8_t family, uint8_t genus, uint16_t species,
                                             uint16_t event, int& prefixLength) {
  const std::string numbers = std::to_string(family) + " " + std::to_string(genus) + " " +
                              std::to_string(species) + " " + std::to_string(event);
  std::string reply;
  if (!Execute("outs sorc " + numbers, reply, true)) return reply;
  const std::string head = "scrp " + numbers + " ";
  prefixLength = static_cast<int>(head.size());
  return head + reply + " endm";
}
