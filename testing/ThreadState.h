#pragma once
// A thread of this process as the kernel shows it, for tests whose next step needs another
// thread to sleep in its wait first (an event, a read, a condition): the test waits for that
// state instead of giving the thread a time to get there.
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace test_threads {

// The calling thread's id, as /proc/self/task names it.
inline pid_t CurrentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// True while the thread sleeps (state S): blocked in a wait, neither running nor runnable.
inline bool ThreadSleeps(pid_t Tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(Tid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t name = stat.rfind(')');  // the state follows the parenthesised name
  return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S';
}

// Waits until the thread sleeps. Call it once the thread is about to enter the wait meant:
// a thread that never sleeps holds the test until CTest's time limit ends it.
inline void WaitUntilThreadSleeps(pid_t Tid) {
  while (!ThreadSleeps(Tid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace test_threads
