#pragma once
// The month calendar that a date-time picker drops down: its styles, and the picker's messages
// that set and read them while the calendar is in use (platform/ui/ComCtrls.h holds the picker).
#include "platform/ui/ComCtrls.h"

constexpr DWORD MCS_WEEKNUMBERS = 0x0004;    // week numbers in front of the weeks
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;  // today's date is not marked
constexpr DWORD MCS_NOTODAY = 0x0010;        // no line telling today's date under the month

constexpr UINT DTM_SETMCSTYLE = DTM_FIRST + 11;  // lParam the styles; returns the previous ones
constexpr UINT DTM_GETMCSTYLE = DTM_FIRST + 12;  // returns the styles
