// The operating-hour counter and the settings objects it builds on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "InstrTestSupport.h"
#include "instruments/AbOpHour.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace ab_op_hour_test {
// Sends one WM_FLASHTICK through Perform, which returns only after the counter has handled it, so
// a test can step the counter without a real timer. Each tick moves the time by one second, as 56
// s turning into 57 s below shows.
void Tick(TAbOpHourCounter* c) { c->Perform(WM_FLASHTICK, 0, 0); }
// Formats the counter's current hours, minutes and seconds with its own TimeText, so the expected
// strings are exactly the text the control draws.
String Shown(TAbOpHourCounter* c) { return c->TimeText(c->Hours(), c->Minutes(), c->Seconds()); }
// Counts the clLime pixels in the whole bitmap. The tests use this count to check that digits were
// drawn and that a different time draws a different pattern.
int LimeCount(TBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += PixelColor(b, x, y) == clLime;
  return n;
}

TEST(AbOpHourCounter, RendersTheTimeInsideItsBevels) {
  TTestForm f;
  auto* c = f.Add<TAbOpHourCounter>(10, 10);
  c->Limit()->SetHour(100);
  auto zero = RenderControl(c);
  EXPECT_EQ(Shown(c), u"0000h:00m:00s");
  EXPECT_GE(c->Width(), c->MinSize().cx);
  EXPECT_EQ(PixelColor(*zero, 4, c->Height() / 2), clBlack);  // inner face
  EXPECT_GT(LimeCount(*zero), 10);
  c->SetTime(12, 34, 56);
  EXPECT_EQ(Shown(c), u"0012h:34m:56s");
  auto later = RenderControl(c);
  // The lime counts for 0000h:00m:00s and 0012h:34m:56s differ, so the count follows the digits
  // shown.
  EXPECT_NE(LimeCount(*later), LimeCount(*zero));
  // The tick draws the new time on the window at once.
  Tick(c);
  EXPECT_EQ(Shown(c), u"0012h:34m:57s");
  // Snapshot takes what is on the window now, while RenderControl draws the control afresh. No
  // differing lime pixels means the tick repainted the window at once.
  auto onWindow = Snapshot(c);
  int diff = 0;
  auto fresh = RenderControl(c);
  for (int y = 0; y < c->Height(); ++y)
    for (int x = 0; x < c->Width(); ++x)
      diff += (PixelColor(*onWindow, x, y) == clLime) != (PixelColor(*fresh, x, y) == clLime);
  EXPECT_EQ(diff, 0);
  EXPECT_GT(LimeCount(*onWindow), 10);
}

TEST(AbOpHourCounter, CountsUpAndDownAcrossCarries) {
  TTestForm f;
  auto* c = f.Add<TAbOpHourCounter>(10, 10);
  c->Limit()->SetHour(1000);
  // 0:59:59 plus one upward tick carries into the hour. The downward tick after it borrows back to
  // 0:59:59.
  c->SetTime(0, 59, 59);
  c->SetCount(true);
  EXPECT_TRUE(c->Counting());
  Tick(c);
  EXPECT_EQ(Shown(c), u"0001h:00m:00s");
  c->SetCountDown(true);
  Tick(c);
  EXPECT_EQ(Shown(c), u"0000h:59m:59s");
  // Overflowing fields are normalised. 70 s is 1 min 10 s, and 125 + 1 = 126 min is 2 h 6 min,
  // which gives 0002h:06m:10s.
  c->SetTime(0, 125, 70);
  EXPECT_EQ(Shown(c), u"0002h:06m:10s");
  // With two hour digits and oiHour, only the hour field and its separator are shown, here 05h.
  c->SetHourDigits(2);
  c->SetIndicate(oiHour);
  c->SetTime(5, 0, 0);
  EXPECT_EQ(Shown(c), u"05h");
  // Separators are shown as typed, even with format characters in them.
  c->SetSeparatorHour(u"%d%s");
  EXPECT_EQ(Shown(c), u"05%d%s");
}

TEST(AbOpHourCounter, ZeroStopsOrReloadsThePreset) {
  TTestForm f;
  auto* c = f.Add<TAbOpHourCounter>(10, 10);
  c->Limit()->SetHour(1000);
  int zeros = 0;
  c->OnZero = [&](TObject*) { ++zeros; };
  c->SetCountDown(true);
  // Counting down from 0:00:02, the second tick reaches zero. OnZero fires once and Counting turns
  // false, while Count, the requested state, stays true.
  c->SetTime(0, 0, 2);
  c->SetCount(true);
  Tick(c);
  Tick(c);
  EXPECT_EQ(zeros, 1);
  EXPECT_FALSE(c->Counting());
  EXPECT_TRUE(c->Count());
  EXPECT_EQ(Shown(c), u"0000h:00m:00s");

  // With opPresetOnZero, reaching zero loads PresetValue instead of stopping, so 0:00:01 becomes
  // 0:10:00 after one tick and counting goes on.
  c->SetOptions({opPresetOnZero});
  c->PresetValue()->SetValue(0, 10, 0);
  c->SetCount(false);
  c->SetTime(0, 0, 1);
  c->SetCount(true);
  Tick(c);
  EXPECT_EQ(Shown(c), u"0000h:10m:00s");
  EXPECT_TRUE(c->Counting());

  // A zero preset is itself a zero: handled once, no endless re-entry.
  c->PresetValue()->SetValue(0, 0, 0);
  zeros = 0;
  c->SetTime(0, 0, 0);
  EXPECT_EQ(zeros, 1);
  EXPECT_FALSE(c->Counting());
}

TEST(AbOpHourCounter, LimitComparesWholeTimes) {
  TTestForm f;
  auto* c = f.Add<TAbOpHourCounter>(10, 10);
  // The limit 1:30:00 is compared as a whole time. OnLimit fires when the time rises from below
  // the limit to it or past it, whether by a tick or by SetTime.
  c->Limit()->SetValue(1, 30, 0);
  int limits = 0;
  c->OnLimit = [&](TObject*) { ++limits; };
  c->SetTime(1, 29, 59);
  c->SetCount(true);
  EXPECT_EQ(limits, 0);
  Tick(c);
  EXPECT_EQ(limits, 1);
  c->SetTime(2, 0, 0);  // past the limit, not below it again
  EXPECT_EQ(limits, 1);
  // Going below the limit and then above it again is a new crossing, so OnLimit fires a second
  // time.
  c->SetTime(1, 0, 0);
  c->SetTime(2, 30, 0);
  EXPECT_EQ(limits, 2);
  // With opStopOnLimit, the crossing also stops counting.
  c->SetOptions({opStopOnLimit});
  c->SetTime(1, 0, 0);
  c->SetTime(1, 30, 0);
  EXPECT_FALSE(c->Counting());
}

TEST(AbOpHourCounter, CountIsLoadedAtFirstPaintAndSavedOnDestruction) {
  TempFolder dir;
  String file = dir.FileS("count.ini");
  {
    // The section is named after the component's Name and holds h, m and s keys, which is how the
    // counter reads them.
    TIniFile ini(file);
    ini.WriteInteger(u"Counter1", u"h", 7);
    ini.WriteInteger(u"Counter1", u"m", 8);
    ini.WriteInteger(u"Counter1", u"s", 9);
  }
  {
    TTestForm f;
    auto* c = f.Add<TAbOpHourCounter>(10, 10);
    c->SetName(u"Counter1");
    c->Limit()->SetHour(1000);
    // With UseAppDir off, the file name is used as given. The last test shows that with it on,
    // only the name is kept and placed under AppDir.
    c->IniSettings()->SetUseAppDir(false);
    c->IniSettings()->SetFileName(file);
    c->IniSettings()->SetAutoLoadSave(true);
    // The first paint loads 7:08:09. Destroying the form at the end of this block writes 1:02:03
    // back.
    RenderControl(c);
    EXPECT_EQ(Shown(c), u"0007h:08m:09s");
    c->SetTime(1, 2, 3);
  }
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger(u"Counter1", u"h", -1), 1);
  EXPECT_EQ(ini.ReadInteger(u"Counter1", u"s", -1), 3);
}

TEST(AbSettings, ObjectsStoreChangesAndRejectOutOfRangeValues) {
  TAbOffset o;
  int changes = 0;
  o.OnChange = [&](TObject*) { ++changes; };
  // Four distinct writes notify four times. Writing the same bottom value 5 again notifies
  // nothing.
  o.SetLeft(2);
  o.SetTop(3);
  o.SetRight(4);
  o.SetBottom(5);
  o.SetBottom(5);
  EXPECT_EQ(changes, 4);
  // SetOffset shrinks the rectangle by the four offsets: 10+2, 10+3, 100-4 and 50-5 give (12, 13,
  // 96, 45).
  EXPECT_EQ(o.SetOffset(TRect(10, 10, 100, 50)), TRect(12, 13, 96, 45));

  TLED led;
  led.OnChange = [&](TObject*) { ++changes; };
  changes = 0;
  // Widths 3 and 81 are both rejected, so the width stays 13 and no change is reported.
  led.SetWidth(3);
  led.SetWidth(81);
  EXPECT_EQ(led.Width(), 13);
  EXPECT_EQ(changes, 0);
  TLED other;
  // Assigning one TLED to another is expected to raise EConvertError.
  EXPECT_THROW(other.Assign(&led), EConvertError);

  TAbSBevel b;
  b.SetWidth(2);
  b.SetSpacing(5);
  b.SetBevelLine(blBoth);
  // Width 2, spacing 5 and both bevel lines give a total width of 9, and Assign copies that total.
  EXPECT_EQ(b.TotalWidth, 9);
  TAbSBevel copy;
  copy.Assign(&b);
  EXPECT_EQ(copy.TotalWidth, 9);
  b.SurfaceGrad()->SetVisible(true);
  b.SurfaceGrad()->SetColorFrom(clRed);
  b.SurfaceGrad()->SetColorTo(clRed);
  TBitmap bmp(100, 40);
  TRect r(0, 0, 100, 40);
  // PaintFilledBevel shrinks the rectangle by the total width of 9 on every side, so r comes back
  // as the area inside the bevel.
  b.PaintFilledBevel(bmp.Canvas(), r);
  EXPECT_EQ(r, TRect(9, 9, 91, 31));
  EXPECT_EQ(PixelColor(bmp, 4, 4), clRed);
  EXPECT_EQ(PixelColor(bmp, 95, 35), clRed);
  EXPECT_NE(PixelColor(bmp, 3, 20), clRed);
  EXPECT_EQ(PixelColor(bmp, 0, 0), clBlack);  // outer line

  TIniSettings ini;
  // Handling without a section name sets Error and the message Invalid SectionName.
  ini.Handle(true);
  EXPECT_TRUE(ini.Error);
  EXPECT_EQ(ini.ErrString, u"Invalid SectionName");
  // With UseAppDir on by default, only the file name is kept and it is placed in AppDir.
  ini.SetFileName(u"C:\\data\\x.ini");
  EXPECT_EQ(ini.Path(), AppDir() + u"x.ini");
}

}  // namespace ab_op_hour_test
