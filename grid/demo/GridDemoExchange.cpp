// The demo's "Exchange" menu: the channel table saved as CSV, the grid's text file, its cell
// stream, aligned or fixed-width text, HTML, XML, a workbook or a document; opened from those
// that read back, a workbook or an SQLite database; added to a document, copied as HTML; and
// the column states and the look saved and loaded. The file name's extension chooses the format.
#include <chrono>
#include <functional>
#include <memory>
#include <new>

#include "grid/demo/GridDemo.h"
#include "platform/exchange/Exchange.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A fixed-width file holds no field positions: the demo reads one with the widths of its last
// fixed-width save, or else with the widths the grid's texts give now.
struct TFixedWidths {
  std::vector<int> Widths;
  std::unique_ptr<TIntList> Positions(DEreDuzeroVaro* G) const {
    auto p = std::make_unique<TIntList>(0, 0);
    int at = 1;
    p->Add(at);
    const int n = Widths.empty() ? G->ColCount() : static_cast<int>(Widths.size());
    for (int i = 0; i < n; ++i) {
      at += Widths.empty() ? G->MaxColTextLength(i) + 1 : Widths[static_cast<size_t>(i)];
      p->Add(at);
    }
    return p;
  }
};

String Ext(const String& FileName) { return LowerCase(ExtractFileExt(FileName)); }

// Raised out of a load or a save the operator cancelled.
struct EStepCancelled {};

// Runs an exchange step on a file; a failure is shown to the operator, never lost, and names
// the file when memory ran out. A cancelled step has put things back and needs no message.
void Attempt(const String& FileName, const std::function<void()>& Step) {
  try {
    Step();
  } catch (const EStepCancelled&) {
  } catch (const Exception& e) {
    ShowMessage(e.Message());
  } catch (const std::bad_alloc&) {
    ShowMessage(u"Not enough memory for " + FileName + u".");
  }
}

// A load or a save that runs longer than a moment shows a window with its progress and a
// "Cancel" button (also Escape, or closing the window); the demo's window takes no input
// meanwhile. The grid reports each step through OnFileProgress, where the program's messages
// are handled and a cancel ends the step.
class TFileProgress {
public:
  TFileProgress(TGridDemoForm& Owner, const String& FileName, const String& Caption)
      : FOwner(Owner), FFileName(FileName), FCaption(Caption), FSaved(Owner.Grid()->OnFileProgress),
        FStart(std::chrono::steady_clock::now()) {
    Owner.Grid()->OnFileProgress = [this](TObject*, int16_t Progress) { Step(Progress); };
  }
  ~TFileProgress() {
    FOwner.Grid()->OnFileProgress = FSaved;
    if (FWindow) FOwner.SetEnabled(true);
    delete FWindow;
  }
  TFileProgress(const TFileProgress&) = delete;
  TFileProgress& operator=(const TFileProgress&) = delete;

private:
  void Step(int Progress) {
    if (!FWindow && std::chrono::steady_clock::now() - FStart >= std::chrono::milliseconds(300)) ShowWindow();
    if (FBar) FBar->SetPosition(Progress);
    Application->ProcessMessages();
    if (FCancelled) throw EStepCancelled{};
  }
  void ShowWindow() {
    FWindow = new TForm(nullptr);
    FWindow->SetCaption(FCaption);
    FWindow->SetBounds(FOwner.Left() + 80, FOwner.Top() + 80, 340, 120);
    auto* name = new TLabel(FWindow);
    name->SetParent(FWindow);
    name->SetBounds(12, 10, 316, 18);
    name->SetCaption(ExtractFileName(FFileName));
    FBar = new TProgressBar(FWindow);
    FBar->SetParent(FWindow);
    FBar->SetBounds(12, 34, 316, 20);
    FBar->SetMax(100);
    auto* cancel = new TButton(FWindow);
    cancel->SetParent(FWindow);
    cancel->SetBounds(130, 66, 80, 26);
    cancel->SetCaption(u"Cancel");
    cancel->SetCancel(true);
    cancel->OnClick = [this](TObject*) { FCancelled = true; };
    FWindow->OnClose = [this](TObject*, TCloseAction& Action) {
      FCancelled = true;
      Action = caNone;
    };
    FOwner.SetEnabled(false);
    FWindow->Show();
  }

  TGridDemoForm& FOwner;
  String FFileName, FCaption;
  DEreDuzeroVaro::TGridProgressEvent FSaved;
  std::chrono::steady_clock::time_point FStart;
  TForm* FWindow = nullptr;
  TProgressBar* FBar = nullptr;
  bool FCancelled = false;
};

// A save of a large table shows its progress and may be cancelled: the file is then as it was.
void SaveAs(TGridDemoForm& Form, const String& FileName, TFixedWidths& Fixed) {
  DEreDuzeroVaro* G = Form.Grid();
  const String e = Ext(FileName);
  TFileProgress progress(Form, FileName, u"Saving");
  if (e == u".csv") G->SaveToCSV(FileName, true);
  else if (e == u".grd") G->SaveToFile(FileName, true);
  else if (e == u".cells") G->SaveToBinFile(FileName);
  else if (e == u".txt") G->SaveToASCII(FileName, true);
  else if (e == u".prn") {
    TIntList widths(0, 0);
    G->SaveToFixed(FileName, &widths);
    Fixed.Widths.clear();
    for (int i = 0; i < widths.Count(); ++i) Fixed.Widths.push_back(widths.Items(i));
  } else if (e == u".html" || e == u".htm") G->SaveToHTML(FileName);
  else if (e == u".xml") G->SaveToXML(FileName, u"channels", u"channel", nullptr, true);
  else if (e == u".xlsx" || e == u".ods") G->SaveToXLSSheet(FileName, u"Channels");
  else if (e == u".docx" || e == u".odt") G->SaveToDOC(FileName);
  else ShowMessage(u"Unknown file type: " + FileName);
}

// The loader of a file by its extension; an unknown extension raises.
std::function<void()> Loader(DEreDuzeroVaro* G, const String& FileName, const TFixedWidths& Fixed) {
  const String e = Ext(FileName);
  if (e == u".csv") return [=] { G->LoadFromCSV(FileName); };
  if (e == u".grd") return [=] { G->LoadFromFile(FileName); };
  if (e == u".cells") return [=] { G->LoadFromBinFile(FileName); };
  if (e == u".prn") {
    // The fixed-width positions come from the table as it is before the load.
    std::shared_ptr<TIntList> positions = Fixed.Positions(G);
    return [=] { G->LoadFromFixed(FileName, positions.get()); };
  }
  if (e == u".xml") return [=] { G->LoadFromXML(FileName); };
  if (e == u".xlsx" || e == u".ods" || e == u".xls") return [=] { G->LoadFromXLS(FileName); };
  if (e == u".db" || e == u".sqlite" || e == u".sqlite3")
    return [=] {
      // The database's first table.
      exchange::TQueryResult t = exchange::QueryDatabase(
          FileName, u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid LIMIT 1", 1);
      if (t.Rows.empty() || !t.Rows[0][0]) throw Exception(u"No table in " + FileName);
      G->LoadFromMDBTable(FileName, *t.Rows[0][0]);
    };
  throw Exception(u"Unknown file type: " + FileName);
}

// The file replaces the table: its cells, cell objects, merges and the columns and rows
// beyond the file's go before the load, so that nothing of the old table shows beside the
// file's. A shown footer row keeps its texts and totals under the file's rows. A load that
// fails puts the old table back.
void Open(TGridDemoForm& Form, const String& FileName, const TFixedWidths& Fixed) {
  DEreDuzeroVaro* G = Form.Grid();
  const std::function<void()> load = Loader(G, FileName, Fixed);
  // The table's rows as a full-grid stream, which holds the cells in use alone; the footer row
  // comes back from its texts and totals below.
  TMemoryStream before;
  G->SaveRectToBinStream(TRect{0, 0, G->ColCount() - 1, G->RowCount() - 1 - G->FixedFooters()}, &before);
  TFloatingFooter* ff = G->FloatingFooter();
  const bool footer = G->FixedFooters() > 0 && ff->Visible() && ff->FooterStyle() == fsFixedLastRow;
  std::vector<std::pair<String, TColumnCalcType>> footerCells;
  for (int c = 0; footer && c < G->ColCount(); ++c) footerCells.emplace_back(G->Cells(c, G->RowCount() - 1), ff->GetColumnCalc(c));
  auto restoreFooter = [&] {
    for (int c = 0; c < static_cast<int>(footerCells.size()) && c < G->ColCount(); ++c) {
      const auto& [text, calc] = footerCells[static_cast<size_t>(c)];
      if (calc == acNONE) G->SetCells(c, G->RowCount() - 1, text);
      else ff->SetColumnCalc(c, calc);
    }
  };
  try {
    G->Clear();
    G->SetColCount(G->FixedCols() + 1);
    G->SetRowCount(G->FixedRows() + 1 + G->FixedFooters());
    TFileProgress progress(Form, FileName, u"Loading");
    load();
  } catch (...) {
    G->Clear();
    before.SetPosition(0);
    G->LoadFromBinStream(&before);
    restoreFooter();
    throw;
  }
  restoreFooter();
  // The file's columns as wide as their texts, unless the file gives their widths (the cell
  // stream, the grid text file); a sheet of more than a million cells keeps the widths it has,
  // since measuring every cell would hold the demo up.
  const String e = Ext(FileName);
  if (e != u".cells" && e != u".grd" && int64_t(G->ColCount()) * G->RowCount() <= (int64_t(1) << 20)) G->AutoSizeColumns(true, 4);
}

}  // namespace

void AddGridDemoExchange(TGridDemoForm& Form) {
  TMenuItem* menu = Form.DemoMenu(u"E&xchange");
  auto fixed = std::make_shared<TFixedWidths>();
  Form.AddDemoItem(menu, u"&Save as...", [&Form, fixed] {
    TSaveDialog dialog(&Form);
    dialog.SetTitle(u"Save the grid as");
    dialog.SetFilter(
        u"Workbooks (*.xlsx;*.ods)|*.xlsx;*.ods|Documents (*.docx;*.odt)|*.docx;*.odt|HTML (*.html)|*.html|XML (*.xml)|*.xml|"
        u"CSV (*.csv)|*.csv|Grid text file (*.grd)|*.grd|Cell stream (*.cells)|*.cells|Aligned text (*.txt)|*.txt|"
        u"Fixed-width text (*.prn)|*.prn");
    dialog.SetDefaultExt(u"xlsx");
    if (dialog.Execute()) Attempt(dialog.FileName(), [&] { SaveAs(Form, dialog.FileName(), *fixed); });
  });
  Form.AddDemoItem(menu, u"&Open...", [&Form, fixed] {
    TOpenDialog dialog(&Form);
    dialog.SetTitle(u"Open into the grid");
    dialog.SetFilter(
        u"Workbooks (*.xlsx;*.ods;*.xls)|*.xlsx;*.ods;*.xls|XML (*.xml)|*.xml|SQLite databases (*.db;*.sqlite)|*.db;*.sqlite|"
        u"CSV (*.csv)|*.csv|Grid text file (*.grd)|*.grd|Cell stream (*.cells)|*.cells|Fixed-width text (*.prn)|*.prn");
    if (dialog.Execute()) Attempt(dialog.FileName(), [&] { Open(Form, dialog.FileName(), *fixed); });
  });
  Form.AddDemoItem(menu, u"&Add to document...", [&Form] {
    TOpenDialog dialog(&Form);
    dialog.SetTitle(u"Add the grid to a document");
    dialog.SetFilter(u"Documents (*.docx;*.odt)|*.docx;*.odt");
    if (dialog.Execute()) Attempt(dialog.FileName(), [&] { Form.Grid()->AppendToDoc(dialog.FileName(), String()); });
  });
  Form.AddDemoItem(menu, u"&Copy as HTML", [&Form] { Attempt(u"the clipboard", [&] { Form.Grid()->CopyToClipBoardAsHTML(); }); });
  // The column widths, order and hidden columns as one line of text.
  Form.AddDemoItem(menu, u"Save co&lumn states...", [&Form] {
    TSaveDialog dialog(&Form);
    dialog.SetTitle(u"Save the column states");
    dialog.SetFilter(u"Column states (*.columns)|*.columns");
    dialog.SetDefaultExt(u"columns");
    if (dialog.Execute())
      Attempt(dialog.FileName(), [&] {
        TStringList lines;
        lines.Add(Form.Grid()->ColumnStatesToString());
        lines.SaveToFile(dialog.FileName());
      });
  });
  Form.AddDemoItem(menu, u"Load colu&mn states...", [&Form] {
    TOpenDialog dialog(&Form);
    dialog.SetTitle(u"Load the column states");
    dialog.SetFilter(u"Column states (*.columns)|*.columns");
    if (dialog.Execute())
      Attempt(dialog.FileName(), [&] {
        TStringList lines;
        lines.LoadFromFile(dialog.FileName());
        if (lines.Count() == 0) throw Exception(u"No column states in " + dialog.FileName());
        Form.Grid()->StringToColumnStates(lines.Get(0));
      });
  });
  Form.AddDemoItem(menu, u"Save loo&k...", [&Form] {
    TSaveDialog dialog(&Form);
    dialog.SetTitle(u"Save the look of the grid");
    dialog.SetFilter(u"Visual properties (*.props)|*.props");
    dialog.SetDefaultExt(u"props");
    if (dialog.Execute()) Attempt(dialog.FileName(), [&] { Form.Grid()->SaveVisualProps(dialog.FileName()); });
  });
  Form.AddDemoItem(menu, u"Loa&d look...", [&Form] {
    TOpenDialog dialog(&Form);
    dialog.SetTitle(u"Load the look of the grid");
    dialog.SetFilter(u"Visual properties (*.props)|*.props");
    if (dialog.Execute()) Attempt(dialog.FileName(), [&] { Form.Grid()->LoadVisualProps(dialog.FileName()); });
  });
}
