// The demo's "Print" menu: the channel table printed into a PDF file or on a printer, a preview
// window that pages through the printout, and the print settings saved to and loaded from an
// ini file.
#include <algorithm>
#include <cmath>
#include <memory>

#include "grid/AdvObjPrint.h"
#include "grid/demo/GridDemo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Printers.h"
#include "platform/win/Gdi.h"

namespace {

// A page of the printout as it will print, shrunk into the window, with buttons to the
// previous and next page: the pages are laid out on the printer's page, in the orientation the
// print takes, so the preview has the printout's pages, columns and page numbers. The caption
// says which page shows of how many. Its Close button, or Escape, closes it also where no window
// manager gives it a frame to close it by; a preview opened again is a new one.
class TPrintPreviewForm : public TForm {
public:
  TPrintPreviewForm(TComponent* AOwner, DEreDuzeroVaro* Grid) : TForm(AOwner), FGrid(Grid) {
    SetCaption(u"Print preview");
    SetBounds(120, 60, 560, 820);
    FPrev = new TButton(this);
    FPrev->SetParent(this);
    FPrev->SetCaption(u"< Previous");
    FPrev->SetBounds(8, 8, 100, 26);
    FPrev->OnClick = [this](TObject*) { ShowPage(FPage - 1); };
    FNext = new TButton(this);
    FNext->SetParent(this);
    FNext->SetCaption(u"Next >");
    FNext->SetBounds(116, 8, 100, 26);
    FNext->OnClick = [this](TObject*) { ShowPage(FPage + 1); };
    FInfo = new TLabel(this);
    FInfo->SetParent(this);
    FInfo->SetBounds(232, 13, 200, 20);
    auto* close = new TButton(this);
    close->SetParent(this);
    close->SetCaption(u"Close");
    close->SetBounds(438, 8, 100, 26);
    close->SetCancel(true);
    close->OnClick = [this](TObject*) { Close(); };
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    FImage = new TImage(this);
    FImage->SetParent(this);
    FImage->SetBounds(8, 42, 530, 750);
    ShowPage(1);
  }
  int Page() const { return FPage; }
  int Pages() const { return FPages; }
  void ShowPage(int Page) {
    if (Page < 1 || (FPages > 0 && Page > FPages)) return;
    FPage = Page;
    // The printer's page (in 0.1 mm, as the print lays it out) at the screen's 96 dots an inch.
    TPrinter* printer = Printer();
    TPrintSettings* ps = FGrid->PrintSettings();
    if (!ps->UseDefaultOrientation()) printer->SetOrientation(ps->Orientation());
    const int w = std::max(1, static_cast<int>(std::lround(254.0 * printer->PageWidth() / printer->PixelsPerInchX())));
    const int h = std::max(1, static_cast<int>(std::lround(254.0 * printer->PageHeight() / printer->PixelsPerInchY())));
    TBitmap page(std::max(1, w * 96 / 254), std::max(1, h * 96 / 254));
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, page.Width(), page.Height()));
    FGrid->SetPreviewPage(Page);
    FGrid->PrintPreview(page.Canvas(), TRect(0, 0, page.Width(), page.Height()));
    FPages = FGrid->PrintNrOfPages();
    // The page shrunk to the window's picture, its sides in proportion, on grey.
    TBitmap shown(FImage->Width(), FImage->Height());
    shown.Canvas()->Brush()->SetColor(clSilver);
    shown.Canvas()->FillRect(TRect(0, 0, shown.Width(), shown.Height()));
    const double scale = std::min(1.0, std::min(static_cast<double>(shown.Width()) / page.Width(),
                                                static_cast<double>(shown.Height()) / page.Height()));
    const int sw = static_cast<int>(page.Width() * scale), sh = static_cast<int>(page.Height() * scale);
    const int left = (shown.Width() - sw) / 2;
    SetStretchBltMode(shown.Canvas()->Handle(), HALFTONE);  // smoothed, so small text stays legible
    StretchBlt(shown.Canvas()->Handle(), left, 0, sw, sh, page.Canvas()->Handle(), 0, 0, page.Width(), page.Height(), SRCCOPY);
    FImage->Picture()->Assign(&shown);
    FInfo->SetCaption(u"Page " + IntToStr(FPage) + u" of " + IntToStr(FPages));
    SetCaption(u"Print preview: page " + IntToStr(FPage) + u" of " + IntToStr(FPages));
  }

private:
  DEreDuzeroVaro* FGrid;
  TButton *FPrev, *FNext;
  TLabel* FInfo;
  TImage* FImage;
  int FPage = 1, FPages = 0;
};

void Report(const String& What, DEreDuzeroVaro* Grid) {
  ShowMessage(What + u": " + IntToStr(Grid->PrintNrOfPages()) + u" page(s)");
}

}  // namespace

void AddGridDemoPrint(TGridDemoForm& Form) {
  TPrintSettings* ps = Form.Grid()->PrintSettings();
  ps->SetJobName(u"Receiver channels");
  ps->SetTitle(ppTopLeft);
  ps->SetTitleText(u"Receiver channels");
  ps->SetDate(ppTopRight);
  ps->SetPageNr(ppBottomCenter);
  ps->SetRepeatFixedRows(true);
  ps->SetBorders(pbSingle);
  // The columns print as wide as they show, long notes wrapping in them, and the check
  // boxes, signal bars and ratings as they paint.
  ps->SetNoAutoSize(true);
  ps->SetPrintGraphics(true);

  TMenuItem* menu = Form.DemoMenu(u"&Print");
  Form.AddDemoItem(menu, u"Print to P&DF...", [&Form] {
    TSaveDialog dialog(&Form);
    dialog.SetTitle(u"Print into a PDF file");
    dialog.SetFilter(u"PDF files (*.pdf)|*.pdf");
    dialog.SetDefaultExt(u"pdf");
    if (!dialog.Execute()) return;
    TPrinter* printer = Printer();
    printer->SetPrinterIndex(printer->Printers()->Count() - 1);
    printer->SetFileName(dialog.FileName());
    try {
      Form.Grid()->Print();
      Report(u"Printed into " + dialog.FileName(), Form.Grid());
    } catch (const Exception& e) {
      ShowMessage(e.Message());
    }
  });
  Form.AddDemoItem(menu, u"&Print...", [&Form] {
    TPrintDialog dialog(&Form);
    // A file printed into is named after the table.
    Printer()->SetTitle(Form.Grid()->PrintSettings()->JobName());
    if (!dialog.Execute()) return;
    try {
      Form.Grid()->Print();
      Report(u"Printed", Form.Grid());
    } catch (const Exception& e) {
      ShowMessage(e.Message());
    }
  });
  Form.AddDemoItem(menu, u"Pre&view", [&Form] {
    auto* preview = new TPrintPreviewForm(&Form, Form.Grid());
    preview->Show();
  });
  Form.AddDemoItem(menu, u"&Save print settings...", [&Form] {
    TSaveDialog dialog(&Form);
    dialog.SetFilter(u"Settings (*.ini)|*.ini");
    dialog.SetDefaultExt(u"ini");
    if (!dialog.Execute()) return;
    try {
      Form.Grid()->SavePrintSettings(dialog.FileName(), u"Print");
    } catch (const Exception& e) {
      ShowMessage(e.Message());
    }
  });
  Form.AddDemoItem(menu, u"&Load print settings...", [&Form] {
    TOpenDialog dialog(&Form);
    dialog.SetFilter(u"Settings (*.ini)|*.ini");
    if (!dialog.Execute()) return;
    try {
      Form.Grid()->LoadPrintSettings(dialog.FileName(), u"Print");
    } catch (const Exception& e) {
      ShowMessage(e.Message());
    }
  });
}
