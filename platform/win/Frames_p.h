#pragma once
// Display frames: how long one is on a window's screen, and the gate that brings a top-level
// window's screen up to date at most once a frame.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QObject;
class QWidget;

// One display frame of the screen Widget is on, in nanoseconds (60 a second where the screen
// gives no rate).
int64_t DisplayFrameNs(const QWidget* Widget);
// The steady clock in nanoseconds.
int64_t SteadyNowNs();
// Calls Work once WaitNs nanoseconds of the steady clock have passed, on the GUI thread, unless
// Context is gone by then (a precise timer).
void AfterNs(int64_t WaitNs, QObject* Context, std::function<void()> Work);

// The clock the display frames are counted on: what SteadyNowNs, DisplayFrameNs and AfterNs
// answer and do while one is in place (SetFrameClock), so that tests step frames themselves.
class TFrameClock {
public:
  virtual ~TFrameClock() = default;
  virtual int64_t NowNs() = 0;
  virtual int64_t FrameNs(const QWidget* Widget) = 0;
  virtual void AfterNs(int64_t WaitNs, QObject* Context, std::function<void()> Work) = 0;
};
// Puts Clock in place of the steady clock, the screens' rates and the timers; nullptr gives
// them back.
void SetFrameClock(TFrameClock* Clock);

// Paints of one top-level window, at most one a display frame: Qt's request to paint the
// window's changes and copy them to the screen, when it comes within a frame of the last one,
// waits until that frame is over, so that every change of a frame reaches the screen in one
// paint. A paint asked for at once (UpdateWindow) is never held, and restarts the frame.
class TFrameGate {
public:
  // True when Window's paint request is held: the gate makes it again at the frame's end.
  bool Hold(QWidget* Window);
  // Work that brings a part of Window (Context's) up to date, done before the window's next
  // paint: at the latest the one that follows the next tick of the display frame's clock
  // (Context's work is asked for once until then). Every change of a frame reaches the screen
  // in one paint, within a frame of it.
  void AtNextFrame(QWidget* Window, QObject* Context, std::function<void()> Work);
  // Does the work due, before a paint the gate lets through.
  void BeforePaint();
  // The gate waits for a time to make Window's paint request (held, or work due).
  bool Waiting() const { return wakeAt_ != 0; }
  // Makes the request now when its time is at or before Now (the loop turns while the wake's
  // timer is put off).
  void WakeIfDue(QWidget* Window, int64_t Now);

private:
  // Makes Window's request at At (steady-clock nanoseconds), unless an earlier one is armed.
  void Arm(QWidget* Window, int64_t At);
  void Wake(QWidget* Window);

  int64_t last_ = 0;      // steady-clock nanoseconds of the last paint let through
  int64_t wakeAt_ = 0;    // when the gate makes its request; 0: no request waits
  uint64_t armed_ = 0;    // the armed wake's number: a timer of an earlier one does nothing
  bool held_ = false;     // a request waits for the frame's end
  bool release_ = false;  // the gate is making its held request
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> due_;  // work before the next paint
};

// A top-level window whose paints go through a frame gate.
struct TFramedWindow {
  virtual ~TFramedWindow() = default;
  TFrameGate frames;
};
// The frame gate of the top-level window Widget is in; nullptr when that window has none.
TFrameGate* FrameGateOf(QWidget* Widget);

// Runs Paint (which asks Qt to paint now) with every gate open.
template <typename F>
void PaintAtOnce(F&& Paint);
// Paints now what Window's gate holds (what Qt has still to paint of it), as the frame's end would.
void PaintHeld(QWidget* Window);

namespace frames_detail {
extern int gAtOnce;
extern TFrameClock* gClock;
}

template <typename F>
void PaintAtOnce(F&& Paint) {
  struct Open {
    Open() { ++frames_detail::gAtOnce; }
    ~Open() { --frames_detail::gAtOnce; }
  } open;
  Paint();
}
