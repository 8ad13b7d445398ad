#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"
#include "platform/win/WinUser.h"
#include "platform/win/WinUserSent_p.h"
#include "testing/TestSupport.h"

// Whether the address checker is built in (it keeps freed memory from reuse for a while).
#if defined(__SANITIZE_ADDRESS__)
#define RCV_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RCV_ADDRESS_CHECKER 1
#endif
#endif
#ifndef RCV_ADDRESS_CHECKER
#define RCV_ADDRESS_CHECKER 0
#endif

namespace {

// Pumps Qt until cond holds (only a failure waits out the suite's patience).
template <typename F>
bool PumpUntil(F cond) {
  auto end = std::chrono::steady_clock::now() + test_patience::kWait;
  while (!cond() && std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return cond();
}

}  // namespace

TEST(WinUser, SendMessageFromWorkerBlocksUntilTheGuiThreadHandledIt) {
  std::atomic<bool> handled{false};
  bool wasInSend = false, returnedBeforeTheHandler = true;
  std::atomic<bool> returned{false};
  HWND wnd = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      wasInSend = InSendMessage() != 0;
      returnedBeforeTheHandler = returned;
      handled = true;
      m.Result = static_cast<LRESULT>(m.WParam * 2);
    }
  });
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] {
    result = SendMessage(wnd, WM_USER + 1, 21, 0);
    returned = true;
  });
  // The worker cannot return before the GUI thread runs the handler: it still waits when the
  // handler runs, and returns what the handler answered.
  ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(handled);
  EXPECT_FALSE(returnedBeforeTheHandler);
  EXPECT_TRUE(wasInSend);
  EXPECT_EQ(result, 42);
  DeallocateHWnd(wnd);
}

TEST(WinUser, ReplyMessageReleasesTheSenderBeforeTheHandlerEnds) {
  std::atomic<bool> returned{false};
  bool releasedDuringHandler = false;
  HWND wnd = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != 1025) return;
    EXPECT_EQ(ReplyMessage(7), 1);
    EXPECT_EQ(ReplyMessage(8), 0);  // only once
    // The handler goes on while the worker is already free.
    releasedDuringHandler = PumpUntil([&] { return returned.load(); });
    m.Result = 99;  // too late: the sender has its answer
  });
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] {
    result = SendMessage(wnd, 1025, 1, 0);
    returned = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(releasedDuringHandler);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(ReplyMessage(0), 0);  // not inside a sent message
  DeallocateHWnd(wnd);
}

// A handle's memory is soon given to a new window: a message still queued for the destroyed
// one must not reach the window made after it, whatever its address. The address checker keeps
// freed memory back from reuse, so under it the test runs again in a child process of this
// executable with that quarantine off, where the address comes back as in a plain build.
TEST(WinUser, AMessagePostedToADestroyedWindowNeverReachesTheNextWindow) {
#if RCV_ADDRESS_CHECKER
  if (std::getenv("RCV_REUSE_CHILD") == nullptr) {
    // The child's environment: this one with the quarantine off and the child marked.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    const char* given = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (given != nullptr ? given : "") +
                  ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0:detect_leaks=0");
    env.push_back("RCV_REUSE_CHILD=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char filter[] = "--gtest_filter=WinUser.AMessagePostedToADestroyedWindowNeverReachesTheNextWindow";
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter, nullptr};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execve(self, argv, envp.data());
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run with freed memory reused at once failed (status " << status << ")";
    return;
  }
#endif
  std::vector<UINT> got;
  bool sameAddress = false;
  for (int i = 0; i < 50 && !sameAddress; ++i) {
    HWND old = AllocateHWnd([](TMessage&) {});
    EXPECT_TRUE(PostMessage(old, 1200, 0, 0));
    DeallocateHWnd(old);
    HWND next = AllocateHWnd([&](TMessage& m) { got.push_back(m.Msg); });
    sameAddress = next == old;
    Application->ProcessMessages();
    DeallocateHWnd(next);
  }
  ASSERT_TRUE(sameAddress) << "no handle was made again at a freed handle's address";
  EXPECT_TRUE(got.empty());
}

TEST(WinUser, SendToADestroyedWindowAnswersZeroAndPostedMessagesArriveInOrder) {
  std::vector<UINT> got;
  HWND wnd = AllocateHWnd([&](TMessage& m) { got.push_back(m.Msg); });
  EXPECT_TRUE(PostMessage(wnd, 1124, 0, 0));
  EXPECT_TRUE(PostMessage(wnd, 1125, 0, 0));
  EXPECT_TRUE(got.empty());  // posted: not yet
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<UINT>{1124, 1125}));

  EXPECT_TRUE(PostMessage(wnd, 1126, 0, 0));
  DeallocateHWnd(wnd);  // a message still queued is dropped
  Application->ProcessMessages();
  EXPECT_EQ(got.size(), 2u);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_FALSE(PostMessage(wnd, 1, 0, 0));
  std::atomic<LRESULT> r{-1};
  std::thread([&] { r = SendMessage(wnd, 1, 0, 0); }).join();
  EXPECT_EQ(r, 0);
}

// A sender waiting on the GUI thread is released with 0, without its handler running, when its
// window goes or when the message loop has ended; after the loop's end later sends answer 0 at once.
TEST(WinUser, PendingSendAnswersZeroWhenItsWindowGoesOrTheLoopHasEnded) {
  struct Case {
    const char* Name;
    std::function<void(HWND)> End;
    bool WindowGoes;
  };
  const Case cases[] = {
      {"window destroyed", [](HWND wnd) { DeallocateHWnd(wnd); }, true},
      {"loop ended", [](HWND) { HandleSentMessages(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::atomic<int> handled{0};
    HWND wnd = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      ++handled;
      m.Result = 5;
    });
    std::atomic<LRESULT> result{-1};
    std::thread sender([&] { result = SendMessage(wnd, WM_USER, 0, 0); });
    while (SentMessagesWaiting() == 0) std::this_thread::yield();  // the sender queued and waits
    c.End(wnd);
    // No message handling from here on: the sender must come back by itself (one that never
    // does holds the join, which CTest's time limit ends).
    sender.join();
    EXPECT_EQ(result, 0);
    Application->ProcessMessages();
    EXPECT_EQ(handled, 0);
    if (c.WindowGoes) continue;

    std::atomic<LRESULT> late{-1};
    std::thread([&] { late = SendMessage(wnd, WM_USER, 0, 0); }).join();  // answered at once
    EXPECT_EQ(late, 0);
    HandleSentMessages(true);
    std::thread again([&] { late = SendMessage(wnd, WM_USER, 0, 0); });
    EXPECT_TRUE(PumpUntil([&] { return late.load() == 5; }));
    again.join();
    EXPECT_EQ(handled, 1);
    DeallocateHWnd(wnd);
  }
}

TEST(WinUserDeathTest, ProcessEndsWhileAThreadWaitsInSendMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a hang is CTest's to end: the child goes with the test
        static std::atomic<bool> sending{false};
        static HWND wnd = AllocateHWnd([](TMessage&) {});
        std::thread([] {
          sending = true;
          SendMessage(wnd, WM_USER, 0, 0);  // the GUI thread never handles it
        }).detach();
        while (!sending || SentMessagesWaiting() == 0) std::this_thread::yield();  // it waits
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WinUser, MainThreadWaitingForAWorkerHandlesWhatTheWorkerSendsMeanwhile) {
  // As a port closing its event thread: the main thread waits in WaitFor while the
  // thread is blocked sending to a window of the main thread (and synchronising).
  std::vector<WPARAM> got;
  int synced = 0;
  HWND wnd = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != 1025) return;
    got.push_back(m.WParam);
    m.Result = 1;
  });
  std::atomic<int> answered{0};
  TAnonymousThread worker([&](TThread*) {
    for (WPARAM i = 0; i < 200; ++i) {
      answered += static_cast<int>(SendMessage(wnd, 1025, i, 0));
      if (i % 50 == 0) TThread::Synchronize([&] { ++synced; });
    }
  });
  worker.Start();
  worker.WaitFor();
  EXPECT_EQ(answered, 200);
  ASSERT_EQ(got.size(), 200u);
  for (WPARAM i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
  EXPECT_EQ(synced, 4);
  DeallocateHWnd(wnd);
}

TEST(WinUser, WindowTimerDeliversWmTimerUntilKilled) {
  std::vector<WPARAM> ids;
  HWND wnd = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_TIMER) ids.push_back(m.WParam);
  });
  EXPECT_EQ(SetTimer(wnd, 5, 10), 5u);
  ASSERT_TRUE(PumpUntil([&] { return ids.size() >= 2; }));
  EXPECT_EQ(ids[0], 5u);
  EXPECT_TRUE(KillTimer(wnd, 5));
  EXPECT_FALSE(KillTimer(wnd, 5));
  size_t n = ids.size();
  LetLoopRun(std::chrono::milliseconds(60));
  EXPECT_EQ(ids.size(), n);
  DeallocateHWnd(wnd);
}

TEST(WinUser, RegisteredMessagesAreStablePerName) {
  UINT a = RegisterWindowMessage(u"GridEditDone");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"GridEditDone"), a);
  EXPECT_NE(RegisterWindowMessage(u"DTPShiftFocus"), a);
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

TEST(WinUser, CursorsAreDestroyedOnceAndOnlyWhenCreatedHere) {
  uint8_t andPlane[2 * 16], xorPlane[2 * 16];
  std::fill(std::begin(andPlane), std::end(andPlane), uint8_t(0xFF));
  std::fill(std::begin(xorPlane), std::end(xorPlane), uint8_t(0));
  HCURSOR a = CreateCursor(nullptr, 1, 2, 16, 16, andPlane, xorPlane);
  HCURSOR b = CreateCursor(nullptr, 0, 0, 16, 16, andPlane, xorPlane);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, a);
  EXPECT_EQ(DestroyCursor(a), 1);
  EXPECT_EQ(DestroyCursor(a), 0);  // a second destroy frees nothing twice
  EXPECT_EQ(DestroyCursor(nullptr), 0);
  // b is left for the process's end, which frees it (the sanitizer run finds no leak).
}
