// The series of a smart fill.
#include "grid/store/AdvGridSeries_p.h"

#include "controls/VevAzez.h"

namespace {

// The next date of a signed series: by whole days, months (across years, both ways) or years
// when only that part differs, else by the plain difference.
TDateTime StepDate(int Years, int Months, int Days, TDateTime Date, double Delta) {
  uint16_t y, m, d;
  DecodeDate(Date, y, m, d);
  // When only the days differ, the step adds whole days, so a series of 1st and 3rd of a month
  // goes on 5th, 7th and so on across month ends.
  if (Days != 0 && Years == 0 && Months == 0) return Date + Days;
  if (Years != 0 && Months == 0 && Days == 0) return EncodeDate(y + Years, m, d);
  if (Months != 0 && Years == 0 && Days == 0) {
    // Counts months from January of year 0: 2024-01 with Months = -1 gives 24287, so year 2023 and
    // month 12.
    const int64_t months = int64_t(y) * 12 + (m - 1) + Months;  // 0 is January of year 0
    // Floors for negative counts as well: -1 gives (-12) / 12 = -1, so month -1 + 12 + 1 = 12.
    const int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
    // The day is kept, so 31 January plus one month asks for 31 February, which EncodeDate cannot
    // make.
    return EncodeDate(static_cast<int32_t>(year), static_cast<int32_t>(months - year * 12 + 1), d);
  }
  return Date + Delta;
}

}  // namespace

TFillSeries::TFillSeries(const String& T1, const String& T2, const String& FloatFormat)
    : FT1(T1), FT2(T2), FFloatFormat(FloatFormat) {
  const Char timeSep = FormatSettings.TimeSeparator, decSep = FormatSettings.DecimalSeparator;
  auto dateLike = [&](const String& t) { return LooksLikeDate(t) || t.find(timeSep) != String::npos; };
  int32_t i1 = 0, i2 = 0;
  // The first test that holds sets the kind; if none holds, FKind stays skNone and Valid is false.
  if (dateLike(T1) && dateLike(T2)) FKind = skDate;
  else if (T1.find(decSep) != String::npos || T2.find(decSep) != String::npos) FKind = skFloat;
  else if (TryStrToInt(T1, i1) && TryStrToInt(T2, i2)) FKind = skInteger;
}

// Runs lazily from the first Next, so texts that fail to convert raise there, not in the
// constructor.
void TFillSeries::Start() {
  FStarted = true;
  switch (FKind) {
    case skDate: {
      const TDateTime d1 = StrToDateTime(FT1), d2 = StrToDateTime(FT2);
      uint16_t y1, m1, dd1, y2, m2, dd2;
      DecodeDate(d1, y1, m1, dd1);
      DecodeDate(d2, y2, m2, dd2);
      FYears = y2 - y1;
      FMonths = m2 - m1;
      FDays = dd2 - dd1;
      FValue = d1;
      FStep = d2 - d1;
      // Without a date separator in T1, the values are written as times only.
      FAsDate = FT1.find(FormatSettings.DateSeparator) != String::npos;
      break;
    }
    case skFloat:
      FValue = StrToFloat(FT1);
      FStep = StrToFloat(FT2) - FValue;
      break;
    case skInteger:
      FInt = StrToInt(FT1);
      // The difference is taken in 64 bits: -2147483648 to 2147483647 gives a step of 4294967295
      // without overflow.
      FIntStep = int64_t(StrToInt(FT2)) - FInt;
      break;
    case skNone: break;
  }
}

String TFillSeries::Next() {
  if (!FStarted) Start();
  String v;
  switch (FKind) {
    case skDate:
      v = FAsDate ? DateToStr(FValue) : TimeToStr(FValue);
      FValue = StepDate(FYears, FMonths, FDays, FValue, FStep);
      break;
    case skFloat:
      v = FFloatFormat.empty() ? FloatToStr(FValue) : Format(FFloatFormat, {FValue});
      FValue += FStep;
      break;
    case skInteger:
      v = IntToStr(FInt);
      FInt += FIntStep;
      break;
    case skNone: break;
  }
  return v;
}
