#include "grid/tests/GridSequenceSupport.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace {

// ---- The model: every real row (hidden ones too) over every real column, each cell with its
// text and its place in a merged area in the grid's own terms (a base cell with spans -1 is
// unmerged; a covered cell holds its offsets from the base cell).

struct TCellM {
  String Text;
  bool Base = true;
  int SX = -1, SY = -1;
  // A cell of a hidden row whose area was taken apart (a sort) while the row was away: it
  // keeps its place in the area (Base, SX, SY as it was; OW, OH the area's spans), and counts
  // as unmerged until its row shows again, when the grid either makes the area whole again or
  // leaves every cell on its own.
  bool Orphan = false;
  int OW = 0, OH = 0;
  bool operator==(const TCellM&) const = default;
};

struct TRowM {
  std::vector<TCellM> Cells;
  bool Hidden = false;
  // The filter level that hid the row (0: hidden by the user or shown).
  int Level = 0;
};

// One recorded change of the undo history: the cell (real column, display row; real row once
// pushed) and its text before; a step is one change or a run (a paste, a cut). Reorders: the
// steps that could reorder rows or columns run before it.
struct TUndoM {
  int Col, Row;
  String Orig;
  int Reorders = 0;
};

std::string Utf8(const String& S) { return StringToUTF8(S); }

// Texts a user types: a few repeat, so that sorts, filters and groups meet equal keys.
const std::vector<String>& Words() {
  static const std::vector<String> w = {u"",   u"a",  u"b",  u"B",   u"ab", u"1",
                                        u"2",  u"10", u"-3", u"x y", u"z",  u"7.5"};
  return w;
}

struct TModel {
  std::vector<TRowM> Rows;
  std::vector<bool> ColHidden;
  int FixedRows = 1;

  int Cols() const { return static_cast<int>(ColHidden.size()); }
  int ShownRows() const {
    int n = 0;
    for (const TRowM& r : Rows) n += r.Hidden ? 0 : 1;
    return n;
  }
  int ShownCols() const { return static_cast<int>(std::count(ColHidden.begin(), ColHidden.end(), false)); }
  int RealRow(int Displ) const {
    for (int r = 0, d = 0; r < static_cast<int>(Rows.size()); ++r)
      if (!Rows[r].Hidden && d++ == Displ) return r;
    return -1;
  }
  int DisplRow(int Real) const {
    int d = 0;
    for (int r = 0; r < Real; ++r) d += Rows[r].Hidden ? 0 : 1;
    return d;
  }
  int RealCol(int Displ) const {
    for (int c = 0, d = 0; c < Cols(); ++c)
      if (!ColHidden[c] && d++ == Displ) return c;
    return -1;
  }
  int DisplCol(int Real) const {
    int d = 0;
    for (int c = 0; c < Real; ++c) d += ColHidden[c] ? 0 : 1;
    return d;
  }
  TCellM& At(int Col, int Row) { return Rows[Row].Cells[Col]; }
  bool Merged(int Col, int Row) const {
    const TCellM& m = Rows[Row].Cells[Col];
    return !m.Orphan && (!m.Base || m.SX >= 0);
  }
  // The base cell (real column and row) of the cell's area; the cell itself when unmerged.
  std::pair<int, int> Base(int Col, int Row) const {
    const TCellM& m = Rows[Row].Cells[Col];
    return m.Base || m.Orphan ? std::make_pair(Col, Row) : std::make_pair(Col - m.SX, Row - m.SY);
  }
  // The shown real rows of the area based at real (Col, Row).
  std::vector<int> ShownRowsOf(int Col, int Row) const {
    std::vector<int> shown;
    for (int r = Row; r <= Row + Rows[Row].Cells[Col].SY; ++r)
      if (!Rows[r].Hidden) shown.push_back(r);
    return shown;
  }
  // An area merged over several rows spans only its shown rows: it shows from its first shown
  // row, whose own text it shows.
  std::pair<int, int> ShownBase(int Col, int Row) const {
    auto [c, r] = Base(Col, Row);
    if (!Merged(Col, Row)) return {c, r};
    const std::vector<int> shown = ShownRowsOf(c, r);
    return {c, shown.empty() ? r : shown.front()};
  }
  // Whether the area based at real (Col, Row) has rows both shown and hidden.
  bool Cut(int Col, int Row) const {
    const size_t shown = ShownRowsOf(Col, Row).size();
    return shown > 0 && shown < static_cast<size_t>(Rows[Row].Cells[Col].SY + 1);
  }
  // Cells of a display row: merge-aware, as the grid's Cells.
  String Get(int Col, int DisplayRow) {
    auto [c, r] = ShownBase(Col, RealRow(DisplayRow));
    return At(c, r).Text;
  }
  void Set(int Col, int DisplayRow, const String& Text) {
    auto [c, r] = ShownBase(Col, RealRow(DisplayRow));
    At(c, r).Text = Text;
  }
  // Whether any area spans more than one row (more than one column) at real row Row (column Col).
  bool RowInTallArea(int Row) const {
    for (int c = 0; c < Cols(); ++c) {
      auto [bc, br] = Base(c, Row);
      if (Merged(c, Row) && Rows[br].Cells[bc].SY > 0) return true;
    }
    return false;
  }
  bool ColInWideArea(int Col) const {
    for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
      auto [bc, br] = Base(Col, r);
      if (Merged(Col, r) && Rows[br].Cells[bc].SX > 0) return true;
    }
    return false;
  }
  bool AnyTallArea() const {
    for (int r = 0; r < static_cast<int>(Rows.size()); ++r)
      if (RowInTallArea(r)) return true;
    return false;
  }
  bool AnyHiddenRow() const {
    return std::any_of(Rows.begin(), Rows.end(), [](const TRowM& r) { return r.Hidden; });
  }
  bool AnyHiddenCol() const { return std::count(ColHidden.begin(), ColHidden.end(), true) > 0; }
};

// Reads the step choices from the bytes; past their end every choice is 0.
struct TPicker {
  const std::vector<uint8_t>& B;
  size_t Pos = 0;
  int Pick(int N) {
    if (N <= 1) {
      if (Pos < B.size()) ++Pos;
      return 0;
    }
    const int v = Pos < B.size() ? B[Pos] : 0;
    ++Pos;
    return v % N;
  }
  bool Done() const { return Pos >= B.size(); }
};

}  // namespace

struct TGridSequence::TState {
  int64_t StepsRun = 0;
  std::vector<std::string> Log;
  std::vector<std::pair<size_t, size_t>> StepBytes;
  TempFolder Folder;
};

namespace {

// One run: the form, the grid and the model.
class TRun {
public:
  TRun(const TSequenceSwitches& S, TPicker& P, std::vector<std::string>& Log, const TempFolder& Folder)
      : Sw(S), P(P), Log(Log), Folder(Folder) {
    Previous = SetExceptionReport([this](const String& Message) {
      if (Reported.empty()) Reported = "an error reached the application: " + Utf8(Message);
    });
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 760, 560);
    Grid = new DEreDuzeroVaro(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 700, 460);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 480, 200, 24);
    Undo = new TAdvGridUndoRedo(Form.get());
    Grid->SetUndoRedo(Undo);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetOptions(Grid->Options() + goEditing + goTabs);
    Grid->Navigation()->SetAllowClipboardShortCuts(true);
    Grid->Navigation()->SetAllowClipboardRowGrow(false);
    Grid->Navigation()->SetAllowClipboardColGrow(false);
    Grid->SortSettings()->SetShow(true);
    Grid->SortSettings()->SetAutoColumnMerge(S.SortsSplittingMerges);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& E) { E = Kind; };
    Grid->OnGetEditorProp = [this](TObject*, int, int, TEditLink*) {
      Grid->ClearComboString();
      for (const String& w : Words()) Grid->AddComboString(w);
    };
    Form->Show();
    // Each run starts from an empty clipboard, so that a run does the same whatever ran before.
    Clipboard()->Clear();
    // The table: a header row and rows of words.
    const int cols = 3 + P.Pick(4), rows = 1 + 4 + P.Pick(6);
    Grid->SetColCount(cols);
    Grid->SetRowCount(rows);
    M.ColHidden.assign(cols, false);
    M.Rows.resize(rows);
    for (int r = 0; r < rows; ++r) {
      M.Rows[r].Cells.resize(cols);
      for (int c = 0; c < cols; ++c) {
        const String t = r == 0 ? u"H" + IntToStr(c) : Words()[P.Pick(static_cast<int>(Words().size()))];
        Grid->SetCells(c, r, t);
        M.Rows[r].Cells[c].Text = t;
      }
    }
    Grid->SetFocus();
    ProcessPendingEvents();
    Log.push_back("start " + std::to_string(cols) + " x " + std::to_string(rows));
  }

  ~TRun() {
    // The grid goes with its form before the report does.
    Grid = nullptr;
    Form.reset();
    ProcessPendingEvents();
    SetExceptionReport(Previous);
  }

  // One step as the bytes choose.
  void Step() {
    struct TStep {
      const char* Name;
      void (TRun::*Run)();
    };
    static const TStep steps[] = {
        {"edit", &TRun::Edit},         {"edit", &TRun::Edit},          {"edit", &TRun::Edit},
        {"hide row", &TRun::HideRow},  {"hide column", &TRun::HideCol}, {"insert row", &TRun::InsertRow},
        {"remove row", &TRun::RemoveRow}, {"insert column", &TRun::InsertCol}, {"remove column", &TRun::RemoveCol},
        {"move row", &TRun::MoveRow},  {"move column", &TRun::MoveCol}, {"swap rows", &TRun::SwapRows},
        {"swap columns", &TRun::SwapCols}, {"merge", &TRun::Merge},     {"split", &TRun::Split},
        {"sort", &TRun::Sort},         {"unsort", &TRun::UnSort},      {"undo", &TRun::UndoStep},
        {"copy and paste", &TRun::CopyPaste}, {"cut", &TRun::Cut},     {"file", &TRun::FileTrip},
        {"filter", &TRun::Filter},     {"group", &TRun::GroupStep},    {"nodes", &TRun::Nodes}};
    const TStep& step = steps[P.Pick(static_cast<int>(std::size(steps)))];
    static const std::set<std::string> reorders = {"insert row", "remove row", "insert column", "remove column",
                                                   "move row", "move column", "swap rows", "swap columns",
                                                   "sort", "unsort", "file", "group"};
    Reorders += reorders.count(step.Name) ? 1 : 0;
    try {
      (this->*step.Run)();
    } catch (Exception& e) {
      Fail(std::string(step.Name) + ": the step raised " + StringToUTF8(e.Message()));
    } catch (std::exception& e) {
      Fail(std::string(step.Name) + ": the step raised " + e.what());
    }
  }

  // The first difference between grid and model, or empty.
  std::string Check() {
    if (!Reported.empty()) return Reported;
    if (!Failure.empty()) return Failure;
    if (Editing()) return "an editor is still open after the step";
    // The header row stays fixed (the grid's answer and the rows it lays out as fixed).
    if (Grid->TCustomGrid::FixedRows() != M.FixedRows || Grid->FixedRows() != M.FixedRows)
      return "fixed rows: grid lays out " + std::to_string(Grid->TCustomGrid::FixedRows()) + " and answers " +
             std::to_string(Grid->FixedRows()) + ", model " + std::to_string(M.FixedRows);
    std::ostringstream out;
    if (Grid->RowCount() != M.ShownRows() || Grid->NumHiddenRows() != static_cast<int>(M.Rows.size()) - M.ShownRows())
      out << "rows: grid " << Grid->RowCount() << " shown + " << Grid->NumHiddenRows() << " hidden, model "
          << M.ShownRows() << " + " << M.Rows.size() - M.ShownRows();
    else if (Grid->ColCount() != M.ShownCols() || Grid->NumHiddenColumns() != M.Cols() - M.ShownCols())
      out << "columns: grid " << Grid->ColCount() << " shown + " << Grid->NumHiddenColumns() << " hidden, model "
          << M.ShownCols() << " + " << M.Cols() - M.ShownCols();
    if (!out.str().empty()) return out.str();
    for (int c = 0; c < M.Cols(); ++c)
      if (Grid->IsHiddenColumn(c) != M.ColHidden[c]) return "column " + std::to_string(c) + " hidden differs";
    for (int r = 0; r < static_cast<int>(M.Rows.size()); ++r) {
      if (Grid->IsHiddenRow(r) != M.Rows[r].Hidden) return "row " + std::to_string(r) + " hidden differs";
      for (int c = 0; c < M.Cols(); ++c) {
        const String g = Grid->AllGridCells(c, r);
        if (g != M.Rows[r].Cells[c].Text)
          return "cell " + std::to_string(c) + "," + std::to_string(r) + " (real) holds \"" + Utf8(g) +
                 "\", model \"" + Utf8(M.Rows[r].Cells[c].Text) + "\"";
      }
    }
    return CheckMerges();
  }

  // Logs a step's line.
  void Note(const std::string& S) { Log.push_back(S); }
  void Fail(const std::string& S) {
    if (Failure.empty()) Failure = S;
  }

private:
  const TSequenceSwitches& Sw;
  TPicker& P;
  std::vector<std::string>& Log;
  const TempFolder& Folder;
  TExceptionReport Previous;
  std::string Reported, Failure;
  std::unique_ptr<TForm> Form;
  DEreDuzeroVaro* Grid = nullptr;
  TEdit* Other = nullptr;
  TAdvGridUndoRedo* Undo = nullptr;
  TModel M;
  std::vector<std::vector<TUndoM>> UndoSteps;
  // The areas sorts split, with what their covered cells held then (a later sort may merge
  // them again).
  struct TSplitM {
    int Col, SX, SY;
    std::vector<String> Covered;
  };
  std::vector<TSplitM> Splits;
  int Files = 0;
  int Levels = 0;
  // The editor kind of the edit under way (every cell's kind while it runs).
  TEditorType Kind = edNormal;

  // ---- Checks

  // Each shown cell's area as the model has it: (0, 0) spans when unmerged, else the base cell
  // and spans of its area.
  std::string CheckMerges() {
    for (int d = 0; d < Grid->RowCount(); ++d) {
      const int r = M.RealRow(d);
      for (int c = 0; c < M.Cols(); ++c) {
        const TPoint span = Grid->CellSpan(c, d);
        std::ostringstream where;
        where << "cell " << c << "," << d << " (display row)";
        if (!M.Merged(c, r)) {
          if (span.X != 0 || span.Y != 0)
            return where.str() + " is merged (" + std::to_string(span.X) + "," + std::to_string(span.Y) +
                   "), model: not";
          continue;
        }
        // The area as shown: over its shown rows, from the first; one cell shows unmerged.
        auto [bc, br] = M.Base(c, r);
        const TCellM& b = M.At(bc, br);
        const std::vector<int> shown = M.ShownRowsOf(bc, br);
        const int sy = static_cast<int>(shown.size()) - 1, top = M.DisplRow(shown.front());
        if (b.SX == 0 && sy == 0) {
          if (span.X != 0 || span.Y != 0)
            return where.str() + " is merged (" + std::to_string(span.X) + "," + std::to_string(span.Y) +
                   "), model: the one shown cell of an area";
          continue;
        }
        const TPoint base = Grid->BaseCell(c, d);
        if (span.X != b.SX || span.Y != sy || base.X != bc || base.Y != top)
          return where.str() + " lies in an area at " + std::to_string(base.X) + "," + std::to_string(base.Y) +
                 " spans " + std::to_string(span.X) + "," + std::to_string(span.Y) + "; model: at " +
                 std::to_string(bc) + "," + std::to_string(top) + " spans " + std::to_string(b.SX) + "," +
                 std::to_string(sy);
      }
    }
    return {};
  }

  // ---- Helpers

  int ShownRows() const { return M.ShownRows(); }
  // No row below the fixed ones shows (a filter can hide them all).
  bool NoRows() const { return ShownRows() <= M.FixedRows; }
  // A random non-fixed display row, and a random display column.
  int PickRow() { return M.FixedRows + P.Pick(std::max(1, ShownRows() - M.FixedRows)); }
  int PickCol() { return P.Pick(M.ShownCols()); }
  TPoint Mid(int DisplCol, int DisplRow) {
    Grid->ScrollInView(DisplCol, DisplRow);
    ProcessPendingEvents();
    const TRect r = Grid->CellRect(DisplCol, DisplRow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void ClickCell(int DisplCol, int DisplRow, TShiftState Shift = {}) {
    const TPoint p = Mid(DisplCol, DisplRow);
    SimulateClick(Grid, p.X, p.Y, mbLeft, Shift);
    ProcessPendingEvents();
  }
  // The text editor or an editor control of another kind is open (the grid's EditorMode tells
  // only of the text editor).
  bool Editing() const { return Grid->EditorMode() || Grid->EditMode(); }
  // A click that makes a cell current (a click on the current cell opens its editor, which is
  // closed again without a change).
  void SelectCell(int DisplCol, int DisplRow) {
    ClickCell(DisplCol, DisplRow);
    CloseEditor();
  }
  // Where the keyboard is: the open editor (its control has the focus), else the grid.
  TWinControl* Keyboard() const {
    TWinControl* focused = Form->ActiveControl();
    if (Editing() && focused != nullptr && focused->Visible()) return focused;
    TInplaceEdit* edit = Grid->InplaceEditor();
    return Editing() && edit != nullptr && edit->Visible() ? static_cast<TWinControl*>(edit) : Grid;
  }
  // A key's press and release; the release goes where the keyboard is then (the press may
  // have closed the editor).
  void Key(Word K, TShiftState Shift = {}) {
    SimulateKeyDown(Keyboard(), K, Shift);
    ProcessPendingEvents();
    SimulateKeyUp(Keyboard(), K, Shift);
    ProcessPendingEvents();
  }
  // Closes an editor a step left open (Enter going on opens the next cell's) without a change.
  void CloseEditor() {
    for (int i = 0; i < 3 && Editing(); ++i) Key(VK_ESCAPE);
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
    ProcessPendingEvents();
  }
  // A write into display cell (Col, Row) changes the cell holding its text (a covered cell's
  // area's base): that cell and its text are what undo takes back.
  TUndoM ChangeAt(int Col, int Row) {
    auto [c, r] = M.ShownBase(Col, M.RealRow(Row));
    const int d = M.DisplRow(r);
    return {c, d, M.Get(c, d)};
  }
  void Pushed(std::vector<TUndoM> Changes) {
    for (TUndoM& u : Changes) u.Row = M.RealRow(u.Row), u.Reorders = Reorders;
    if (!Changes.empty()) UndoSteps.push_back(std::move(Changes));
  }
  // Undo writes into the cell a change was made in (real column and real row, which hiding,
  // filtering and nodes keep). Steps that reorder, insert or remove rows or columns are not
  // followed here: the undo step drops the history of both then.
  int Reorders = 0;

  // Moves real row From to index To (its cells and merge records travel with it).
  void MoveModelRow(int From, int To) {
    TRowM row = std::move(M.Rows[From]);
    M.Rows.erase(M.Rows.begin() + From);
    M.Rows.insert(M.Rows.begin() + To, std::move(row));
  }
  void MoveModelCol(int From, int To) {
    for (TRowM& r : M.Rows) {
      TCellM c = r.Cells[From];
      r.Cells.erase(r.Cells.begin() + From);
      r.Cells.insert(r.Cells.begin() + To, c);
    }
    const bool h = M.ColHidden[From];
    M.ColHidden.erase(M.ColHidden.begin() + From);
    M.ColHidden.insert(M.ColHidden.begin() + To, h);
  }

  // ---- Steps

  void Edit() {
    if (NoRows()) return Note("edit: no rows shown");
    if (!Sw.Edits) return Note("edit (off)");
    static const TEditorType kinds[] = {edSpinEdit, edFloatSpinEdit, edComboList, edComboEdit, edDateEdit, edEditBtn};
    Kind = Sw.EditorKinds && P.Pick(2) ? kinds[P.Pick(6)] : edNormal;
    Grid->Navigation()->SetAdvanceOnEnter(P.Pick(2) != 0);
    const int dc = PickCol(), dr = PickRow();
    int open = P.Pick(3);
    const int leave = P.Pick(5), change = P.Pick(2);
    if (Kind != edNormal) open = 0;
    const String word = Words()[1 + P.Pick(static_cast<int>(Words().size()) - 1)];
    SelectCell(dc, dr);
    const int col = Grid->RealCol(), row = Grid->Row();
    const String before = M.Get(col, row);
    std::ostringstream line;
    line << "edit " << col << "," << row << " open " << open << " leave " << leave;
    if (open == 0) Key(VK_F2);
    else if (open == 1) {
      const TPoint p = Mid(Grid->Col(), row);
      SimulateDblClick(Grid, p.X, p.Y);
      ProcessPendingEvents();
    }
    else SimulateChar(Grid, word[0]);
    ProcessPendingEvents();
    if (Kind != edNormal) return EditKindLeave(line, col, row, before, change != 0, leave);
    if (!Editing()) {
      Note(line.str() + ": no editor");
      CloseEditor();
      return;
    }
    // F2 and a double click select the whole text, so typing replaces it; a typed first
    // character starts the text.
    String typed;
    if (open == 2) {
      typed = word;
      if (word.size() > 1) SimulateTyping(Grid->InplaceEditor(), word.substr(1));
    } else if (change && open == 1) {
      // A double click selects the word under the mouse: the typing goes after the whole text.
      Key(VK_END);
      typed = before + word;
      SimulateTyping(Grid->InplaceEditor(), word);
    } else if (change) {
      typed = word;
      SimulateTyping(Grid->InplaceEditor(), word);
    } else {
      typed = before;
    }
    ProcessPendingEvents();
    line << " \"" << Utf8(typed) << "\"";
    switch (leave) {
      case 0: Key(VK_RETURN); break;
      case 1: Key(VK_TAB); break;
      case 2: Key(VK_ESCAPE); break;
      case 3: {
        // A click on a cell of the grid outside the edited cell's area.
        const TRect area = Grid->FullCell(col, row);
        if (area.Bottom + 1 < Grid->RowCount()) ClickCell(Grid->Col(), area.Bottom + 1);
        else if (area.Top - 1 >= M.FixedRows) ClickCell(Grid->Col(), area.Top - 1);
        // (The first shown column right of the area, or the last shown left of it.)
        else if (M.DisplCol(area.Right + 1) < Grid->ColCount()) ClickCell(M.DisplCol(area.Right + 1), row);
        else if (M.DisplCol(area.Left) > 0) ClickCell(M.DisplCol(area.Left) - 1, row);
        else Key(VK_RETURN);
        break;
      }
      default: {
        SimulateClick(Other, 5, 5);
        ProcessPendingEvents();
        break;
      }
    }
    if (leave != 2 && typed != before) {
      Pushed({TUndoM{col, row, before}});
      M.Set(col, row, typed);
    }
    CloseEditor();
    Grid->SetFocus();
    ProcessPendingEvents();
    Note(line.str());
  }

  // An edit in an editor of another kind: left without a change, the cell keeps its text; with
  // one, the cell takes what the editor made of it (the model takes it from the grid), and no
  // other cell changes.
  void EditKindLeave(std::ostringstream& Line, int Col, int Row, const String& Before, bool Change, int Leave) {
    TScopeGuard normal([this] { Kind = edNormal; });
    if (!Editing()) {
      CloseEditor();
      return Note(Line.str() + ": no editor");
    }
    Line << " kind " << int(Kind) << (Change ? " changed" : " unchanged");
    if (Change) {
      if (Kind == edComboList) Key(VK_DOWN);
      else if (Kind == edDateEdit) Key(VK_UP);
      else SimulateTyping(Keyboard(), u"12"), ProcessPendingEvents();
    }
    switch (Leave) {
      case 0: Key(VK_RETURN); break;
      case 1: Key(VK_TAB); break;
      case 2: Key(VK_ESCAPE); break;
      case 3: {
        const TRect area = Grid->FullCell(Col, Row);
        if (area.Bottom + 1 < Grid->RowCount()) ClickCell(M.DisplCol(Col), area.Bottom + 1);
        else if (area.Top - 1 >= M.FixedRows) ClickCell(M.DisplCol(Col), area.Top - 1);
        else Key(VK_RETURN);
        break;
      }
      default: SimulateClick(Other, 5, 5); ProcessPendingEvents(); break;
    }
    CloseEditor();
    Grid->SetFocus();
    ProcessPendingEvents();
    Note(Line.str());
    auto [bc, br] = M.ShownBase(Col, M.RealRow(Row));
    const String now = Grid->AllGridCells(bc, br);
    if (!Change || Leave == 2) {
      if (now != Before)
        Failure = "an editor of kind " + std::to_string(int(Kind)) + " left " +
                  (Change ? "by Escape" : "without a change") + " rewrote \"" + Utf8(Before) + "\" as \"" +
                  Utf8(now) + "\"";
      return;
    }
    if (now != Before) {
      Pushed({TUndoM{Col, Row, Before}});
      M.At(bc, br).Text = now;
    }
  }

  void HideRow() {
    // Shows a hidden row, or hides a shown one (never the last non-fixed shown row).
    const int r = M.FixedRows + P.Pick(std::max(1, static_cast<int>(M.Rows.size()) - M.FixedRows));
    if (r >= static_cast<int>(M.Rows.size())) return Note("hide row: none");
    if (M.Rows[r].Hidden) {
      const auto hidden = HiddenAreas();
      Grid->UnHideRow(r);
      M.Rows[r].Hidden = false;
      M.Rows[r].Level = 0;
      SplitPartlyShown(hidden);
      ResolveOrphans();
      return Note("show row " + std::to_string(r));
    }
    if (ShownRows() - M.FixedRows <= 1) return Note("hide row: last shown");
    if (M.RowInTallArea(r) && !Sw.HideMergedRows) return Note("hide row: merged (off)");
    Grid->HideRow(r);
    M.Rows[r].Hidden = true;
    Note("hide row " + std::to_string(r));
  }

  void HideCol() {
    const int c = P.Pick(M.Cols());
    if (M.ColHidden[c]) {
      Grid->UnHideColumn(c);
      M.ColHidden[c] = false;
      return Note("show column " + std::to_string(c));
    }
    if (M.ShownCols() <= 1) return Note("hide column: last shown");
    Grid->HideColumn(c);
    M.ColHidden[c] = true;
    Note("hide column " + std::to_string(c));
  }

  void InsertRow() {
    const int d = M.FixedRows + P.Pick(ShownRows() - M.FixedRows + 1);
    // The new row goes before the real row shown at d (after the hidden rows above it).
    const int r = d < ShownRows() ? M.RealRow(d) : static_cast<int>(M.Rows.size());
    if (r < static_cast<int>(M.Rows.size()) && r > 0 && M.RowInTallArea(r) && M.RowInTallArea(r - 1))
      return Note("insert row: inside a merged area");
    Grid->InsertRows(d, 1);
    TRowM row;
    row.Cells.resize(M.Cols());
    M.Rows.insert(M.Rows.begin() + r, row);
    Note("insert row at " + std::to_string(d));
  }

  void RemoveRow() {
    if (NoRows()) return Note("removerow: no rows shown");
    if (ShownRows() - M.FixedRows <= 1) return Note("remove row: last");
    const int d = PickRow(), r = M.RealRow(d);
    if (M.RowInTallArea(r)) return Note("remove row: merged");
    Grid->RemoveRows(d, 1);
    M.Rows.erase(M.Rows.begin() + r);
    Note("remove row " + std::to_string(d));
  }

  void InsertCol() {
    const int c = P.Pick(M.Cols() + 1);
    if (c > 0 && c < M.Cols() && M.ColInWideArea(c) && M.ColInWideArea(c - 1))
      return Note("insert column: inside a merged area");
    Grid->InsertCols(c, 1);
    for (TRowM& r : M.Rows) r.Cells.insert(r.Cells.begin() + c, TCellM{});
    M.ColHidden.insert(M.ColHidden.begin() + c, false);
    Note("insert column at " + std::to_string(c));
  }

  void RemoveCol() {
    const int c = P.Pick(M.Cols());
    if (M.Cols() <= 1 || M.ShownCols() <= 1) return Note("remove column: last");
    if (M.ColInWideArea(c)) return Note("remove column: merged");
    Grid->RemoveCols(c, 1);
    for (TRowM& r : M.Rows) r.Cells.erase(r.Cells.begin() + c);
    M.ColHidden.erase(M.ColHidden.begin() + c);
    Note("remove column " + std::to_string(c));
  }

  void MoveRow() {
    if (NoRows()) return Note("moverow: no rows shown");
    const int from = PickRow(), to = PickRow();
    if (M.AnyHiddenRow()) return Note("move row: rows hidden");
    if (M.RowInTallArea(from) || M.RowInTallArea(to)) return Note("move row: merged");
    Grid->MoveRow(from, to);
    MoveModelRow(from, to);
    Note("move row " + std::to_string(from) + " to " + std::to_string(to));
  }

  void MoveCol() {
    const int from = PickCol(), to = PickCol();
    if (M.AnyHiddenCol()) return Note("move column: columns hidden");
    if (M.ColInWideArea(from) || M.ColInWideArea(to)) return Note("move column: merged");
    Grid->MoveColumn(from, to);
    MoveModelCol(from, to);
    Note("move column " + std::to_string(from) + " to " + std::to_string(to));
  }

  void SwapRows() {
    if (NoRows()) return Note("swaprows: no rows shown");
    const int a = PickRow(), b = PickRow();
    const int ra = M.RealRow(a), rb = M.RealRow(b);
    if (M.RowInTallArea(ra) || M.RowInTallArea(rb)) return Note("swap rows: merged");
    Grid->SwapRows(a, b);
    std::swap(M.Rows[ra].Cells, M.Rows[rb].Cells);
    Note("swap rows " + std::to_string(a) + " " + std::to_string(b));
  }

  void SwapCols() {
    const int a = P.Pick(M.Cols()), b = P.Pick(M.Cols());
    if (M.ColInWideArea(a) || M.ColInWideArea(b)) return Note("swap columns: merged");
    Grid->SwapColumns(a, b);
    for (TRowM& r : M.Rows) std::swap(r.Cells[a], r.Cells[b]);
    Note("swap columns " + std::to_string(a) + " " + std::to_string(b));
  }

  void Merge() {
    if (NoRows()) return Note("merge: no rows shown");
    const int c = P.Pick(M.Cols()), d = PickRow();
    const int w = 1 + P.Pick(3), h = 1 + P.Pick(3);
    const int r = M.RealRow(d);
    // The area over shown rows, each cell unmerged, inside the grid.
    if (c + w > M.Cols() || d + h > ShownRows()) return Note("merge: outside");
    if (w == 1 && h == 1) return Note("merge: one cell");
    for (int dy = 0; dy < h; ++dy)
      for (int x = c; x < c + w; ++x)
        if (M.Merged(x, M.RealRow(d + dy))) return Note("merge: overlaps");
    if (h > 1)
      for (int dy = 0; dy < h; ++dy)
        if (M.RealRow(d + dy) != r + dy) return Note("merge: over hidden rows");
    Grid->MergeCells(c, d, w, h);
    for (int dy = 0; dy < h; ++dy)
      for (int dx = 0; dx < w; ++dx) {
        TCellM& m = M.At(c + dx, r + dy);
        if (dx == 0 && dy == 0) m.Base = true, m.SX = w - 1, m.SY = h - 1;
        else m.Base = false, m.SX = dx, m.SY = dy;
      }
    Note("merge " + std::to_string(c) + "," + std::to_string(d) + " " + std::to_string(w) + "x" + std::to_string(h));
  }

  void Split() {
    if (NoRows()) return Note("split: no rows shown");
    const int c = P.Pick(M.Cols()), d = PickRow();
    const int r = M.RealRow(d);
    if (!M.Merged(c, r)) return Note("split: not merged");
    auto [bc, br] = M.Base(c, r);
    const TCellM b = M.At(bc, br);
    for (int r2 = br; r2 <= br + b.SY; ++r2)
      if (M.Rows[r2].Hidden) return Note("split: rows hidden");
    Grid->SplitCells(c, d);
    for (int y = br; y <= br + b.SY; ++y)
      for (int x = bc; x <= bc + b.SX; ++x) M.At(x, y).Base = true, M.At(x, y).SX = -1, M.At(x, y).SY = -1;
    Note("split " + std::to_string(c) + "," + std::to_string(d));
  }

  // ---- Row orders the model takes from the grid

  // A shown row as the grid holds it: its texts and its place in merged areas (with TallAsCells,
  // a cell of an area over several rows counts as a cell of its own).
  std::vector<TCellM> GridRow(int DisplayRow, bool TallAsCells = false) {
    std::vector<TCellM> row(M.Cols());
    for (int c = 0; c < M.Cols(); ++c) {
      row[c].Text = Grid->AllGridCells(c, M.RealRow(DisplayRow));
      const TPoint span = Grid->CellSpan(c, DisplayRow);
      if ((span.X == 0 && span.Y == 0) || (TallAsCells && span.Y > 0)) continue;
      const TPoint base = Grid->BaseCell(c, DisplayRow);
      row[c].Base = base.X == c && base.Y == DisplayRow;
      row[c].SX = row[c].Base ? span.X : c - base.X;
      row[c].SY = row[c].Base ? span.Y : DisplayRow - base.Y;
    }
    return row;
  }

  // After a step that reorders the shown rows (a sort, an unsort): each shown row of the grid
  // is one of the model's, each used once; the model takes that order. False with Failure set
  // when a row's texts or areas are none of the model's.
  bool TakeRowOrder(const std::string& What, int FirstRow, bool TallAsCells = false) {
    std::vector<int> shown;
    for (int r = 0; r < static_cast<int>(M.Rows.size()); ++r)
      if (!M.Rows[r].Hidden && r >= 0 && M.DisplRow(r) >= FirstRow) shown.push_back(r);
    std::vector<bool> used(shown.size(), false);
    std::vector<TRowM> order;
    for (int d = FirstRow; d < Grid->RowCount(); ++d) {
      const std::vector<TCellM> g = GridRow(d, TallAsCells);
      size_t k = 0;
      while (k < shown.size() && (used[k] || M.Rows[shown[k]].Cells != g)) ++k;
      if (k == shown.size()) {
        std::ostringstream out;
        out << What << ": display row " << d << " holds texts no row of the model holds:";
        for (const TCellM& c : g) out << " \"" << Utf8(c.Text) << "\"";
        Failure = out.str();
        return false;
      }
      used[k] = true;
      order.push_back(M.Rows[shown[k]]);
    }
    if (order.size() != shown.size()) {
      Failure = What + ": the shown rows changed in number";
      return false;
    }
    for (size_t i = 0; i < shown.size(); ++i) M.Rows[shown[i]] = order[i];
    return true;
  }

  // The bases (real) of the areas over several rows, and whether one of them shows over more
  // than one row while others of its rows are hidden (a sort of that is not modelled).
  std::vector<std::pair<int, int>> TallBases(bool& CutOverRows) const {
    std::vector<std::pair<int, int>> bases;
    CutOverRows = false;
    for (int r = 0; r < static_cast<int>(M.Rows.size()); ++r)
      for (int c = 0; c < M.Cols(); ++c) {
        const TCellM& m = M.Rows[r].Cells[c];
        if (!m.Base || m.Orphan || m.SY <= 0) continue;
        bases.emplace_back(c, r);
        CutOverRows |= M.Cut(c, r) && M.ShownRowsOf(c, r).size() > 1;
      }
    return bases;
  }

  // What a sort does to the areas over several rows before it moves rows: each shown one is
  // split (every cell keeping its text) and remembered with what its covered cells hold. Of an
  // area partly hidden, the one row shown goes on as a cell or an area of that row, and the
  // hidden cells wait for their rows to come back (Orphan).
  void SplitForSort() {
    bool cutOverRows = false;
    for (auto [bc, br] : TallBases(cutOverRows)) {
      const TCellM b = M.At(bc, br);
      const std::vector<int> shown = M.ShownRowsOf(bc, br);
      if (shown.empty()) continue;
      const bool cut = M.Cut(bc, br);
      if (!cut) {
        TSplitM split{bc, b.SX, b.SY, {}};
        for (int y = br; y <= br + b.SY; ++y)
          for (int x = bc; x <= bc + b.SX; ++x)
            if (x != bc || y != br) split.Covered.push_back(M.At(x, y).Text);
        Splits.push_back(std::move(split));
      }
      for (int y = br; y <= br + b.SY; ++y)
        for (int x = bc; x <= bc + b.SX; ++x) {
          TCellM& m = M.At(x, y);
          if (M.Rows[y].Hidden) {
            m.Orphan = true, m.OW = b.SX, m.OH = b.SY;
          } else if (cut && b.SX > 0) {
            m.Base = x == bc, m.SX = x == bc ? b.SX : x - bc, m.SY = 0;
          } else {
            m.Base = true, m.SX = -1, m.SY = -1;
          }
        }
    }
  }

  // After a splitting sort: each area the grid shows over several rows must be one the sort
  // split, over consecutive rows, its covered cells holding what the split left them; the model
  // merges it again.
  void TakeSortMerges(const std::string& What) {
    for (int d = M.FixedRows; d < Grid->RowCount(); ++d)
      for (int c = 0; c < M.Cols(); ++c) {
        const TPoint span = Grid->CellSpan(c, d), base = Grid->BaseCell(c, d);
        if (span.Y <= 0 || base.X != c || base.Y != d) continue;
        const int r = M.RealRow(d);
        std::vector<String> covered;
        for (int y = 0; y <= span.Y; ++y) {
          if (M.RealRow(d + y) != r + y) {
            Failure = What + ": an area merged again at " + std::to_string(c) + "," + std::to_string(d) +
                      " over a hidden row";
            return;
          }
          for (int x = c; x <= c + span.X; ++x)
            if (x != c || y != 0) covered.push_back(M.At(x, r + y).Text);
        }
        auto it = std::find_if(Splits.begin(), Splits.end(), [&](const TSplitM& S) {
          return S.Col == c && S.SX == span.X && S.SY == span.Y && S.Covered == covered;
        });
        if (it == Splits.end()) {
          Failure = What + ": the area at " + std::to_string(c) + "," + std::to_string(d) +
                    " was merged again, but no split area had these covered texts";
          return;
        }
        Splits.erase(it);
        for (int y = 0; y <= span.Y; ++y)
          for (int x = c; x <= c + span.X; ++x) {
            TCellM& m = M.At(x, r + y);
            if (x == c && y == 0) m.Base = true, m.SX = span.X, m.SY = span.Y;
            else m.Base = false, m.SX = x - c, m.SY = y;
          }
      }
  }

  // The areas over several rows whose rows are all hidden.
  std::vector<std::pair<int, int>> HiddenAreas() const {
    std::vector<std::pair<int, int>> bases;
    bool cutOverRows = false;
    for (auto [bc, br] : TallBases(cutOverRows))
      if (M.ShownRowsOf(bc, br).empty()) bases.push_back({bc, br});
    return bases;
  }
  // Rows shown again: of an area whose rows were all hidden, some back and some not, every cell
  // waits for the grid's answer (Orphan): hidden at once, the area's cells go on on their own;
  // hidden one by one, the rows shown show what was left of the area, which takes the others
  // back when they show again.
  void SplitPartlyShown(const std::vector<std::pair<int, int>>& Hidden) {
    for (auto [bc, br] : Hidden) {
      if (!M.Cut(bc, br)) continue;
      const TCellM b = M.At(bc, br);
      for (int y = br; y <= br + b.SY; ++y)
        for (int x = bc; x <= bc + b.SX; ++x) {
          TCellM& m = M.At(x, y);
          m.Orphan = true, m.OW = b.SX, m.OH = b.SY;
        }
    }
  }

  // Rows shown again: an area taken apart while some of its rows were away is whole again
  // where the grid made it so (its shown rows as one area, nothing else merged over them),
  // else each of its cells stays on its own.
  void ResolveOrphans() {
    for (int r = 0; r < static_cast<int>(M.Rows.size()); ++r)
      for (int c = 0; c < M.Cols(); ++c) {
        const TCellM o = M.At(c, r);
        if (M.Rows[r].Hidden || !o.Orphan) continue;
        const int bc = o.Base ? c : c - o.SX, br = o.Base ? r : r - o.SY;
        // Rows or columns of its area went meanwhile (removed, moved or swapped away; it
        // no longer fits the grid): the cell goes on on its own.
        if (bc < 0 || br < 0 || bc + o.OW >= M.Cols() || br + o.OH >= static_cast<int>(M.Rows.size())) {
          M.At(c, r) = TCellM{o.Text};
          continue;
        }
        std::vector<int> shown;
        for (int y = br; y <= br + o.OH; ++y)
          if (!M.Rows[y].Hidden) shown.push_back(y);
        const TPoint span = Grid->CellSpan(bc, M.DisplRow(r)), base = Grid->BaseCell(bc, M.DisplRow(r));
        bool whole = (o.OW > 0 || shown.size() > 1) && base.X == bc && base.Y == M.DisplRow(shown.front()) &&
                     span.X == o.OW && span.Y == static_cast<int>(shown.size()) - 1;
        for (int y : shown)
          for (int x = bc; x <= bc + o.OW && whole; ++x) {
            // Nothing else may have been merged over these cells meanwhile.
            const TCellM& m = M.At(x, y);
            if (m.Orphan || !M.Merged(x, y)) continue;
            auto [mc, mr] = M.Base(x, y);
            const TCellM& mb = M.At(mc, mr);
            whole = mc >= bc && mc + mb.SX <= bc + o.OW && mr >= br && mr + mb.SY <= br + o.OH;
          }
        for (int y = br; y <= br + o.OH; ++y)
          for (int x = bc; x <= bc + o.OW; ++x) {
            TCellM& m = M.At(x, y);
            if (whole) m = TCellM{m.Text, x == bc && y == br, x == bc && y == br ? o.OW : x - bc,
                                  x == bc && y == br ? o.OH : y - br};
            else if (m.Orphan && !M.Rows[y].Hidden) m = TCellM{m.Text};
          }
      }
  }

  // A click on a header sorts by that column (a second click turns the direction); an unsort
  // puts the rows back in their first order. Either splits areas over several rows first.
  void Sort() {
    if (NoRows()) return Note("sort: no rows shown");
    const int dc = PickCol();
    SortStep("sort by column " + std::to_string(M.RealCol(dc)), M.FixedRows, [&] { ClickCell(dc, 0); });
  }

  void UnSort() {
    SortStep("unsort", 0, [&] { Grid->QUnSort(); });
  }

  void SortStep(const std::string& What, int FirstRow, const std::function<void()>& Run) {
    bool cutOverRows = false;
    const bool tall = !TallBases(cutOverRows).empty();
    if (!Sw.SortsSplittingMerges && tall) {
      // Areas over several rows refuse the sort: nothing moves.
      try {
        Run();
      } catch (Exception&) {
      }
      Note(What + " (merged rows)");
      if (const std::string diff = Check(); !diff.empty()) Failure = "a refused sort changed the grid: " + diff;
      return;
    }
    if (cutOverRows) return Note(What + ": an area over several rows partly hidden (not modelled)");
    SplitForSort();
    Run();
    Note(What + (tall ? " (merged rows)" : ""));
    if (TakeRowOrder(What, FirstRow, tall || !Splits.empty())) TakeSortMerges(What);
  }

  void UndoStep() {
    if (UndoSteps.empty()) return Note("undo: nothing");
    if (M.AnyHiddenCol() && !Sw.UndoWithHiddenColumns) return Note("undo: columns hidden (off)");
    const std::vector<TUndoM>& top = UndoSteps.back();
    if (top.front().Reorders != Reorders) {
      UndoSteps.clear();
      Undo->Reset();
      return Note("undo: rows or columns reordered since (history dropped)");
    }
    for (const TUndoM& u : top)
      if (u.Row < M.FixedRows || u.Row >= static_cast<int>(M.Rows.size()) || u.Col >= M.Cols())
        return Note("undo: a cell outside the grid");
    Undo->Undo();
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
      auto [c, r] = M.ShownBase(it->Col, it->Row);
      M.At(c, r).Text = it->Orig;
    }
    UndoSteps.pop_back();
    ProcessPendingEvents();
    Note("undo");
  }

  // Selects a block with a click and a Shift+click; the block the grid selected.
  TGridRect SelectBlock() {
    const int c1 = PickCol(), r1 = PickRow(), c2 = PickCol(), r2 = PickRow();
    SelectCell(c1, r1);
    ClickCell(c2, r2, TShiftState{ssShift});
    CloseEditor();
    return Grid->Selection();
  }

  void CopyPaste() {
    if (NoRows()) return Note("copypaste: no rows shown");
    TGridRect s = SelectBlock();
    Key('C', TShiftState{ssCtrl});
    s = Grid->Selection();
    // The copied texts: each display cell's own text (a covered cell's too).
    std::vector<std::vector<String>> block;
    for (int d = s.Top; d <= s.Bottom; ++d) {
      block.emplace_back();
      for (int c = s.Left; c <= s.Right; ++c) block.back().push_back(M.At(M.RealCol(c), M.RealRow(d)).Text);
    }
    const int tc = PickCol(), tr = PickRow();
    SelectCell(tc, tr);
    Key('V', TShiftState{ssCtrl});
    const TGridRect t = Grid->Selection();
    std::vector<TUndoM> changes;
    // One empty cell copies no text, and nothing is pasted.
    if (block.size() == 1 && block[0].size() == 1 && block[0][0].empty()) block.clear();
    for (size_t i = 0; i < block.size(); ++i)
      for (size_t j = 0; j < block[i].size(); ++j) {
        const int d = t.Top + static_cast<int>(i), c = t.Left + static_cast<int>(j);
        if (d >= ShownRows() || c >= M.ShownCols()) continue;
        const int k = M.RealCol(c);
        changes.push_back(ChangeAt(k, d));
        M.Set(k, d, block[i][j]);
          }
    Pushed(std::move(changes));
    std::ostringstream line;
    line << "copy " << s.Left << "," << s.Top << "-" << s.Right << "," << s.Bottom << " paste at " << t.Left << ","
         << t.Top;
    Note(line.str());
  }

  void Cut() {
    if (NoRows()) return Note("cut: no rows shown");
    SelectBlock();
    Key('X', TShiftState{ssCtrl});
    const TGridRect s = Grid->Selection();
    std::vector<TUndoM> changes;
    for (int c = s.Left; c <= s.Right; ++c)
      for (int d = s.Top; d <= s.Bottom; ++d) {
        const int k = M.RealCol(c);
        changes.push_back(ChangeAt(k, d));
        M.Set(k, d, String());
      }
    Pushed(std::move(changes));
    std::ostringstream line;
    line << "cut " << s.Left << "," << s.Top << "-" << s.Right << "," << s.Bottom;
    Note(line.str());
  }

  // ---- Filters, groups and nodes

  void Filter() {
    if (P.Pick(3) == 0) {
      ClearFilters();
      return Note("filter cleared");
    }
    const int c = P.Pick(M.Cols());
    const String word = Words()[P.Pick(static_cast<int>(Words().size()))];
    if (M.AnyTallArea() && !Sw.HideMergedRows) return Note("filter: merged rows (off)");
    Grid->Filter()->Clear();
    TFilterData* f = Grid->Filter()->Add();
    f->SetColumn(static_cast<int16_t>(c));
    f->SetCondition(word);
    if (!Grid->FilterActive()) Grid->SetFilterActive(true);
    else Grid->ApplyFilter();
    Note("filter column " + std::to_string(c) + " \"" + Utf8(word) + "\"");
    // The filter only hides shown rows below the fixed ones; what it hides is the grid's answer.
    // A filter that leaves no row is taken back at once (the grid then makes its header row a
    // row of cells).
    ++Levels;
    for (int r = 0; r < static_cast<int>(M.Rows.size()); ++r) {
      if (M.Rows[r].Hidden || !Grid->IsHiddenRow(r)) continue;
      if (r < M.FixedRows) {
        Failure = "the filter hid fixed row " + std::to_string(r);
        return;
      }
      M.Rows[r].Hidden = true;
      M.Rows[r].Level = Levels;
    }
    if (NoRows()) {
      ClearFilters();
      Note("filter left no row: cleared");
    }
  }

  // Every level off: the rows the filters hid come back, those hidden by hand stay hidden.
  void ClearFilters() {
    const auto hidden = HiddenAreas();
    Grid->RemoveAllFilters();
    for (TRowM& r : M.Rows)
      if (r.Level > 0) r.Hidden = false, r.Level = 0;
    Levels = 0;
    SplitPartlyShown(hidden);
    ResolveOrphans();
  }

  // A cell waits for the rows of an area taken apart while some of them were hidden.
  bool AnyOrphan() const {
    for (const TRowM& r : M.Rows)
      for (const TCellM& c : r.Cells)
        if (c.Orphan) return true;
    return false;
  }

  bool AnyMerge() const {
    for (int r = 0; r < static_cast<int>(M.Rows.size()); ++r)
      for (int c = 0; c < M.Cols(); ++c)
        if (M.Merged(c, r)) return true;
    return false;
  }

  // Group and ungroup: meanwhile every row's texts stay (less the grouped column), and the
  // rows come back whole in the order the grouping's sort gave them. Rows hidden by hand
  // before stay hidden unless shown while grouped; each keeps its own texts.
  void GroupStep() {
    if (NoRows()) return Note("group: no rows shown");
    const int k = 1 + P.Pick(std::max(1, M.Cols() - 1));
    const bool hiddenRows = M.AnyHiddenRow();
    if (k >= M.Cols() || M.AnyHiddenCol() || AnyMerge() ||
        (hiddenRows && (!Sw.GroupWithHiddenRows || Levels > 0 || AnyOrphan())))
      return Note("group: not on hidden columns, merged cells, filtered rows or cells of a cut area");
    Grid->Group(k);
    ProcessPendingEvents();
    Note("group column " + std::to_string(k));
    // Some of the rows hidden before come back while grouped.
    int shownAgain = 0;
    if (hiddenRows) {
      const int pick = P.Pick(3);  // none, some, all
      for (int r = 0; r < Grid->TotalRowCount(); ++r)
        if (Grid->IsHiddenRow(r) && (pick == 2 || (pick == 1 && P.Pick(2) == 0))) {
          Grid->UnHideRow(r);
          ++shownAgain;
        }
      Note("shown while grouped: " + std::to_string(shownAgain));
    }
    const int hiddenBefore = Grid->NumHiddenRows();
    if (Grid->ColCount() != M.Cols() - 1) {
      Failure = "grouped: " + std::to_string(Grid->ColCount()) + " columns, expected " + std::to_string(M.Cols() - 1);
      return;
    }
    // Each data row shows among the grouped rows, less its grouped column.
    std::vector<bool> used(static_cast<size_t>(Grid->RowCount()), false);
    for (int r = M.FixedRows; r < static_cast<int>(M.Rows.size()); ++r) {
      if (M.Rows[r].Hidden) continue;
      std::vector<String> want;
      for (int c = 0; c < M.Cols(); ++c)
        if (c != k) want.push_back(M.Rows[r].Cells[c].Text);
      int d = M.FixedRows;
      for (; d < Grid->RowCount(); ++d) {
        if (used[d]) continue;
        int c = 0;
        while (c < M.Cols() - 1 && Grid->GridCells(c, d) == want[c]) ++c;
        if (c == M.Cols() - 1) break;
      }
      if (d == Grid->RowCount()) {
        Failure = "grouped: the texts of row " + std::to_string(r) + " show nowhere";
        return;
      }
      used[d] = true;
    }
    Grid->UnGroup();
    ProcessPendingEvents();
    Note("ungroup");
    if (hiddenRows) {
      // No row hidden by hand shows by itself; then all show, each with its own texts.
      if (Grid->NumHiddenRows() != hiddenBefore) {
        Failure = "ungroup showed " + std::to_string(hiddenBefore - Grid->NumHiddenRows()) + " hidden rows";
        return;
      }
      Grid->UnHideRowsAll();
      for (TRowM& r : M.Rows) r.Hidden = false, r.Level = 0;
      Note("show all rows");
    }
    if (!Check().empty()) {
      // Only the order may differ: the grouping sorted the rows.
      Failure.clear();
      if (Grid->RowCount() != static_cast<int>(M.Rows.size()) || Grid->ColCount() != M.Cols()) {
        Failure = "ungrouped: " + std::to_string(Grid->ColCount()) + " x " + std::to_string(Grid->RowCount());
        return;
      }
      TakeRowOrder("ungroup", M.FixedRows);
    }
  }

  // A node over rows, contracted, expanded and removed: contracted, its rows are hidden with
  // their texts; expanded and removed, the grid is as before.
  void Nodes() {
    if (NoRows()) return Note("nodes: no rows shown");
    const int r = PickRow(), span = 2 + P.Pick(3);
    if (M.AnyHiddenRow() || M.AnyTallArea() || r + span > ShownRows()) return Note("nodes: not here");
    Grid->AddNode(r, span);
    Note("node at " + std::to_string(r) + " over " + std::to_string(span));
    if (!(Failure = Check()).empty()) return;
    Grid->ContractNode(r);
    Note("contract");
    for (int i = 1; i < span; ++i) M.Rows[r + i].Hidden = true;
    if (!(Failure = Check()).empty()) return;
    Grid->ExpandNode(r);
    Note("expand");
    for (int i = 1; i < span; ++i) M.Rows[r + i].Hidden = false;
    if (!(Failure = Check()).empty()) return;
    Grid->RemoveNode(r);
    Note("remove node");
  }

  // ---- Files: saved, read into a new grid, compared with what the format carries.

  void FileTrip() {
    if (!Sw.Files) return Note("file (off)");
    enum { fCsv, fText, fCells, fXml, fXlsx, fCount };
    const int f = P.Pick(fCount);
    static const char* names[] = {"csv", "grd", "cells", "xml", "xlsx"};
    const bool on[] = {Sw.CsvFiles, Sw.TextGridFiles, Sw.CellStreamFiles, Sw.XmlFiles, Sw.WorkbookFiles};
    if (!on[f]) return Note(std::string("file ") + names[f] + " (off)");
    if (f == fXml && (M.AnyHiddenCol() || M.AnyHiddenRow()) && !Sw.XmlWithHiddenCells)
      return Note("file xml: rows or columns hidden (off)");
    if (f == fCells && M.AnyHiddenCol() && !Sw.CellStreamWithHiddenColumns)
      return Note(std::string("file ") + names[f] + ": hidden columns (off)");
    const String file = Folder.FileS("t" + std::to_string(++Files) + "." + names[f]);
    DEreDuzeroVaro back(nullptr);
    back.SetFixedCols(0);
    back.SetFixedRows(1);
    try {
      switch (f) {
        case fCsv: Grid->SaveToCSV(file, true); back.LoadFromCSV(file); break;
        case fText: Grid->SaveToFile(file, true); back.LoadFromFile(file); break;
        case fCells: Grid->SaveToBinFile(file); back.LoadFromBinFile(file); break;
        case fXml: Grid->SaveToXML(file, u"list", u"record", nullptr); back.LoadFromXML(file); break;
        default: Grid->SaveToXLS(file); back.LoadFromXLS(file); break;
      }
    } catch (Exception& e) {
      Failure = std::string("file ") + names[f] + ": " + Utf8(e.Message());
      return;
    }
    Note(std::string("file ") + names[f]);
    // The shown rows and columns, each cell's own text; a workbook is read from its first row
    // and column holding a value; XML leaves out what covered cells hold.
    int top = 0, left = 0;
    if (f == fXlsx) {
      top = left = INT32_MAX;
      for (int d = 0; d < ShownRows(); ++d)
        for (int c = 0; c < M.ShownCols(); ++c)
          if (!M.At(M.RealCol(c), M.RealRow(d)).Text.empty()) top = std::min(top, d), left = std::min(left, c);
      if (top == INT32_MAX) return;
    }
    for (int d = top; d < ShownRows(); ++d)
      for (int c = left; c < M.ShownCols(); ++c) {
        const TCellM& cell = M.At(M.RealCol(c), M.RealRow(d));
        if (f == fXml && !cell.Base) continue;
        const int bc = c - left, bd = d - top;
        const String got = bd < back.RowCount() && bc < back.ColCount() ? back.GridCells(bc, bd) : String();
        if (got != cell.Text) {
          std::ostringstream out;
          out << "file " << names[f] << ": cell " << c << "," << d << " (display) reads back \"" << Utf8(got)
              << "\", model \"" << Utf8(cell.Text) << "\"";
          Failure = out.str();
          return;
        }
      }
  }
};

}  // namespace

TGridSequence::TGridSequence(const TSequenceSwitches& Switches)
    : FSwitches(Switches), F(std::make_unique<TState>()) {}
TGridSequence::~TGridSequence() = default;

const std::vector<std::string>& TGridSequence::Log() const { return F->Log; }
const std::vector<std::pair<size_t, size_t>>& TGridSequence::StepBytes() const { return F->StepBytes; }
int64_t TGridSequence::StepsRun() const { return F->StepsRun; }

std::string TGridSequence::Run(const std::vector<uint8_t>& Bytes) {
  F->Log.clear();
  F->StepBytes.clear();
  TPicker p{Bytes};
  TRun run(FSwitches, p, F->Log, F->Folder);
  F->StepBytes.emplace_back(0, p.Pos);
  std::string diff = run.Check();
  while (diff.empty() && !p.Done()) {
    const size_t start = p.Pos;
    run.Step();
    F->StepBytes.emplace_back(start, std::min(p.Pos, Bytes.size()));
    ++F->StepsRun;
    diff = run.Check();
  }
  if (diff.empty()) return diff;
  std::ostringstream out;
  out << diff << "\nafter the steps:";
  for (const std::string& s : F->Log) out << "\n  " << s;
  return out.str();
}

std::vector<uint8_t> RandomSequence(uint32_t Seed, int Steps) {
  std::mt19937 gen(Seed);
  std::vector<uint8_t> bytes(static_cast<size_t>(Steps) * 8 + 64);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
  return bytes;
}

std::vector<uint8_t> ShrinkSequence(TGridSequence& Sequence, const std::vector<uint8_t>& Bytes) {
  std::vector<uint8_t> best = Bytes;
  if (Sequence.Run(best).empty()) return best;
  // The bytes after the failing step choose nothing.
  auto cut = [&Sequence](std::vector<uint8_t>& B) { B.resize(std::min(B.size(), Sequence.StepBytes().back().second)); };
  cut(best);
  // Leaves out one whole step at a time (the set-up's bytes stay), from the last step back,
  // as long as the rest still fails; repeats until no step can go.
  for (bool shrunk = true; shrunk;) {
    shrunk = false;
    Sequence.Run(best);
    const std::vector<std::pair<size_t, size_t>> steps = Sequence.StepBytes();
    for (size_t i = steps.size(); i-- > 1;) {
      std::vector<uint8_t> shorter = best;
      shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(steps[i].first),
                    shorter.begin() + static_cast<std::ptrdiff_t>(steps[i].second));
      if (!Sequence.Run(shorter).empty()) {
        cut(shorter);
        best = std::move(shorter);
        shrunk = true;
        break;
      }
    }
  }
  return best;
}
