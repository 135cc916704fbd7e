#include "zoengine/EngineConnection.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/CommandRunner.h"
#include "zoengine/zoengine.h"

namespace zoengine {

int32_t CopyText(std::string_view text, char* buffer, int32_t size) {
  const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return length == text.size() ? ZOETRIANS_OK : ZOETRIANS_BAD_ARGUMENT;
}

EngineConnection::EngineConnection(std::string gameName) : gameName_(std::move(gameName)) {}

// Runs when the last user of the connection lets go of it, so no lock.
EngineConnection::~EngineConnection() { channel_.Disconnect(); }

int32_t EngineConnection::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connected_) connected_ = channel_.Connect(gameName_);
  return connected_ ? ZOETRIANS_OK : ZOETRIANS_NO_ENGINE;
}

int32_t EngineConnection::Execute(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  reply_.clear();
  if (!connected_ && !(connected_ = channel_.Connect(gameName_))) return ZOETRIANS_NO_ENGINE;

  request_.assign(engine::CommandRunner::kExecutePrefix);
  request_.append(text);
  const bool sent = request_.size() < UINT32_MAX &&
                    channel_.Transact(request_.c_str(), static_cast<uint32_t>(request_.size() + 1));
  if (!sent) {
    channel_.Disconnect();
    connected_ = false;
    return ZOETRIANS_NOT_ANSWERED;
  }
  const uint32_t status = channel_.ReplyStatus();
  try {
    reply_.assign(channel_.ReplyText());
  } catch (...) {
    channel_.Release();  // never keep the engine's other clients waiting
    throw;
  }
  channel_.Release();
  return status == 0 ? ZOETRIANS_OK : ZOETRIANS_ENGINE_ERROR;
}

int32_t EngineConnection::ReplySize() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32_t>(std::min<size_t>(reply_.size() + 1, INT32_MAX));
}

int32_t EngineConnection::CopyReply(char* buffer, int32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  return CopyText(reply_, buffer, size);
}

}  // namespace zoengine
