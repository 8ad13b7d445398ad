#pragma once
// Private to the platform: a whole regular file read into a byte vector in huge-page blocks
// (LargeBlocks.h), for the memory stream and the XML reader, with the checks and bounds of
// ReadFileBytes (SysUtils.h).

#include <cstdint>
#include <vector>

#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/System.h"

// The whole content of the regular file FileName (at most MaxBytes bytes) in place of Into's.
void ReadFileBytes(const String& FileName, int64_t MaxBytes, std::vector<uint8_t, TLargeBlockAllocator<uint8_t>>& Into);

// FileName opened for reading after the checks ReadFileBytes makes (a regular file of at most
// MaxBytes bytes); Size is its size then. Raises EFOpenError with ReadFileBytes' texts.
int OpenRegularFile(const String& FileName, int64_t MaxBytes, int64_t& Size);
// The error ReadFileBytes raises for FileName when reading it fails with Err.
[[noreturn]] void FailReadingFile(const String& FileName, int Err);
