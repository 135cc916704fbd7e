/*
 * Wraps an engine transport for the C library: the transport stays open across exchanges, one
 * mutex serialises every operation, and Execute stores the reply that ReplySize and CopyReply
 * later read.
 */
#include "zoengine/EngineConnection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/CommandRunner.h"
#include "zoengine/zoengine.h"

namespace zoengine {

int32_t CopyText(std::string_view text, char* buffer, int32_t size) {
  // Needs size of at least 1, since up to size - 1 bytes plus the NUL are written; e.g. a 10-byte
  // text into size 4 copies 3 bytes and reports the cut.
  const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return length == text.size() ? ZOETRIANS_OK : ZOETRIANS_BAD_ARGUMENT;
}

EngineConnection::EngineConnection(std::string gameName)
    : transport_(engine::MakeEngineTransport([name = std::move(gameName)] { return name; })) {
  transport_->SetOpenPerExchange(false);
}

// Runs when the last user of the connection lets go of it, so no lock.
EngineConnection::~EngineConnection() { transport_->Close(); }

int32_t EngineConnection::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  return transport_->Open() ? ZOETRIANS_OK : ZOETRIANS_NO_ENGINE;
}

int32_t EngineConnection::Execute(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Builds the request in request_'s existing storage: the execute prefix, then the text.
  request_.assign(engine::CommandRunner::kExecutePrefix);
  request_.append(text);
  uint32_t status = 0;
  switch (transport_->Exchange(request_, status, reply_)) {
    case engine::ExchangeOutcome::kNoEngine: return ZOETRIANS_NO_ENGINE;
    case engine::ExchangeOutcome::kNotAnswered: return ZOETRIANS_NOT_ANSWERED;
    case engine::ExchangeOutcome::kReplied: break;
  }
  // With a nonzero status the reply is still kept in reply_, so the engine's error message can be
  // fetched.
  return status == 0 ? ZOETRIANS_OK : ZOETRIANS_ENGINE_ERROR;
}

int32_t EngineConnection::ReplySize() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The +1 counts the NUL, and the cap keeps a huge reply's size within an int32_t result.
  return static_cast<int32_t>(std::min<size_t>(reply_.size() + 1, INT32_MAX));
}

int32_t EngineConnection::CopyReply(char* buffer, int32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  return CopyText(reply_, buffer, size);
}

}  // namespace zoengine
