#pragma once
// Private to the drop-downs: small helpers their sources share.

#include "platform/rtl/Component.h"
#include "platform/rtl/System.h"

// Whether a component is being designed: its run-time parts (pop-up, menu, button) are not made.
inline bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }

// Typed characters: an ASCII digit, and the control characters the edits handle.
inline bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }
constexpr Char kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;
