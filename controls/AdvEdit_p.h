#pragma once
// Private to the styled edit's sources: the number characters of the process-wide settings.

#include "platform/rtl/SysUtils.h"

inline Char DecimalSep() { return FormatSettings.DecimalSeparator; }
inline Char ThousandSep() { return FormatSettings.ThousandSeparator; }
inline bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }
