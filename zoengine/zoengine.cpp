// The C entry points of libzoengine.so.
#include "zoengine/zoengine.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "engine/RelayTransport.h"
#include "engine/WhichEngine.h"
#include "platform/RegistryStore.h"
#include "zoengine/EngineConnection.h"
#include "zoengine/HandleTable.h"

namespace {

using zoengine::EngineConnection;

// The open connections. Never freed: a control handler may still close a
// connection while the process runs its exit handlers.
zoengine::HandleTable<EngineConnection>& Connections() {
  static auto* table = new zoengine::HandleTable<EngineConnection>;
  return *table;
}

// Runs `call`, turning a failed allocation into a result code: no exception
// may leave a C entry point.
template <typename Call>
int32_t Guarded(Call call) noexcept {
  try {
    return call();
  } catch (...) {
    return ZOETRIANS_OUT_OF_MEMORY;
  }
}

}  // namespace

extern "C" {

int32_t ZoetriansLastGame(char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return ZOETRIANS_BAD_ARGUMENT;
  buffer[0] = '\0';
  return Guarded([&]() -> int32_t {
    std::string name;
    // Behind a relay, its game; when it cannot be reached, the local one, so
    // that the failure reads as it does for a missing local engine. The
    // registry is read directly: WhichEngine would end the process when no
    // game is registered.
    const std::string relay = engine::RelayAddress();
    if (relay.empty() || !engine::RelayTransport(relay, {}).FetchGameName(name)) {
      platform::ReadRegistryString(platform::Hive::kCurrentUser, engine::WhichEngine::kEngineKey,
                                   engine::WhichEngine::kDefaultGameValue, name);
    }
    const int32_t copied = zoengine::CopyText(name, buffer, size);
    return name.empty() ? ZOETRIANS_NO_ENGINE : copied;
  });
}

int32_t ZoetriansConnect(const char* gameName, int32_t* handle) {
  if (handle == nullptr) return ZOETRIANS_BAD_ARGUMENT;
  std::atomic_ref<int32_t>(*handle).store(0);
  if (gameName == nullptr) return ZOETRIANS_BAD_ARGUMENT;
  return Guarded([&]() -> int32_t {
    auto connection = std::make_shared<EngineConnection>(gameName);
    const int32_t opened = connection->Open();
    if (opened != ZOETRIANS_OK) return opened;
    const int32_t added = Connections().Add(std::move(connection));
    if (added == 0) return ZOETRIANS_TOO_MANY_CONNECTIONS;
    std::atomic_ref<int32_t>(*handle).store(added);
    return ZOETRIANS_OK;
  });
}

int32_t ZoetriansExecute(int32_t handle, const char* text) {
  if (text == nullptr) return ZOETRIANS_BAD_ARGUMENT;
  const std::shared_ptr<EngineConnection> connection = Connections().Find(handle);
  if (!connection) return ZOETRIANS_BAD_HANDLE;
  return Guarded([&] { return connection->Execute(text); });
}

int32_t ZoetriansResult(int32_t handle, char* buffer, int32_t size) {
  const std::shared_ptr<EngineConnection> connection = Connections().Find(handle);
  if (buffer == nullptr) return connection ? connection->ReplySize() : 1;
  if (size < 1) return ZOETRIANS_BAD_ARGUMENT;
  if (!connection) {
    buffer[0] = '\0';
    return ZOETRIANS_BAD_HANDLE;
  }
  return connection->CopyReply(buffer, size);
}

int32_t ZoetriansDisconnect(int32_t* handle) {
  if (handle == nullptr) return ZOETRIANS_BAD_ARGUMENT;
  const int32_t closing = std::atomic_ref<int32_t>(*handle).exchange(0);
  // An execution that still holds the connection closes it when it ends.
  return Connections().Remove(closing) ? ZOETRIANS_OK : ZOETRIANS_BAD_HANDLE;
}

}  // extern "C"
