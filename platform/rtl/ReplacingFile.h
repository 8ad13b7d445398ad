#pragma once
// The one way a save replaces a file (SaveFileReplacing in Classes.h writes through it).

#include <cstddef>
#include <string>

#include "platform/rtl/Classes.h"

// A save that failed: the message names the file and the reason; ErrorCode is the errno and
// Reason the system's text for it alone.
class EFReplaceError : public EFCreateError {
public:
  EFReplaceError(String Msg, int Code, String AReason)
      : EFCreateError(std::move(Msg)), ErrorCode(Code), Reason(std::move(AReason)) {}
  int ErrorCode;
  String Reason;
};

// What every save says when it cannot make FileName: Cannot create file "<name>". <the system's
// text for Err>.
String CreateFileErrorText(const String& FileName, int Err);

// What is written goes to a new file in the same folder, which takes FileName's place in one
// rename when Commit is called, so FileName is never left half written. Without Commit (an
// error, a cancel) the new file is removed and any existing FileName stays byte for byte. An
// existing file keeps its permission bits (and, where allowed, its owner), and a link is
// followed to the file it names. Every failure raises EFReplaceError: a folder that cannot take
// the new file, a full disk, or a FileName that is no regular file or may not be written. A
// commit removes the new files that saves of FileName killed part way left beside it, those
// whose name's check and age prove them such (docs/platform.md); any other file stays.
class TReplacingFileStream : public TStream {
public:
  explicit TReplacingFileStream(const String& FileName);
  ~TReplacingFileStream() override;
  TReplacingFileStream(const TReplacingFileStream&) = delete;
  TReplacingFileStream& operator=(const TReplacingFileStream&) = delete;
  String ClassName() const override { return u"TReplacingFileStream"; }

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  // Writes all Size bytes (any size) at the position.
  void WriteAll(const void* Data, size_t Size);
  // Closes the new file and puts it in FileName's place; after it the stream takes no writes.
  void Commit();
  // Closes the new file without committing, for a writer that writes it by its name.
  void CloseHandle();

  const String& FileName() const { return FFileName; }
  // The new file's name, for writers that open it by name themselves (a print engine).
  String TempName() const;

private:
  [[noreturn]] void Fail(int Err);
  void CheckOpen();
  String FFileName;
  std::string FTarget, FTemp;
  int FHandle = -1;
  bool FCommitted = false;
  size_t FUnstarted = 0;  // bytes written since the disk was last asked to start writing
  int64_t FReplacedSize = -1;  // the size of the file replaced, when one exists
};
