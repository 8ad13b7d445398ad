// A painted window keeps and paints only the part of itself that can be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/win/WinUser_p.h"
#include "testing/TestSupport.h"

namespace {

constexpr int kBand = 22;

// The colour of the band of content that holds line y.
TColor BandColor(int y) {
  const int band = y / kBand;
  return static_cast<TColor>(RGB((band * 37) % 256, (band * 91) % 256, 255 - (band * 53) % 256));
}

// Paints bands of content in what it is asked to paint, shifted up by Offset (a scrolled view
// of the content), and records the largest area it was asked for.
class TBands : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  int Offset = 0;
  int LargestPaint = 0;

protected:
  void Paint() override {
    const TRect clip = Canvas()->ClipRect();
    LargestPaint = std::max(LargestPaint, clip.Width() * clip.Height());
    for (int y = clip.Top - (clip.Top + Offset) % kBand; y < clip.Bottom; y += kBand) {
      Canvas()->Brush()->SetColor(BandColor(y + Offset));
      Canvas()->FillRect(TRect(clip.Left, y, clip.Right, y + kBand));
    }
  }
};

// A shown form with a 200 x 150 scroll box holding a band control of the given height.
struct BandForm {
  TForm form{nullptr};
  TScrollBox* box = new TScrollBox(&form);
  TBands* bands = new TBands(&form);
  explicit BandForm(int Height) {
    form.SetBounds(100, 100, 320, 240);
    box->SetParent(&form);
    box->SetBounds(10, 10, 200, 150);
    bands->SetParent(box);
    bands->SetBounds(0, 0, 180, Height);
    form.Show();
    ProcessPendingEvents();
  }
  // The size of the band control's part inside the box's client area.
  int VisibleArea() const {
    const TRect c = box->ClientRect();
    return std::min(c.Width(), bands->Width()) * std::min(c.Height(), bands->Height());
  }
  // Checks the box as it shows against the content scrolled to First.
  void ExpectShowsFrom(int First) {
    auto shown = ShownPixels(box);
    ASSERT_NE(shown, nullptr);
    for (int y = 0; y < 150; y += 7)
      ASSERT_EQ(PixelColor(*shown, 90, y), ColorToRGB(BandColor(First + y))) << "at y " << y;
  }
};

TEST(WindowBacking, ATallChildKeepsAndPaintsOnlyWhatCanBeSeenAndRepaintsWhatScrollsIn) {
  BandForm f(2200000);
  HWND wnd = f.bands->Handle();
  const qsizetype visibleBytes = static_cast<qsizetype>(f.VisibleArea()) * 4;
  EXPECT_LE(wnd->backing.sizeInBytes(), visibleBytes);
  EXPECT_LE(f.bands->LargestPaint, f.VisibleArea());
  f.ExpectShowsFrom(0);

  f.box->VertScrollBar()->SetPosition(1000003);
  ProcessPendingEvents();
  EXPECT_EQ(f.bands->Top(), -1000003);
  EXPECT_LE(wnd->backing.sizeInBytes(), visibleBytes);
  EXPECT_LE(f.bands->LargestPaint, f.VisibleArea());
  f.ExpectShowsFrom(1000003);

  // A whole invalidation paints only the part that shows.
  f.bands->Invalidate();
  f.bands->Update();
  EXPECT_LE(f.bands->LargestPaint, f.VisibleArea());
  f.ExpectShowsFrom(1000003);

  // Drawing outside painting reads and writes the same pixels, in client coordinates.
  HDC dc = GetDC(wnd);
  EXPECT_EQ(GetPixel(dc, 90, 1000003 + 40), static_cast<COLORREF>(ColorToRGB(BandColor(1000003 + 40))));
  EXPECT_EQ(GetPixel(dc, 90, 10), CLR_INVALID);  // scrolled out of view
  RECT frame = TRect(20, 1000003 + 30, 60, 1000003 + 70);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &frame, red);
  DeleteObject(red);
  ReleaseDC(wnd, dc);
  ProcessPendingEvents();
  auto shown = ShownPixels(f.box);
  EXPECT_EQ(PixelColor(*shown, 40, 50), ColorToRGB(clRed));
  EXPECT_EQ(PixelColor(*shown, 90, 50), ColorToRGB(BandColor(1000003 + 50)));
}

TEST(WindowBacking, ScrollingAPartlyVisibleWindowShowsWhatAFullRepaintShows) {
  for (int dy : {-30, 45, -140, 400}) {
    SCOPED_TRACE(dy);
    BandForm f(400);
    f.box->VertScrollBar()->SetPosition(100);
    ProcessPendingEvents();
    f.bands->Offset = 500;
    f.bands->Invalidate();
    f.bands->Update();
    // The content moves by dy: the pixels that stay in view move, the rest is painted.
    f.bands->Offset -= dy;
    ScrollWindowEx(f.bands->Handle(), 0, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    f.bands->Update();
    ProcessPendingEvents();
    f.ExpectShowsFrom(600 - dy);
  }
}

TEST(WindowBacking, RenderingAWindowPaintsEvenThePartsThatCannotBeSeen) {
  BandForm f(400);
  f.box->VertScrollBar()->SetPosition(100);
  ProcessPendingEvents();
  auto all = RenderControl(f.bands);
  for (int y = 0; y < 400; y += 11) ASSERT_EQ(PixelColor(*all, 90, y), ColorToRGB(BandColor(y))) << "at y " << y;
  // What was kept for the screen is what it was.
  EXPECT_LE(f.bands->Handle()->backing.sizeInBytes(), static_cast<qsizetype>(f.VisibleArea()) * 4);
  f.ExpectShowsFrom(100);
}

// A window changed turn after turn, faster than the screen shows it: its changes reach the
// screen at most once a display frame, the last of them within a frame of it; a window
// updated at once (Update) is painted at once all the same. The frames are stepped on a clock
// of the test's own.
TEST(WindowBacking, ChangesOfOneDisplayFrameReachTheScreenInOnePaint) {
  TTestFrameClock clock;
  const int64_t frame = clock.FrameNs();
  BandForm f(100);
  int paints = 0, paintedOffset = -1;
  std::vector<int64_t> paintedAt;
  struct TCounter : TBands {
    using TBands::TBands;
    std::function<void(int)> Painted;
    void Paint() override {
      Painted(Offset);
      TBands::Paint();
    }
  };
  auto* counter = new TCounter(&f.form);
  counter->Painted = [&](int Offset) {
    ++paints;
    paintedOffset = Offset;
    paintedAt.push_back(clock.Now());
  };
  counter->SetParent(&f.form);
  counter->SetBounds(220, 10, 80, 80);
  ProcessPendingEvents();
  clock.Advance(2 * frame);
  Application->ProcessMessages();
  paints = 0;
  paintedAt.clear();
  // A change every fifth of a frame for 30 frames; each shows within a frame of it.
  const int64_t step = frame / 5;
  int changes = 0;
  std::vector<std::pair<int64_t, int>> changedAt;  // (time, offset)
  for (int i = 0; i < 150; ++i) {
    counter->Offset = kBand * (++changes % 5);
    changedAt.emplace_back(clock.Now(), counter->Offset);
    counter->Invalidate();
    Application->ProcessMessages();
    clock.Advance(step);
    Application->ProcessMessages();
    // What the window shows is no older than what it was changed to a frame ago.
    size_t due = 0;
    while (due < changedAt.size() && changedAt[due].first <= clock.Now() - frame) ++due;
    if (due > 0 && !paintedAt.empty()) {
      ASSERT_GE(paintedAt.back(), changedAt[due - 1].first) << "change " << due;
    }
  }
  for (size_t i = 1; i < paintedAt.size(); ++i) EXPECT_GE(paintedAt[i] - paintedAt[i - 1], frame) << i;
  EXPECT_LE(paints, 31);
  EXPECT_GE(paints, 15);
  // The last change shows within a frame.
  clock.Advance(frame);
  Application->ProcessMessages();
  EXPECT_EQ(paintedOffset, counter->Offset);
  const TColor last = ColorToRGB(BandColor(counter->Offset));
  EXPECT_EQ(PixelColor(*ShownPixels(counter), 40, 5), last);
  // Update paints now, within the frame of the last paint too.
  counter->Offset += kBand;
  counter->Invalidate();
  ProcessPendingEvents();  // the last paint is now
  counter->Offset += kBand;
  counter->Invalidate();
  const int before = paints;
  counter->Update();
  EXPECT_EQ(paints, before + 1);
  EXPECT_EQ(paintedOffset, counter->Offset);
}

}  // namespace
