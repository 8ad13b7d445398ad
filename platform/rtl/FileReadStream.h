#pragma once
// A stream over a regular file that is only read, for readers of large files.

#include "platform/rtl/Classes.h"

// A regular file read from its start in pieces, for a reader that goes through a large file
// once without holding it whole. Opening checks and raises as ReadFileBytes (SysUtils.h)
// does, with its texts: no FIFO, device or folder, at most MaxBytes bytes. Writes are refused.
class TFileReadStream : public TStream {
public:
  TFileReadStream(const String& FileName, int64_t MaxBytes);
  ~TFileReadStream() override;
  TFileReadStream(const TFileReadStream&) = delete;
  TFileReadStream& operator=(const TFileReadStream&) = delete;
  String ClassName() const override { return u"TFileReadStream"; }

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
  String FFileName;
  int FHandle = -1;
};
