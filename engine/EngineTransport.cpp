/*
 * Chooses the transport for engine requests from ZOETRIANS_ENGINE: a relay over TCP when it holds
 * an address, the local request channel otherwise.
 */
#include "engine/EngineTransport.h"

#include <cstdlib>

#include "engine/LocalTransport.h"
#include "engine/RelayTransport.h"

namespace engine {

std::string RelayAddress() {
  const char* address = std::getenv(kEngineVariable);
  return address != nullptr ? address : "";
}

std::unique_ptr<EngineTransport> MakeEngineTransport(GameNameSource gameName) {
  const std::string address = RelayAddress();
  // An empty variable counts as unset.
  if (!address.empty()) return std::make_unique<RelayTransport>(address, std::move(gameName));
  return std::make_unique<LocalTransport>(std::move(gameName));
}

}  // namespace engine
