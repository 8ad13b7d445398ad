#pragma once
// The series a smart fill continues from the first two texts of a block: dates or times (when
// both look like one), floats (when either holds the decimal separator), integers (when both
// read as one); anything else is no series. The paste into a larger selection and the fill
// gesture of the selection handle both continue the block this way.

#include <cstdint>

#include "platform/rtl/SysUtils.h"

class TFillSeries {
public:
  // FloatFormat: the format a float takes (empty: its plain text).
  TFillSeries(const String& T1, const String& T2, const String& FloatFormat);
  bool Valid() const { return FKind != skNone; }
  // The current value (the first call gives T1's value), then one step on. A text that does
  // not convert, or a date that cannot be made, raises EConvertError.
  String Next();

private:
  enum TKind : uint8_t { skNone, skDate, skFloat, skInteger };
  void Start();
  TKind FKind = skNone;
  String FT1, FT2, FFloatFormat;
  bool FStarted = false, FAsDate = false;
  int FYears = 0, FMonths = 0, FDays = 0;
  double FValue = 0, FStep = 0;
  int64_t FInt = 0, FIntStep = 0;
};
