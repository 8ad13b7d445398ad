// The series of a smart fill.
#include "grid/store/AdvGridSeries_p.h"

#include "controls/VevAzez.h"

TFillSeries::TFillSeries(const String& T1, const String& T2, const String& FloatFormat)
    : FT1(T1), FT2(T2), FFloatFormat(FloatFormat) {
  const Char timeSep = FormatSettings.TimeSeparator, decSep = FormatSettings.DecimalSeparator;
  auto dateLike = [&](const String& t) { return LooksLikeDate(t) || t.find(timeSep) != String::npos; };
  int32_t i1 = 0, i2 = 0;
  if (dateLike(T1) && dateLike(T2)) FKind = skDate;
  else if (T1.find(decSep) != String::npos || T2.find(decSep) != String::npos) FKind = skFloat;
  else if (TryStrToInt(T1, i1) && TryStrToInt(T2, i2)) FKind = skInteger;
}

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
      FAsDate = FT1.find(FormatSettings.DateSeparator) != String::npos;
      break;
    }
    case skFloat:
      FValue = StrToFloat(FT1);
      FStep = StrToFloat(FT2) - FValue;
      break;
    case skInteger:
      FInt = StrToInt(FT1);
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
      FValue = AdvanceDate(FYears, FMonths, FDays, FValue, FStep);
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
