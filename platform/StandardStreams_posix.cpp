#include "platform/StandardStreams.h"

#include <csignal>

namespace platform {

void PrepareStandardStreams() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
