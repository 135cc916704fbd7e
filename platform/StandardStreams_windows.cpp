/*
 * Sets stdin, stdout and stderr to binary or text translation, as the caller asks, through each
 * stream's descriptor.
 */
#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

namespace platform {

void PrepareStandardStreams(StreamMode mode) {
  const int translation = mode == StreamMode::kText ? _O_TEXT : _O_BINARY;
  // _setmode's result is not checked.
  for (FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), translation);
}

}  // namespace platform
