#pragma once
// Private to the grid: small helpers its sources in several area folders share.

#include "platform/rtl/System.h"
#include "platform/ui/Graphics.h"

// Stores a changed value; answers whether it changed.
template <class T>
bool Store(T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

// The line break characters of cell texts, clipboard text and text files.
constexpr Char kCR = 13, kLF = 10;

// The font styles by name, in the order of TFontStyle, as properties and cell streams write them.
inline constexpr const char16_t* kFontStyleNames[] = {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
