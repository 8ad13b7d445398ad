// A process ends even while a thread still waits in Synchronize for the main thread.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/rtl/Classes.h"

namespace {

class TWaitingThread : public TThread {
protected:
  void Execute() override {
    Synchronize([] {});  // the main thread never runs it
  }
};

}  // namespace

TEST(SynchronizeAtExit, ProcessEndsWhileAThreadWaitsInSynchronize) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a hang is CTest's to end: the child goes with the test
    SetMainThread();
    // The thread's call is queued for the main thread (the queue wakes it) before the exit.
    static std::atomic<bool> queued{false};
    WakeMainThread = [] { queued = true; };
    auto* t = new TWaitingThread;  // left running on purpose
    t->Start();
    while (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::exit(0);
  }
  // A process that hung at exit would hold this wait, which CTest's time limit ends.
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
