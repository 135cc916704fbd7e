#pragma once

// CPU time of the whole benchmark program, for ratios that a busy machine
// disturbs less than the wall clock.

#include <time.h>

namespace bench {

// Seconds of CPU the process has used, user and system (so that page
// faults and writing files count).
inline double ProcessCpuSeconds() {
  timespec now;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace bench
