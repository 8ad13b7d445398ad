/*
 * Runs print jobs on one QPrinter, kept in a Device together with the device context a job draws
 * through. The settings live in TPrinter's own fields and are copied into the QPrinter by
 * ApplySettings, which page metrics and BeginDoc call first and which leaves the QPrinter alone
 * while a job runs. BeginDoc creates the context, checks that a painter drives it and gives it to
 * the canvas. NewPage, EndDoc and Abort need a running job; EndDoc, Abort and FailPdf detach the
 * canvas, delete the context and clear FPrinting. PDF output is written under a
 * TReplacingFileStream's temporary name and committed by EndDoc; TPrinterAccess lets a print
 * dialog use the QPrinter and copies its choices back.
 */
#include "platform/ui/Printers.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <string>

#include <QCoreApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Printers_p.h"
#include "platform/win/QtBridge_p.h"
#include "platform/win/Gdi_p.h"

const char16_t* const TPrinter::PdfPrinterName = u"PDF file";

struct TPrinter::Device {
  QPrinter printer{QPrinter::HighResolution};
  HDC dc = nullptr;
};

// The page's canvas: its device context exists only while a job runs.
class TPrinter::TPrinterCanvas : public TCanvas {
public:
  explicit TPrinterCanvas(TPrinter* Owner) : FPrinter(Owner) {}
  String ClassName() const override { return u"TPrinterCanvas"; }

protected:
  void CreateHandle() override {
    // The canvas asks for a handle only when it has none, which outside a job is always the case,
    // so drawing between jobs raises here.
    if (!FPrinter->Printing()) throw EPrinter(u"Printer is not printing");
  }

private:
  TPrinter* FPrinter;
};

TPrinter::TPrinter() : FCanvas(std::make_unique<TPrinterCanvas>(this)) {}

TPrinter::~TPrinter() {
  // The canvas is detached before the context goes so that it keeps no handle to a deleted
  // context.
  if (FPrinting) {
    FCanvas->SetHandle(nullptr);
    DeleteDeviceDC(FDevice->dc);
  }
}

void TPrinter::CheckNotPrinting(const char16_t* What) const {
  if (FPrinting) throw EPrinter(String(u"Cannot change the ") + What + u" while printing");
}

TStrings* TPrinter::Printers() {
  if (!FPrinters) {
    FPrinters = std::make_unique<TStringList>();
    // The list is built once and cached. Only TakeSettings drops it. The PDF entry is always the
    // last, which PdfChosen and PrinterIndex rely on.
    for (const QString& name : QPrinterInfo::availablePrinterNames()) FPrinters->Add(FromQString(name));
    FPrinters->Add(PdfPrinterName);
  }
  return FPrinters.get();
}

int TPrinter::PrinterIndex() {
  TStrings* list = Printers();
  // A stored choice wins while it is inside the list; -1 (default) and -2 (not chosen) fall
  // through to the default printer.
  if (FPrinterIndex >= 0 && FPrinterIndex < list->Count()) return FPrinterIndex;
  int def = list->IndexOf(FromQString(QPrinterInfo::defaultPrinterName()));
  // The default counts only when it is found and is not the last, PDF, entry; otherwise the PDF
  // entry is used. Example: printers A and B plus the PDF entry, with B the default: index 1. With
  // no system printer the list is just the PDF entry and the result is 0.
  return def >= 0 && def < list->Count() - 1 ? def : list->Count() - 1;
}

void TPrinter::SetPrinterIndex(int Value) {
  CheckNotPrinting(u"printer");
  // -1 is accepted and means the default; -2 cannot be set from outside.
  if (Value < -1 || Value >= Printers()->Count()) throw EPrinter(u"Printer index out of range");
  FPrinterIndex = Value;
}

bool TPrinter::PdfChosen() { return PrinterIndex() == Printers()->Count() - 1; }

void TPrinter::SetFileName(const String& Value) {
  CheckNotPrinting(u"output file");
  FFileName = Value;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckNotPrinting(u"orientation");
  FOrientation = Value;
}

void TPrinter::SetTitle(const String& Value) {
  CheckNotPrinting(u"title");
  FTitle = Value;
}

void TPrinter::SetCopies(int Value) {
  CheckNotPrinting(u"number of copies");
  // Counts below 1 become 1, so setCopyCount always gets a positive number.
  FCopies = Value < 1 ? 1 : Value;
}

void TPrinter::ApplySettings() {
  if (!FDevice) FDevice = std::make_unique<Device>();
  // While a job runs the QPrinter keeps the settings it started with; the setters refuse changes
  // then anyway.
  if (FPrinting) return;
  QPrinter& p = FDevice->printer;
  if (PdfChosen()) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(ToQString(FFileName));
    // An empty name switches Qt back to the system printer; the PDF entry stays chosen.
    if (FFileName.empty()) p.setOutputFormat(QPrinter::PdfFormat);
  } else {
    // The file name is cleared before the native format is chosen, so no output file from an
    // earlier PDF choice stays with a system printer.
    p.setOutputFileName(QString());
    p.setOutputFormat(QPrinter::NativeFormat);
    p.setPrinterName(ToQString(Printers()->Get(PrinterIndex())));
  }
  p.setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  p.setCopyCount(FCopies);
  p.setDocName(ToQString(FTitle));
}

int TPrinter::PageWidth() {
  ApplySettings();
  // Measured on the high-resolution QPrinter, so the size is in the printer's own pixels.
  return FDevice->printer.width();
}

int TPrinter::PageHeight() {
  ApplySettings();
  return FDevice->printer.height();
}

int TPrinter::PixelsPerInchX() {
  ApplySettings();
  return FDevice->printer.logicalDpiX();
}

int TPrinter::PixelsPerInchY() {
  ApplySettings();
  return FDevice->printer.logicalDpiY();
}

TCanvas* TPrinter::Canvas() { return FCanvas.get(); }

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  const bool pdf = PdfChosen();
  if (pdf && FFileName.empty()) throw EPrinter(u"No file chosen to print into");
  // Settings are applied after the checks and before the file and context are made, so the job
  // uses the current choices.
  ApplySettings();
  if (pdf) {
    // The print engine writes the new file by its name; it replaces FFileName at the end.
    try {
      FPdfFile = std::make_unique<TReplacingFileStream>(FFileName);
      // Only the handle is closed: the print engine opens the temporary file by its name, and the
      // stream stays to commit it later.
      FPdfFile->CloseHandle();
    } catch (const EFReplaceError& e) {
      FPdfFile.reset();
      throw EPrinter(e.Message());
    }
    FDevice->printer.setOutputFileName(ToQString(FPdfFile->TempName()));
  }
  HDC dc = CreateDeviceDC(&FDevice->printer);
  // errno is taken at once, before DeleteDeviceDC can change it; a zero errno becomes EIO so the
  // message always names a reason.
  if (!DCPainter(dc)) {
    const int err = errno;
    DeleteDeviceDC(dc);
    if (pdf) {
      FPdfFile.reset();
      throw EPrinter(CreateFileErrorText(FFileName, err ? err : EIO));
    }
    throw EPrinter(u"Cannot print on " + Printers()->Get(PrinterIndex()));
  }
  // The job's state is set only after the context works, so a failed BeginDoc leaves Printing
  // false.
  FDevice->dc = dc;
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  // Font sizes stay in points, now at the printer's resolution.
  TFont* font = FCanvas->Font();
  // The point size is read before the resolution changes and set again after it, so the same point
  // size gets a pixel height for the printer. Example: 10 pt becomes about 83 pixels at 600 dpi
  // instead of about 13 at 96.
  int size = font->Size();
  font->SetPixelsPerInch(GetDeviceCaps(dc, LOGPIXELSY));
  font->SetSize(size);
  FCanvas->SetHandle(dc);
  FCanvas->Refresh();
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter(u"Printer is not printing");
  if (!FDevice->printer.newPage()) {
    // FailPdf does not return, so the throw after it is reached only when printing to a system
    // printer, whose job stays running.
    if (FPdfFile) FailPdf(errno);
    throw EPrinter(u"Cannot start a new page");
  }
  ++FPageNumber;
  FCanvas->Refresh();
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter(u"Printer is not printing");
  // The canvas lets go first, then the painter ends, which finishes the output; a missing painter
  // counts as a failure.
  FCanvas->SetHandle(nullptr);
  QPainter* painter = DCPainter(FDevice->dc);
  bool ok = painter && painter->end();
  DeleteDeviceDC(FDevice->dc);
  FDevice->dc = nullptr;
  // Printing is cleared before any error is raised, so a failed EndDoc still leaves the printer
  // ready for the next BeginDoc.
  FPrinting = false;
  if (!FPdfFile) {
    if (!ok) throw EPrinter(u"Printing failed");
    return;
  }
  // FailPdf raises, so Commit is reached only when the painter ended well.
  if (!ok) FailPdf(errno);
  try {
    FPdfFile->Commit();
  } catch (const EFReplaceError& e) {
    FPdfFile.reset();
    throw EPrinter(e.Message());
  }
  FPdfFile.reset();
}

void TPrinter::FailPdf(int Err) {
  // The engine keeps no reason of its own: a full file system is told by its free space.
  struct statvfs fs {};
  // The temporary file's folder is read before the stream is dropped below; a file system with no
  // blocks left for the user turns any errno into ENOSPC.
  const std::string folder = StringToUTF8(ExtractFileDir(FPdfFile->TempName()));
  if (::statvfs(folder.c_str(), &fs) == 0 && fs.f_bavail == 0) Err = ENOSPC;
  FPdfFile.reset();
  // From EndDoc the job is already over and its context gone, so only the stream and the device
  // are renewed.
  if (FPrinting) {
    FCanvas->SetHandle(nullptr);
    FDevice->printer.abort();
    DeleteDeviceDC(FDevice->dc);
    FDevice->dc = nullptr;
    FPrinting = false;
    FAborted = true;
  }
  // The print engine keeps its failed output: the next job starts on a fresh device.
  FDevice = std::make_unique<Device>();
  throw EPrinter(CreateFileErrorText(FFileName, Err ? Err : EIO));
}

void TPrinter::Abort() {
  if (!FPrinting) throw EPrinter(u"Printer is not printing");
  QPrinter& p = FDevice->printer;
  // Print engines that cannot withdraw a job send what was drawn when the painter ends.
  p.abort();
  FCanvas->SetHandle(nullptr);
  DeleteDeviceDC(FDevice->dc);
  FDevice->dc = nullptr;
  FPrinting = false;
  FAborted = true;
  // Dropping the stream leaves the target file as it was.
  FPdfFile.reset();
}

// ---------------------------------------------------------------------------

QPrinter& TPrinterAccess::Device(TPrinter* P) {
  // The dialog gets a QPrinter that already carries the current settings, created if there was
  // none.
  P->ApplySettings();
  return P->FDevice->printer;
}

void TPrinterAccess::TakeSettings(TPrinter* P) {
  // With no device no dialog has used a printer, so there is nothing to take.
  if (!P->FDevice) return;
  QPrinter& p = P->FDevice->printer;
  P->FPrinters.reset();  // the dialog may have seen printers that came since
  TStrings* list = P->Printers();
  if (p.outputFormat() == QPrinter::PdfFormat) {
    P->FPrinterIndex = list->Count() - 1;
    P->FFileName = FromQString(p.outputFileName());
  } else {
    int i = list->IndexOf(FromQString(p.printerName()));
    // A printer the refreshed list no longer holds becomes -1, the default printer.
    P->FPrinterIndex = i >= 0 ? i : -1;
  }
  P->FCopies = p.copyCount() < 1 ? 1 : p.copyCount();
  P->FOrientation = p.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

namespace {
std::unique_ptr<TPrinter>& GlobalPrinter() {
  static std::unique_ptr<TPrinter> p;
  return p;
}
}  // namespace

TPrinter* Printer() {
  auto& p = GlobalPrinter();
  // Created on the first call; qAddPostRoutine runs the release while QCoreApplication is
  // destroyed.
  if (!p) {
    p = std::make_unique<TPrinter>();
    // The Qt print device must go before Qt's print support is unloaded.
    qAddPostRoutine([] { GlobalPrinter().reset(); });
  }
  return p.get();
}
