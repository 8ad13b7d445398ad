#pragma once
// Private to platform/rtl: the characters a trim or a list's text skips.

#include "platform/rtl/System.h"

inline bool IsBlank(Char c) { return c <= u' '; }
