#pragma once
// Private to platform/win: numbers read from little-endian file bytes (cursor files, version blocks).

#include <cstdint>

inline uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LE32(const uint8_t* p) { return LE16(p) | (static_cast<uint32_t>(LE16(p + 2)) << 16); }
