/*
 * Ignores SIGXFSZ, so writing past the file size limit fails with EFBIG; `mode` is unused here.
 */
#include "platform/StandardStreams.h"

#include <csignal>

namespace platform {

void PrepareStandardStreams(StreamMode /*mode*/) { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
