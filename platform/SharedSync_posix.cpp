/*
 * Initialises the process-shared robust mutex and computes the monotonic deadlines used by the
 * shared mutex and event helpers.
 */
#include "platform/SharedSync.h"

namespace platform {

int InitSharedMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attr;
  int rc = pthread_mutexattr_init(&attr);
  if (rc != 0) return rc;
  rc = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  if (rc == 0) rc = pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  if (rc == 0) rc = pthread_mutex_init(mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  return rc;
}

timespec DeadlineAfter(std::chrono::nanoseconds timeout) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Sub-second parts are summed first and their overflow carried: now at .9 s plus a 1.5 s timeout
  // gives total 1.4e9, so 1 + 1 seconds are added and 400000000 ns remain.
  const long long total = static_cast<long long>(now.tv_nsec) + timeout.count() % 1000000000;
  timespec deadline;
  deadline.tv_sec = now.tv_sec + static_cast<time_t>(timeout.count() / 1000000000 + total / 1000000000);
  deadline.tv_nsec = static_cast<long>(total % 1000000000);
  return deadline;
}

}  // namespace platform
