#pragma once
// Display frames: how long one is on a window's screen, and the gate that brings a top-level
// window's screen up to date at most once a frame.

#include <cstdint>

class QWidget;

// One display frame of the screen Widget is on, in nanoseconds (60 a second where the screen
// gives no rate).
int64_t DisplayFrameNs(const QWidget* Widget);
// The steady clock in nanoseconds.
int64_t SteadyNowNs();

// Paints of one top-level window, at most one a display frame: Qt's request to paint the
// window's changes and copy them to the screen, when it comes within a frame of the last one,
// waits until that frame is over, so that every change of a frame reaches the screen in one
// paint. A paint asked for at once (UpdateWindow) is never held, and restarts the frame.
class TFrameGate {
public:
  // True when Window's paint request is held: the gate makes it again at the frame's end.
  bool Hold(QWidget* Window);

private:
  int64_t last_ = 0;     // steady-clock nanoseconds of the last paint let through
  bool held_ = false;    // a request waits for the frame's end
  bool release_ = false; // the gate is making its held request
};

// Runs Paint (which asks Qt to paint now) with every gate open.
template <typename F>
void PaintAtOnce(F&& Paint);
// Paints now what Window's gate holds (what Qt has still to paint of it), as the frame's end would.
void PaintHeld(QWidget* Window);

namespace frames_detail {
extern int gAtOnce;
}

template <typename F>
void PaintAtOnce(F&& Paint) {
  struct Open {
    Open() { ++frames_detail::gAtOnce; }
    ~Open() { --frames_detail::gAtOnce; }
  } open;
  Paint();
}
