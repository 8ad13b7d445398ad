#pragma once
// The calling thread's processor time of a piece of work, so that other programs on a busy
// machine do not count in a benchmark's figure.

#include <time.h>

#include <functional>

namespace bench {

inline double ThreadSeconds(const std::function<void()>& Work) {
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  Work();
  return now() - start;
}

}  // namespace bench
