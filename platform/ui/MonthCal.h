#pragma once
// The month calendar that a date-time picker drops down: its styles, and the picker's messages
// that set and read them while the calendar is in use (platform/ui/ComCtrls.h holds the picker).
//
// The calendar has a window of its own, which DTM_GETMONTHCAL gives while it is open. Its
// style (GWL_STYLE, the same as DTM_SETMCSTYLE sets) shows the week numbers, today's mark and a
// "Today:" line under the month (a click on it picks today). MCM_GETMINREQRECT gives the
// smallest size that shows a whole month; the pop-up takes the size given to the calendar's
// window while the drop-down is announced. The window is the calendar's for these messages
// only: focus and input stay the picker's.
#include "platform/ui/ComCtrls.h"

constexpr DWORD MCS_WEEKNUMBERS = 0x0004;    // week numbers in front of the weeks
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;  // today's date is not marked
constexpr DWORD MCS_NOTODAY = 0x0010;        // no line telling today's date under the month

constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;  // returns the open calendar's window or null
constexpr UINT DTM_SETMCSTYLE = DTM_FIRST + 11;  // lParam the styles; returns the previous ones
constexpr UINT DTM_GETMCSTYLE = DTM_FIRST + 12;  // returns the styles

constexpr UINT MCM_FIRST = 0x1000;
constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;  // lParam RECT*; returns 1
