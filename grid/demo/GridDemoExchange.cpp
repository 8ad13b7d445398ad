// The demo's "Exchange" menu: the channel table saved as CSV, the grid's text file, its cell
// stream, aligned or fixed-width text, HTML, XML, a workbook or a document; opened from those
// that read back, a workbook or an SQLite database; added to a document, copied as HTML; and
// the column states and the look saved and loaded. The file name's extension chooses the format.
#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "grid/demo/GridDemo.h"
#include "platform/exchange/Exchange.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A fixed-width file holds no field positions: the demo writes those of its save (a .prn or
// the aligned text of a .txt) beside it, in "<file>.positions" (the 1-based positions as one
// comma-separated line), and reads the file at them, whatever table shows. A file without them
// (another program's) is read at the positions its lines give: each field is followed by a
// blank in every line, and by two or more in a line whose text is shorter than the field's
// widest, while a blank inside a text is one wide. So a field begins where every line has a
// blank before it and some line's text begins after two blanks (or at the line's start).
String PositionsFile(const String& FileName) { return FileName + u".positions"; }

void SavePositions(const String& FileName, const TIntList& Widths) {
  TIntList positions(0, 0);
  int at = 1;
  positions.Add(at);
  for (int i = 0; i < Widths.Count(); ++i) positions.Add(at += Widths.Items(i));
  TStringList lines;
  lines.Add(positions.StrValue());
  lines.SaveToFile(PositionsFile(FileName));
}

// The widths of the aligned text's fields as the grid writes them: each column's longest text
// and one space.
void AlignedWidths(DEreDuzeroVaro* G, TIntList& Widths) {
  for (int c = G->SaveStartCol(); c <= G->SaveEndCol(); ++c) Widths.Add(G->MaxColTextLength(G->RealColIndex(c)) + 1);
}

std::shared_ptr<TIntList> FilePositions(const String& FileName) {
  auto p = std::make_shared<TIntList>(0, 0);
  if (FileExists(PositionsFile(FileName))) {
    TStringList lines;
    lines.LoadFromFile(PositionsFile(FileName));
    try {
      if (lines.Count() > 0) p->SetStrValue(lines.Get(0));
    } catch (const EConvertError&) {
      p->Clear();
    }
    if (p->Count() < 2) throw Exception(u"The field positions of " + FileName + u" in " + PositionsFile(FileName) + u" are damaged.");
    return p;
  }
  std::vector<String> lines;
  const String text = DecodeTextFile(ReadFileBytes(FileName, INT32_MAX));
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find_first_of(u"\r\n", at);
    if (end == String::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
  }
  size_t width = 0;
  for (const String& l : lines) width = std::max(width, l.size());
  // Per place: whether every line has a blank there, and whether some line's text begins there
  // after two blanks or at the line's start.
  std::vector<bool> blank(width, true), begins(width, false);
  for (const String& l : lines)
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i] != u' ') {
        blank[i] = false;
        if (i < 2 || (l[i - 1] == u' ' && l[i - 2] == u' ')) begins[i] = true;
      }
  p->Add(1);
  for (size_t i = 1; i < width; ++i)
    if (blank[i - 1] && begins[i]) p->Add(static_cast<int>(i) + 1);
  p->Add(static_cast<int>(width) + 1);
  return p;
}

String Ext(const String& FileName) { return LowerCase(ExtractFileExt(FileName)); }

// The width of the channel table's note (GridDemo.cpp).
constexpr int kNoteWidth = 180;

// Raised out of a load or a save the operator cancelled.
struct EStepCancelled {};

// What is wrong with the file, in words that name it: the readers' own messages of an empty
// file, a damaged cell stream and XML that is not well-formed say neither in words.
String FileFault(const String& FileName, const Exception& E) {
  const String m = E.Message();
  auto endsWith = [&m](const String& Tail) { return m.size() >= Tail.size() && m.compare(m.size() - Tail.size(), Tail.size(), Tail) == 0; };
  if (m == u"File is empty" || m == u"File " + FileName + u" is empty") return FileName + u" is empty: it holds no line to read.";
  if (m.find(u"XMLDOM Parsing error") != String::npos) {
    const size_t at = m.find(u" on line ");
    String line = at == String::npos ? String() : m.substr(at + 9);
    line = line.substr(0, line.find(u' '));
    return FileName + u" is no well-formed XML" + (line.empty() ? String() : u": it cannot be read past line " + line) + u".";
  }
  if (endsWith(u"Invalid stream format")) return FileName + u" is no cell stream saved by the grid: its records are not a cell stream's.";
  if (endsWith(u"Stream read error")) return FileName + u" ends before its cells do: the cell stream is cut short or damaged.";
  return m.find(FileName) == String::npos && m.find(ExtractFileName(FileName)) == String::npos ? FileName + u": " + m : m;
}

// Runs an exchange step on a file; a failure is shown to the operator, never lost, and names
// the file. A cancelled step has put things back and needs no message.
void Attempt(const String& FileName, const std::function<void()>& Step) {
  try {
    Step();
  } catch (const EStepCancelled&) {
  } catch (const Exception& e) {
    ShowMessage(FileFault(FileName, e));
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
void SaveAs(TGridDemoForm& Form, const String& FileName) {
  DEreDuzeroVaro* G = Form.Grid();
  const String e = Ext(FileName);
  TFileProgress progress(Form, FileName, u"Saving");
  if (e == u".csv") G->SaveToCSV(FileName, true);
  else if (e == u".grd") G->SaveToFile(FileName, true);
  else if (e == u".cells") G->SaveToBinFile(FileName);
  else if (e == u".txt") {
    // Its field positions beside it too: a caption's blank would split a column where the
    // lines alone give the positions.
    G->SaveToASCII(FileName, true);
    TIntList widths(0, 0);
    AlignedWidths(G, widths);
    SavePositions(FileName, widths);
  }
  else if (e == u".prn") {
    // In Unicode, as the CSV and aligned text are, so that every character is kept.
    TIntList widths(0, 0);
    G->SaveToFixed(FileName, &widths, true);
    SavePositions(FileName, widths);
  } else if (e == u".html" || e == u".htm") G->SaveToHTML(FileName);
  else if (e == u".xml") G->SaveToXML(FileName, u"channels", u"channel", nullptr, true);
  else if (e == u".xlsx" || e == u".ods") G->SaveToXLSSheet(FileName, u"Channels");
  else if (e == u".docx" || e == u".odt") G->SaveToDOC(FileName);
  else ShowMessage(u"Unknown file type: " + FileName);
}

// The loader of a file by its extension; an unknown extension raises.
std::function<void()> Loader(DEreDuzeroVaro* G, const String& FileName) {
  const String e = Ext(FileName);
  if (e == u".csv") return [=] { G->LoadFromCSV(FileName); };
  if (e == u".grd") return [=] { G->LoadFromFile(FileName); };
  if (e == u".cells") return [=] { G->LoadFromBinFile(FileName); };
  if (e == u".prn" || e == u".txt") {
    std::shared_ptr<TIntList> positions = FilePositions(FileName);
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

// The opened file's columns are the table's columns in their order from now on. A column whose
// caption is one of the table's (each taken once) is that column of the table again: it keeps
// its editor and checks, and its check boxes, bars and stars come back from the texts a file
// holds of them. Any other column is plain text.
void KnowColumnsByCaption(TGridDemoForm& Form) {
  DEreDuzeroVaro* G = Form.Grid();
  G->SetColumnOrder();
  const TStrings* captions = G->ColumnHeaders();
  std::vector<int> known(static_cast<size_t>(G->ColCount()), -1);
  std::vector<bool> taken(static_cast<size_t>(captions->Count()));
  bool whole = G->ColCount() == captions->Count();
  for (int c = 0; c < G->ColCount() && G->FixedRows() > 0; ++c)
    for (int d = 0; d < captions->Count(); ++d)
      if (!taken[static_cast<size_t>(d)] && !captions->Strings(d).empty() && captions->Strings(d) == G->GridCells(c, 0)) {
        taken[static_cast<size_t>(d)] = true;
        known[static_cast<size_t>(c)] = d;
        break;
      }
  whole = whole && std::find(known.begin(), known.end(), -1) == known.end();
  if (whole) {
    // The table itself (saved with a column moved): its columns are known by their data, as
    // moved by their headers.
    Form.SetFileColumns({});
    for (int c = 0; c < G->ColCount(); ++c) G->ColumnOrder()->SetItems(c, known[static_cast<size_t>(c)]);
  } else {
    Form.SetFileColumns(known);
  }
  // The cell kinds of the table's On, Signal and Quality columns, from their texts.
  const int last = G->RowCount() - 1 - G->FixedFooters();
  for (int c = 0; c < G->ColCount(); ++c) {
    const int d = Form.DataColumn(c);
    if (d < 5 || d > 7) continue;
    for (int r = G->FixedRows(); r <= last; ++r) {
      if (G->GetCellType(c, r) != ctEmpty) continue;
      const String t = G->GridCells(c, r);
      int n = 0;
      if (d == 5 && (t == G->CheckTrue() || t == G->CheckFalse())) {
        G->SetGridCells(c, r, String());
        G->AddCheckBox(c, r, t == G->CheckTrue(), false);
      } else if (d == 6 && TryStrToInt(t, n)) {
        G->AddProgress(c, r, clHighlight, clWindow);
      } else if (d == 7 && TryStrToInt(t, n) && n >= 0 && n <= 5) {
        G->AddRating(c, r, 5, clHighlight, clBtnFace);
      }
    }
  }
}

// The file replaces the table: its cells, cell objects, merges and the columns and rows
// beyond the file's go before the load, so that nothing of the old table shows beside the
// file's. A shown footer row keeps its texts and totals under the file's rows. A load that
// fails puts the old table back.
void Open(TGridDemoForm& Form, const String& FileName) {
  DEreDuzeroVaro* G = Form.Grid();
  const std::function<void()> load = Loader(G, FileName);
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
  KnowColumnsByCaption(Form);
  // The file's columns as wide as their texts, unless the file gives their widths (the cell
  // stream, the grid text file); a sheet of more than a million cells keeps the widths it has,
  // since measuring every cell would hold the demo up. The widest column (a log's long texts)
  // takes no more than the room the others leave in the grid, but no less than the channel
  // table's note, so that it pushes no column out of view.
  const String e = Ext(FileName);
  if (e != u".cells" && e != u".grd" && int64_t(G->ColCount()) * G->RowCount() <= (int64_t(1) << 20)) {
    G->AutoSizeColumns(true, 4);
    int64_t total = 0;
    int widest = 0;
    for (int c = 0; c < G->ColCount(); ++c) {
      total += G->ColWidths(c);
      if (G->ColWidths(c) > G->ColWidths(widest)) widest = c;
    }
    const int64_t room = G->ClientWidth() - (total - G->ColWidths(widest));
    if (total > G->ClientWidth() && G->ColWidths(widest) > kNoteWidth)
      G->SetColWidths(widest, static_cast<int>(std::max<int64_t>(kNoteWidth, room)));
  }
}

}  // namespace

void AddGridDemoExchange(TGridDemoForm& Form) {
  TMenuItem* menu = Form.DemoMenu(u"E&xchange");
  Form.AddDemoItem(menu, u"&Save as...", [&Form] {
    TSaveDialog dialog(&Form);
    dialog.SetTitle(u"Save the grid as");
    dialog.SetFilter(
        u"Workbooks (*.xlsx;*.ods)|*.xlsx;*.ods|Documents (*.docx;*.odt)|*.docx;*.odt|HTML (*.html)|*.html|XML (*.xml)|*.xml|"
        u"CSV (*.csv)|*.csv|Grid text file (*.grd)|*.grd|Cell stream (*.cells)|*.cells|Aligned text (*.txt)|*.txt|"
        u"Fixed-width text (*.prn)|*.prn");
    dialog.SetDefaultExt(u"xlsx");
    if (dialog.Execute()) Attempt(dialog.FileName(), [&] { SaveAs(Form, dialog.FileName()); });
  });
  Form.AddDemoItem(menu, u"&Open...", [&Form] {
    TOpenDialog dialog(&Form);
    dialog.SetTitle(u"Open into the grid");
    dialog.SetFilter(
        u"Workbooks (*.xlsx;*.ods;*.xls)|*.xlsx;*.ods;*.xls|XML (*.xml)|*.xml|SQLite databases (*.db;*.sqlite)|*.db;*.sqlite|"
        u"CSV (*.csv)|*.csv|Grid text file (*.grd)|*.grd|Cell stream (*.cells)|*.cells|Aligned text (*.txt)|*.txt|"
        u"Fixed-width text (*.prn)|*.prn");
    if (dialog.Execute()) Attempt(dialog.FileName(), [&] { Open(Form, dialog.FileName()); });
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
