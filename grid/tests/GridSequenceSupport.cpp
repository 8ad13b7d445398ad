#include "grid/tests/GridSequenceSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/tests/GridSequenceModel.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

// The model's names, one by one: a using-directive here would reach the sources after this one
// in its unit.
using sequence::CompareTexts;
using sequence::OpenOrder;
using sequence::TAreaM;
using sequence::TCellM;
using sequence::TChangeM;
using sequence::TModel;
using sequence::TRowM;

namespace {

std::string Utf8(const String& S) {
  // Line breaks, tabs and control characters shown as escapes, so that a report stays readable.
  std::string out;
  for (Char c : S) {
    if (c == u'\n') out += "\\n";
    else if (c == u'\r') out += "\\r";
    else if (c == u'\t') out += "\\t";
    else if (c < 32) out += "\\x" + std::to_string(int(c));
    else out += StringToUTF8(String(1, c));
  }
  return out;
}

// Texts a user types: a few repeat, so that sorts, filters and groups meet equal keys.
const std::vector<String>& Words() {
  static const std::vector<String> w = {u"",   u"a",  u"b",  u"B",   u"ab", u"1",
                                        u"2",  u"10", u"-3", u"x y", u"z",  u"7.5"};
  return w;
}
// Texts cells hold besides: delimiters, quotes, line breaks of each kind, TAB and a control
// character (as files and other programs give them).
const std::vector<String>& Hostile() {
  static const std::vector<String> w = {u"a,b",   u"say \"hi\"", u"x;y",  u"l1\nl2", u"c\rd",
                                        u"e\r\nf", u"t\tu",       u"q\x01r", u"\"",    u"a"};
  return w;
}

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

// The states a step can run in, as the closing table counts them.
const char* const StateNames[] = {"base row hidden", "covered row hidden", "filter on",   "filter leaving no row",
                                  "grouped",         "nodes contracted",   "footer shown", "highlighted",
                                  "sorted"};
constexpr int StateCount = static_cast<int>(std::size(StateNames));

// Trim as the filter does: characters up to the blank off both ends.
String Trimmed(const String& S) {
  size_t a = 0, b = S.size();
  while (a < b && S[a] <= u' ') ++a;
  while (b > a && S[b - 1] <= u' ') --b;
  return S.substr(a, b - a);
}

// Each line break (CR LF, a lone CR or a lone LF) as CR LF.
String CrLf(const String& S) {
  String out;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    if (S[i] == u'\r' || S[i] == u'\n') out += u"\r\n";
    else out += S[i];
  }
  return out;
}

// The clipboard text a copy of a block of texts makes: TAB between fields, CR LF after rows
// (after the last too when the block has more than one row). A field that holds a TAB or a line
// break, or begins with a double quote, is quoted as spreadsheets quote it: its CR LF pairs
// become LF (a lone CR stays), its quotes are doubled and the whole is enclosed in quotes.
String ClipboardText(const std::vector<std::vector<String>>& Block) {
  String out;
  for (size_t i = 0; i < Block.size(); ++i) {
    for (size_t j = 0; j < Block[i].size(); ++j) {
      String t = Block[i][j];
      if (t.find_first_of(u"\t\r\n") != String::npos || (!t.empty() && t.front() == u'"')) {
        String q = u"\"";
        for (size_t k = 0; k < t.size(); ++k) {
          if (t[k] == u'\r' && k + 1 < t.size() && t[k + 1] == u'\n') continue;
          q += t[k];
          if (t[k] == u'"') q += u'"';
        }
        t = q + u"\"";
      }
      out += t;
      if (j + 1 < Block[i].size()) out += u"\t";
    }
    if (Block.size() > 1) out += u"\r\n";
  }
  return out;
}

// The fields a text paste takes, read as delimited text with TAB between fields: a line ends
// at CR LF, LF or CR outside quotes, and a line break that ends the text starts no further
// line. A field that begins with a double quote paired by a later one standing before a TAB, a
// line break or the end holds what lies between them, TABs and line breaks too, two quotes
// standing for one; any other field (a quote that pairs with none among them) is taken as it
// stands.
std::vector<std::vector<String>> PastedFields(const String& Text) {
  const size_t n = Text.size();
  auto endsField = [&](size_t i) { return i == n || Text[i] == u'\t' || Text[i] == u'\r' || Text[i] == u'\n'; };
  auto paired = [&](size_t Start) {
    for (size_t i = Start + 1; i < n; ++i) {
      if (Text[i] != u'"') continue;
      if (i + 1 < n && Text[i + 1] == u'"') {
        ++i;
        continue;
      }
      return endsField(i + 1);
    }
    return false;
  };
  std::vector<std::vector<String>> lines;
  size_t i = 0;
  while (i < n) {
    std::vector<String> fields;
    for (;;) {
      String field;
      if (i < n && Text[i] == u'"' && paired(i)) {
        for (++i; !(Text[i] == u'"' && (i + 1 == n || Text[i + 1] != u'"')); ++i) {
          field += Text[i];
          if (Text[i] == u'"') ++i;
        }
        ++i;
      } else {
        while (!endsField(i)) field += Text[i++];
      }
      fields.push_back(std::move(field));
      if (i < n && Text[i] == u'\t') {
        ++i;
        continue;
      }
      // CR LF, CR or LF ends the line.
      if (i < n && Text[i] == u'\r' && i + 1 < n && Text[i + 1] == u'\n') i += 2;
      else if (i < n) ++i;
      break;
    }
    lines.push_back(std::move(fields));
  }
  return lines;
}

}  // namespace

struct TGridSequence::TState {
  int64_t StepsRun = 0;
  std::vector<std::string> Log;
  std::vector<std::pair<size_t, size_t>> StepBytes;
  TempFolder Folder;
  // Steps run per state and step kind, over the object's life.
  std::map<std::string, std::vector<int64_t>> Table;
  std::vector<int64_t> AllStates = std::vector<int64_t>(StateCount, 0);
};

namespace {

// One run: the form, the grid and the model.
class TRun {
public:
  TRun(const TSequenceSwitches& S, TPicker& P, TGridSequence::TState& State)
      : Sw(S), P(P), Log(State.Log), Folder(State.Folder), St(State) {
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
    Grid->SortSettings()->SetUndoSort(true);
    Grid->SortSettings()->SetAutoColumnMerge(S.SortsSplittingMerges);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& E) { E = Kind; };
    Grid->OnGetEditorProp = [this](TObject*, int, int, TEditLink*) {
      Grid->ClearComboString();
      for (const String& w : Words()) Grid->AddComboString(w);
    };
    Grid->OnComboChange = [this](TObject*, int ACol, int ARow, int AItemIndex, const String& ASelection) {
      Events.push_back("combo change " + std::to_string(ACol) + "," + std::to_string(ARow) + " item " +
                       std::to_string(AItemIndex) + " \"" + Utf8(ASelection) + "\"");
    };
    Grid->OnClickSort = [this](TObject*, int ACol) { Events.push_back("click sort " + std::to_string(ACol)); };
    Form->Show();
    // Each run starts from an empty clipboard, so that a run does the same whatever ran before.
    Clipboard()->Clear();
    // The table: a header row and rows of words, some of them hostile.
    const int cols = 3 + P.Pick(4), rows = 1 + 4 + P.Pick(6);
    const bool hostile = P.Pick(2) != 0;
    Grid->SetColCount(cols);
    Grid->SetRowCount(rows);
    M.ColHidden.assign(cols, false);
    for (int c = 0; c < cols; ++c) M.ColIds.push_back(M.NextColId++);
    for (int r = 0; r < rows; ++r) {
      M.Rows.push_back(M.NewRow());
      for (int c = 0; c < cols; ++c) {
        const std::vector<String>& list = hostile && P.Pick(3) == 0 ? Hostile() : Words();
        const String t = r == 0 ? u"H" + IntToStr(c) : list[P.Pick(static_cast<int>(list.size()))];
        Grid->SetCells(c, r, t);
        M.At(c, r).Text = t;
      }
    }
    // An application's merged column: its runs of equal texts merge as it is listed, and again
    // after each header sort.
    if (S.SortsSplittingMerges && S.MergedColumn) {
      Grid->MergedColumns()->Add(1);
      MergedColId = M.ColIds[1];
      MergeAgain();
    }
    Grid->SetFocus();
    ProcessPendingEvents();
    Log.push_back("start " + std::to_string(cols) + " x " + std::to_string(rows) + (hostile ? " (hostile texts)" : ""));
  }

  ~TRun() {
    // The grid goes with its form before the report does.
    Grid = nullptr;
    Form.reset();
    ProcessPendingEvents();
    SetExceptionReport(Previous);
  }

  struct TStep {
    const char* Name;
    void (TRun::*Run)();
  };

  // One step as the bytes choose.
  void Step() {
    static const TStep steps[] = {
        {"edit", &TRun::Edit},
        {"edit", &TRun::Edit},
        {"editor kind", &TRun::EditKind},
        {"hide row", &TRun::HideRow},
        {"hide column", &TRun::HideCol},
        {"insert row", &TRun::InsertRow},
        {"remove row", &TRun::RemoveRow},
        {"insert column", &TRun::InsertCol},
        {"remove column", &TRun::RemoveCol},
        {"move row", &TRun::MoveRow},
        {"move column", &TRun::MoveCol},
        {"swap rows", &TRun::SwapRows},
        {"swap columns", &TRun::SwapCols},
        {"merge", &TRun::Merge},
        {"merge", &TRun::Merge},
        {"split", &TRun::Split},
        {"sort", &TRun::Sort},
        {"unsort", &TRun::UnSort},
        {"undo", &TRun::UndoStep},
        {"undo", &TRun::UndoStep},
        {"redo", &TRun::RedoStep},
        {"copy and paste", &TRun::CopyPaste},
        {"cell format paste", &TRun::FmtCopyPaste},
        {"text paste", &TRun::PasteText},
        {"cut", &TRun::Cut},
        {"file", &TRun::FileTrip},
        {"file read into the grid", &TRun::FileLoad},
        {"filter", &TRun::Filter},
        {"filter", &TRun::Filter},
        {"group", &TRun::GroupStep},
        {"nodes", &TRun::Nodes},
        {"footer", &TRun::FooterStep},
        {"highlight", &TRun::HighlightStep},
        {"header edit", &TRun::HeaderEdit},
        {"clear", &TRun::ClearStep},
        {"row marks", &TRun::RowMarks},
        {"replace", &TRun::ReplaceStep},
        {"column calculation", &TRun::Calculation},
        {"press", &TRun::Press},
        {"check boxes", &TRun::CheckBoxes},
        {"cell highlight", &TRun::CellHighlight},
        {"contracted node changed", &TRun::NodeChange},
        {"column marks", &TRun::ColumnMarks},
        {"row filter", &TRun::RowFilter},
        {"select all", &TRun::SelectAll},
    };
    RunStep(steps[P.Pick(static_cast<int>(std::size(steps)))]);
  }

  // The first difference between grid and model, or empty.
  std::string Check() {
    if (!Reported.empty()) return Reported;
    if (!Failure.empty()) return Failure;
    if (Editing()) return "an editor is still open after the step";
    if (const std::string self = M.SelfCheck(); !self.empty()) return self;
    // The history as the model keeps it: what can be undone and redone.
    if (Undo->CanUndo() != !UndoSteps.empty() || Undo->CanRedo() != !RedoSteps.empty())
      return std::string("the undo history: the grid can ") + (Undo->CanUndo() ? "" : "not ") + "undo and " +
             (Undo->CanRedo() ? "" : "not ") + "redo, the model " + (UndoSteps.empty() ? "not " : "") + "undo and " +
             (RedoSteps.empty() ? "not " : "") + "redo";
    if (const std::string d = CheckCurrent(); !d.empty()) return d + " after the step";
    if (Marking && Sw.MendedBehaviour)
      for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d)
        // With RowSelectPersistent a mark is read by the real row.
        if (Grid->RowSelect(M.RealRow(d)) != M.Rows[M.RealRow(d)].Marked)
          return "row mark of display row " + std::to_string(d) + ": grid " + (Grid->RowSelect(M.RealRow(d)) ? "marked" : "not") +
                 ", model " + (M.Rows[M.RealRow(d)].Marked ? "marked" : "not");
    // The header row stays fixed: the grid answers it as fixed and lays it out so while a data
    // row shows (the base grid needs a row below its fixed ones, so with none shown it lays out
    // fewer; the header then stays out of reach by the grid's answer, which the edits check).
    const int laidOut = Grid->TCustomGrid::FixedRows();
    if (Grid->FixedRows() != M.FixedRows ||
        (M.NoDataRows() ? laidOut > M.FixedRows || (laidOut > 0 && laidOut >= ShownRows()) : laidOut != M.FixedRows))
      return "fixed rows: grid lays out " + std::to_string(Grid->TCustomGrid::FixedRows()) + " and answers " +
             std::to_string(Grid->FixedRows()) + ", model " + std::to_string(M.FixedRows);
    std::ostringstream out;
    if (Grid->RowCount() != M.ShownRows() || Grid->NumHiddenRows() != M.RowTotal() - M.ShownRows())
      out << "rows: grid " << Grid->RowCount() << " shown + " << Grid->NumHiddenRows() << " hidden, model "
          << M.ShownRows() << " + " << M.RowTotal() - M.ShownRows();
    else if (Grid->ColCount() != M.ShownCols() || Grid->NumHiddenColumns() != M.Cols() - M.ShownCols())
      out << "columns: grid " << Grid->ColCount() << " shown + " << Grid->NumHiddenColumns() << " hidden, model "
          << M.ShownCols() << " + " << M.Cols() - M.ShownCols();
    if (!out.str().empty()) return out.str();
    for (int c = 0; c < M.Cols(); ++c)
      if (Grid->IsHiddenColumn(c) != M.ColHidden[c]) return "column " + std::to_string(c) + " hidden differs";
    for (int r = 0; r < M.RowTotal(); ++r) {
      if (Grid->IsHiddenRow(r) != M.Rows[r].Hidden) return "row " + std::to_string(r) + " hidden differs";
      for (int c = 0; c < M.Cols(); ++c) {
        const String g = Grid->AllGridCells(c, r);
        if (g != M.At(c, r).Text)
          return "cell " + std::to_string(c) + "," + std::to_string(r) + " (real) holds \"" + Utf8(g) +
                 "\", model \"" + Utf8(M.At(c, r).Text) + "\"";
      }
    }
    if (const std::string d = CheckShown(); !d.empty()) return d;
    // A highlight or mark stays with the cells it was put on.
    return AnyHi() ? CheckPainted() : std::string();
  }

  void Note(const std::string& S) { Log.push_back(S); }
  // Both tables side by side (real rows; hidden ones marked), for a report read by hand.
  std::string Dump() {
    std::ostringstream out;
    for (int r = 0; r < std::max(M.RowTotal(), Grid->TotalRowCount()); ++r) {
      out << (r < M.RowTotal() && M.Rows[r].Hidden ? "  h" : "   ") << r << " grid:";
      for (int c = 0; c < M.Cols(); ++c) out << " \"" << Utf8(Grid->AllGridCells(c, r)) << "\"";
      out << "  model:";
      if (r < M.RowTotal())
        for (int c = 0; c < M.Cols(); ++c) out << " \"" << Utf8(M.At(c, r).Text) << "\"" << (M.At(c, r).Area >= 0 ? "m" : "");
      out << "\n";
    }
    return out.str();
  }
  void Fail(const std::string& S) {
    if (Failure.empty()) Failure = S;
  }

private:
  const TSequenceSwitches& Sw;
  TPicker& P;
  std::vector<std::string>& Log;
  const TempFolder& Folder;
  TGridSequence::TState& St;
  TExceptionReport Previous;
  std::string Reported, Failure;
  std::unique_ptr<TForm> Form;
  DEreDuzeroVaro* Grid = nullptr;
  TEdit* Other = nullptr;
  TAdvGridUndoRedo* Undo = nullptr;
  TModel M;
  // The undo history as the model has it: steps that can be undone and those undone.
  std::vector<std::vector<TChangeM>> UndoSteps, RedoSteps;
  // The header-click sort: the sorted column by its identity (it follows the column when columns
  // move), 0 for none, and its direction.
  int SortCol = 0;
  // The sorted column's index where a load of fewer columns left it past the last column
  // (-1 for none): it names no column, and the columns inserted or removed forget it (it comes
  // to name none of theirs); a load of enough columns makes it the sorted column again.
  int SortColPast = -1;
  // Structure steps so far; each recorded step of the history notes the count at its making.
  int Structure = 0;
  // Row orders taken from the grid by matching texts so far (identical rows told apart by none).
  int OrdersTaken = 0;
  bool SortAscending = true;
  // The sort cross-reference as the grid keeps it: the row order the unsort goes back to (row
  // identities; its entries go with their rows through moves, swaps and sorts), the length of
  // the grid's list (0: none yet), and whether the order still names the rows (inserted and
  // removed rows get no entry of their own, so that the entries no longer say where a row was).
  std::vector<int> XRef;
  int XRefCount = 0;
  bool XRefKnown = false;
  // Rows were inserted or removed since the cross-reference was taken: the next sort takes it
  // anew (the unsort goes back by it).
  bool XRefRowsChanged = false;
  // The row orders taken from the grid when the cross-reference's order was last written down.
  int XRefTaken = 0;
  // The groups of rows of the same texts a row was told apart from by a guess (row id: groups).
  // A later guess adds to them: it tells apart the rows of that moment only, and those of an
  // earlier one whose texts have come to differ since stay guessed apart all the same.
  std::map<int, std::set<int>> TwinGroup;
  int NextTwinGroup = 0;
  int Files = 0;
  int Levels = 0;
  bool Highlighted = false, Contracted = false, Grouped = false;
  int NodeRowId = -1;  // the row id of the node the nodes step made, -1 without one
  bool NodeChanging = false;  // the node change step's node is in the grid
  // The column MergedColumns lists, by its id: the list follows its column through moves,
  // swaps, insertions and removals (a removed column's entry goes). A file read leaves the
  // list's index, which then names the new table's column there, or none past its last
  // (MergedColPast: such an entry is dropped by the next insertion or removal of columns).
  int MergedColId = -1, MergedColPast = -1;
  // The listed column's real index now, -1 without one.
  int MergedCol() const { return MergedColId >= 0 ? M.ColIndexOf(MergedColId) : -1; }
  // The row id of the node the node change step made while its filter runs, -1 otherwise: a
  // filter hides no node row (FilterNormalCellsOnly).
  int FilteredNodeId = -1;
  // The last file saved and its format, for a later read into the grid.
  String LastFile;
  int LastFormat = -1;
  // The last file is a cell stream saved under a contracted node: it holds the node row.
  bool LastFileNodes = false;
  // The editor kind of the edit under way (every cell's kind while it runs).
  TEditorType Kind = edNormal;
  // The events the grid fired (OnComboChange, OnClickSort), in order, since a step last took them.
  std::vector<std::string> Events;
  // Disjunct row marks are on (the row marks step runs).
  bool Marking = false;
  std::vector<std::string> TakeEvents() { return std::exchange(Events, {}); }
  // The events fired against those the model expects, in order.
  void ExpectEvents(const std::string& What, const std::vector<std::string>& Expected) {
    const std::vector<std::string> fired = TakeEvents();
    if (fired == Expected) return;
    std::string out = What + ": the grid fired";
    for (const std::string& e : fired) out += " [" + e + "]";
    out += fired.empty() ? " nothing" : "";
    out += "; the model expects";
    for (const std::string& e : Expected) out += " [" + e + "]";
    Fail(out + (Expected.empty() ? " nothing" : ""));
  }

  void RunStep(const TStep& Step) {
    CountStates(Step.Name);
    static const std::set<std::string> structure = {"insert row", "remove row", "insert column", "remove column",
                                                    "move row", "move column", "swap rows", "swap columns",
                                                    "sort", "unsort"};
    Structure += structure.count(Step.Name) ? 1 : 0;
    // The cross-reference follows rows inserted and removed: a removed row's entry goes, an
    // inserted row takes its place among its neighbours (InsertRow); a row that came otherwise
    // gets an entry whose place is the grid's.
    std::vector<int> idsBefore = RowIds();
    std::sort(idsBefore.begin(), idsBefore.end());
    TScopeGuard rowsCameOrWent([&] {
      std::vector<int> ids = RowIds();
      std::sort(ids.begin(), ids.end());
      if (ids == idsBefore || XRefCount == 0) return;
      if (!Sw.MendedBehaviour) {
        XRefKnown = false;
        return;
      }
      // (A step that runs others notes here only what those did not: an unsort among them has
      // taken the cross-reference anew with the rows as they then stood.)
      const size_t entries = XRef.size();
      std::erase_if(XRef, [&](int Id) { return !std::binary_search(ids.begin(), ids.end(), Id); });
      XRefRowsChanged = XRefRowsChanged || XRef.size() != entries;
      for (int id : ids)
        if (std::find(XRef.begin(), XRef.end(), id) == XRef.end())
          XRef.push_back(id), XRefKnown = false, XRefRowsChanged = true;
      XRefCount = static_cast<int>(XRef.size());
    });
    try {
      (this->*Step.Run)();
    } catch (Exception& e) {
      Fail(std::string(Step.Name) + ": the step raised " + Utf8(e.Message()));
    } catch (std::exception& e) {
      Fail(std::string(Step.Name) + ": the step raised " + e.what());
    }
  }

  std::vector<bool> States() const {
    std::vector<bool> s(StateCount, false);
    for (int id : M.AreaIds()) {
      const TAreaM a = M.Area(id);
      const bool anyShown = !M.ShownMembers(a).empty();
      if (M.Rows[a.Rows.front()].Hidden && anyShown) s[0] = true;
      for (size_t i = 1; i < a.Rows.size(); ++i)
        if (M.Rows[a.Rows[i]].Hidden && anyShown) s[1] = true;
    }
    s[2] = Levels > 0;
    s[3] = Levels > 0 && M.NoDataRows();
    s[4] = Grouped;
    s[5] = Contracted;
    s[6] = M.Footer;
    s[7] = Highlighted;
    s[8] = SortCol > 0 && M.ColIndexOf(SortCol) >= 0;
    return s;
  }
  void CountStates(const std::string& Name) {
    const std::vector<bool> s = States();
    std::vector<int64_t>& row = St.Table[Name];
    row.resize(StateCount + 1, 0);
    ++row[StateCount];
    for (int i = 0; i < StateCount; ++i) row[i] += s[i] ? 1 : 0;
  }

  // ---- Checks

  // Each shown cell as the model has it: its area (the base cell and spans over the area's
  // shown rows; one shown cell shows unmerged) and the text it shows.
  std::string CheckShown() {
    for (int d = 0; d < Grid->RowCount(); ++d) {
      const int r = M.RealRow(d);
      for (int c = 0; c < M.Cols(); ++c) {
        std::ostringstream where;
        where << "cell " << c << "," << d << " (display row)";
        const String shown = Grid->Cells(c, d);
        if (shown != M.Shown(c, r))
          return where.str() + " shows \"" + Utf8(shown) + "\", model \"" + Utf8(M.Shown(c, r)) + "\"";
        const TPoint span = Grid->CellSpan(c, d);
        const int id = M.At(c, r).Area;
        int sx = 0, sy = 0, bx = c, by = d;
        if (id >= 0) {
          const TAreaM a = M.Area(id);
          const std::vector<int> members = M.ShownMembers(a);
          sy = static_cast<int>(members.size()) - 1;
          sx = a.W - 1;
          bx = a.Col, by = M.DisplRow(members.front());
          if (sx == 0 && sy == 0) bx = c, by = d;
        }
        if (span.X != sx || span.Y != sy)
          return where.str() + " spans " + std::to_string(span.X) + "," + std::to_string(span.Y) + "; model " +
                 std::to_string(sx) + "," + std::to_string(sy);
        if (sx == 0 && sy == 0) continue;
        const TPoint base = Grid->BaseCell(c, d);
        if (base.X != bx || base.Y != by)
          return where.str() + " lies in an area based at " + std::to_string(base.X) + "," + std::to_string(base.Y) +
                 "; model at " + std::to_string(bx) + "," + std::to_string(by);
      }
    }
    return {};
  }

  // A click never makes a covered cell of an area shown over several cells current.
  std::string CheckCurrent() {
    if (M.NoDataRows()) return {};
    const int d = Grid->Row(), rc = M.RealCol(Grid->Col());
    // The footer's row cannot be selected (nor edited): an area there has no base that can be
    // current either.
    if (d < M.FixedRows || d >= M.ShownRows() - (M.Footer ? 1 : 0) || rc < 0) return {};
    const int r = M.RealRow(d), id = M.At(rc, r).Area;
    if (id < 0) return {};
    const TAreaM a = M.Area(id);
    const std::vector<int> members = M.ShownMembers(a);
    int first = a.Col;
    while (first < a.Col + a.W - 1 && M.ColHidden[first]) ++first;
    // An area based in the node column (column 0 while the grid holds a node, contracted or
    // not) has no base that can be current, as that column cannot be selected: the current
    // cell may stay in it, and an edit there is the area's.
    if ((NodeRowId >= 0 || Contracted || NodeChanging) && M.DisplCol(first) == 0) return {};
    if ((a.W > 1 || members.size() > 1) && (rc != first || r != members.front()))
      return "the current cell " + std::to_string(rc) + "," + std::to_string(d) + " is a covered cell";
    return {};
  }

  // ---- Helpers

  int ShownRows() const { return M.ShownRows(); }
  bool NoRows() const { return M.NoDataRows(); }
  // A random data row (display), and a random display column.
  int PickRow() { return M.FirstDataRow() + P.Pick(std::max(1, M.LastDataRow() - M.FirstDataRow() + 1)); }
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
  // The text editor or an editor control of another kind is open.
  bool Editing() const { return Grid->EditorMode() || Grid->EditMode(); }
  // While the grid holds a node, column 0 is the node column: a click there selects no cell
  // (on the node's row it expands or contracts the node), so a click meant for a cell of
  // column 0 aims at column 1 instead; with no other column shown there is no cell to click.
  bool NodeColumn(int DisplCol) const { return Contracted && DisplCol == 0; }
  // The display row of the node made by the nodes step, -1 without one.
  int NodeDisplRow() const { return NodeRowId < 0 ? -1 : M.DisplRow(M.RowIndexOf(NodeRowId)); }
  int Clickable(int DisplCol) const { return NodeColumn(DisplCol) && M.ShownCols() > 1 ? 1 : DisplCol; }
  void SelectCell(int DisplCol, int DisplRow) {
    DisplCol = Clickable(DisplCol);
    if (NodeColumn(DisplCol)) return;
    ClickCell(DisplCol, DisplRow);
    CloseEditor();
    // A press on an area based in the node column selects nothing (that column cannot be
    // selected): the current cell stays where it was.
    if (const int rc = M.RealCol(DisplCol), r = M.RealRow(DisplRow); rc >= 0 && r >= 0 && M.At(rc, r).Area >= 0) {
      const TAreaM a = M.Area(M.At(rc, r).Area);
      int first = a.Col;
      while (first < a.Col + a.W - 1 && M.ColHidden[first]) ++first;
      if (NodeColumn(M.DisplCol(first))) return;
    }
    if (const std::string d = CheckCurrent(); !d.empty())
      Fail(d + " after a click on " + std::to_string(DisplCol) + "," + std::to_string(DisplRow));
  }
  TWinControl* Keyboard() const {
    TWinControl* focused = Form->ActiveControl();
    if (Editing() && focused != nullptr && focused->Visible()) return focused;
    TInplaceEdit* edit = Grid->InplaceEditor();
    return Editing() && edit != nullptr && edit->Visible() ? static_cast<TWinControl*>(edit) : Grid;
  }
  void Key(Word K, TShiftState Shift = {}) {
    SimulateKeyDown(Keyboard(), K, Shift);
    ProcessPendingEvents();
    SimulateKeyUp(Keyboard(), K, Shift);
    ProcessPendingEvents();
  }
  void CloseEditor() {
    for (int i = 0; i < 3 && Editing(); ++i) Key(VK_ESCAPE);
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
    ProcessPendingEvents();
  }

  // A write through display cell (Col real, Row display) as the grid makes it from an edit or
  // a paste: the cell it changes (an area's base) takes Text, and the change is recorded.
  void Write(int Col, int Row, const String& Text, std::vector<TChangeM>& Changes) {
    auto [c, r] = M.WriteCell(Col, M.RealRow(Row));
    Changes.push_back({M.ColIds[c], M.Rows[r].Id, M.At(c, r).Text, Text});
    M.At(c, r).Text = Text;
  }
  // A step of the history: a new one drops what was undone.
  void Pushed(std::vector<TChangeM> Changes) {
    if (Changes.empty()) return;
    for (TChangeM& c : Changes) c.Structure = Structure, c.Taken = OrdersTaken;
    UndoSteps.push_back(std::move(Changes));
    RedoSteps.clear();
  }
  // A change recorded for a cell whose row or column is gone can no longer be placed: the
  // whole history goes. (Whether the grid keeps the rest of such a history is left open: where it
  // does, its history is reset too, so that both go on from none.)
  void DropHistoryIfGone() {
    for (auto* list : {&UndoSteps, &RedoSteps})
      for (const auto& step : *list)
        for (const TChangeM& c : step)
          if (M.RowIndexOf(c.RowId) < 0 || M.ColIndexOf(c.ColId) < 0) {
            ClearHistory();
            if (Undo->CanUndo() || Undo->CanRedo()) {
              Undo->Reset();
              Note("the history named a row or column removed: it starts afresh");
            }
            return;
          }
    // A row order taken from the grid told rows of the same texts apart by a guess: the row
    // removed may be the one a change names for the grid.
    bool guessed = false;
    for (auto* list : {&UndoSteps, &RedoSteps})
      for (const auto& step : *list)
        for (const TChangeM& c : step) guessed |= c.Taken < OrdersTaken;
    if (guessed && !Undo->CanUndo() && !Undo->CanRedo()) {
      ClearHistory();
      Note("the grid dropped a history that named a row of the same texts as the one removed");
    }
  }
  void ClearHistory() {
    UndoSteps.clear();
    RedoSteps.clear();
  }

  // Real rows A and B of the model hold the same texts in every column.
  bool SameTexts(int A, int B) const {
    for (int c = 0; c < M.Cols(); ++c)
      if (M.At(c, A).Text != M.At(c, B).Text) return false;
    return true;
  }
  // The identities of those of Real (real rows) that hold the same texts as another of them.
  std::set<int> Twins(const std::vector<int>& Real) const {
    std::set<int> ids;
    for (size_t i = 0; i < Real.size(); ++i)
      for (size_t j = i + 1; j < Real.size(); ++j)
        if (SameTexts(Real[i], Real[j])) ids.insert({M.Rows[Real[i]].Id, M.Rows[Real[j]].Id});
    return ids;
  }
  // An order taken from the grid by matching texts tells rows of the same texts (Ids) apart by
  // none: which of them stands where is the model's guess from then on. What names them as
  // they stood before no longer says where each of them is: the cross-reference (the unsort's
  // order is the grid's), and the areas a sort split over them (whether a later sort puts
  // their rows together is the grid's to show).
  void TwinsToldApart(const std::string& What, const std::set<int>& Ids) {
    if (Ids.empty()) return;
    const bool known = XRefKnown;
    XRefKnown = false;
    const size_t open = OpenAreas.size();
    // The areas an unsort over hidden rows holds apart are remembered as the others are.
    for (auto* areas : {&SplitAreas, &HeldSplitAreas})
      std::erase_if(*areas, [&](const TSplitM& S) {
        if (std::none_of(S.RowIds.begin(), S.RowIds.end(), [&](int Id) { return Ids.contains(Id); })) return false;
        OpenAreas.push_back(S);
        return true;
      });
    if (known || OpenAreas.size() > open) Note(What + ": rows of the same texts taken in the grid's order");
  }

  // Rows of the same texts told apart by a guess carry marks that the model cannot place: which
  // of them carry the marks is the grid's answer, as long as each group carries as many.
  // The rows whose ids are in Ids, by their texts (texts: real rows).
  std::map<std::vector<String>, std::vector<int>> RowsByTexts(const std::set<int>& Ids) const {
    std::map<std::vector<String>, std::vector<int>> groups;
    for (int r = 0; r < M.RowTotal(); ++r)
      if (Ids.contains(M.Rows[r].Id)) {
        std::vector<String> texts;
        for (const TCellM& c : M.Rows[r].Cells) texts.push_back(c.Text);
        groups[texts].push_back(r);
      }
    return groups;
  }
  void TakeTwinMarks(const std::string& What, const std::set<int>& Ids) {
    if (!Marking || Ids.empty()) return;
    for (const auto& group : RowsByTexts(Ids)) {
      const std::vector<int>& rows = group.second;
      const auto marks = [&](bool InGrid) {
        return std::count_if(rows.begin(), rows.end(), [&](int R) { return InGrid ? Grid->RowSelect(R) : M.Rows[R].Marked; });
      };
      if (marks(true) != marks(false))
        return Fail(What + ": rows of the same texts carry " + std::to_string(marks(true)) + " marks, model " +
                    std::to_string(marks(false)));
      for (int r : rows) M.Rows[r].Marked = Grid->RowSelect(r);
    }
  }

  // Rows shown again: each cuts the areas merged across it while it was away.
  void RowsShown(const std::vector<int>& Real) {
    for (int r : Real) M.CutAround(r);
  }

  // ---- Edits

  // The in-place text editor: opened by F2, a double click or a typed character; left by Enter,
  // Tab, Escape, a click on another cell or the focus moving away.
  void Edit() {
    if (NoRows()) return Note("edit: no rows shown");
    if (!Sw.Edits) return Note("edit (off)");
    Kind = edNormal;
    Grid->Navigation()->SetAdvanceOnEnter(P.Pick(2) != 0);
    const int dc = PickCol(), dr = PickRow();
    const int open = P.Pick(3), leave = P.Pick(5), change = P.Pick(2);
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
    } else SimulateChar(Grid, word[0]);
    ProcessPendingEvents();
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
    Leave(leave, col, row);
    // A changed text's line breaks may come back as CR LF (the editor's own), each a break.
    if (leave != 2 && typed != before) {
      auto [bc, br] = M.WriteCell(col, M.RealRow(row));
      if (const String now = Grid->AllGridCells(bc, br); now != typed && now == CrLf(typed)) typed = now;
    }
    // Escape leaves the cell exactly as it was and records nothing; an unchanged text is no
    // change either.
    if (leave != 2 && typed != before) {
      std::vector<TChangeM> changes;
      Write(col, row, typed, changes);
      Pushed(std::move(changes));
    }
    CloseEditor();
    Grid->SetFocus();
    ProcessPendingEvents();
    Note(line.str());
  }

  // Leaves an open editor of cell (Col real, Row display) the way Leave chooses.
  void Leave(int How, int Col, int Row) {
    switch (How) {
      case 0: Key(VK_RETURN); break;
      case 1: Key(VK_TAB); break;
      case 2: Key(VK_ESCAPE); break;
      case 3: {
        // A click on a cell of the grid outside the edited cell's area.
        // A click in the node column selects no cell but ends the edit as well; on the node's
        // row it would expand or contract the node instead.
        const TRect area = Grid->FullCell(Col, Row);
        const int dc = M.DisplCol(Col);
        auto click = [&](int C, int R) {
          if (NodeColumn(C) && R == NodeDisplRow()) return false;
          ClickCell(C, R);
          return true;
        };
        if (area.Bottom + 1 <= M.LastDataRow() && click(dc, area.Bottom + 1)) break;
        if (area.Top - 1 >= M.FixedRows && click(dc, area.Top - 1)) break;
        if (M.DisplCol(area.Right + 1) < Grid->ColCount()) ClickCell(M.DisplCol(area.Right + 1), Row);
        else if (M.DisplCol(area.Left) > 0 && click(M.DisplCol(area.Left) - 1, Row)) break;
        else Key(VK_RETURN);
        break;
      }
      default:
        SimulateClick(Other, 5, 5);
        ProcessPendingEvents();
        break;
    }
  }

  // The other editor kinds: spin, float spin, combo list (a key or a pick from the dropped
  // list) and combo edit, date picker and edit button. What each stores is the model's:
  // a spin the typed integer, a float spin the number in the grid's float format ("%.2f"), a
  // list combo the next item, a date picker a date in the short date format.
  void EditKind() {
    if (NoRows()) return Note("editor kind: no rows shown");
    if (!Sw.Edits || !Sw.EditorKinds) return Note("editor kind (off)");
    static const TEditorType kinds[] = {edSpinEdit, edFloatSpinEdit, edComboList, edComboEdit, edDateEdit, edEditBtn};
    Kind = kinds[P.Pick(6)];
    TScopeGuard normal([this] { Kind = edNormal; });
    Grid->Navigation()->SetAdvanceOnEnter(P.Pick(2) != 0);
    const int dc = PickCol(), dr = PickRow();
    const int leave = P.Pick(5), change = P.Pick(3);
    SelectCell(dc, dr);
    const int col = Grid->RealCol(), row = Grid->Row();
    const String before = M.Get(col, row);
    std::ostringstream line;
    line << "editor kind " << int(Kind) << " at " << col << "," << row << " leave " << leave << " change " << change;
    TakeEvents();
    Key(VK_F2);
    if (!Editing()) {
      CloseEditor();
      return Note(line.str() + ": no editor");
    }
    String expected = before;
    bool dateKind = false, appendable = false;
    // The events a list combo fires: the first item selected as it opens on a text that is no
    // item, then each item a key selects.
    std::vector<std::string> comboEvents;
    auto comboEvent = [&](int Index) {
      comboEvents.push_back("combo change " + std::to_string(col) + "," + std::to_string(row) + " item " +
                            std::to_string(Index) + " \"" + Utf8(Words()[Index]) + "\"");
    };
    if (Kind == edComboList && std::find(Words().begin(), Words().end(), Untagged(before)) == Words().end())
      comboEvent(0);
    if (change) {
      if (Kind == edComboList) {
        const auto& w = Words();
        // The list shows the item the cell's edit text (its text without a highlight's tags)
        // is, the exact text (an item that differs in case is another); a text the list does not
        // hold shows the first item.
        auto it = std::find(w.begin(), w.end(), Untagged(before));
        if (it == w.end()) it = w.begin();
        const int idx = static_cast<int>(it - w.begin());
        expected = w[std::min(idx + 1, static_cast<int>(w.size()) - 1)];
        if (idx + 1 < static_cast<int>(w.size())) comboEvent(idx + 1);
        if (change == 2) {
          // The combo's pick: the list dropped by F4, Down, and Enter takes the item.
          Key(VK_F4);
          Key(VK_DOWN);
          Key(VK_RETURN);
          line << " (pick)";
        } else Key(VK_DOWN);
      } else if (Kind == edDateEdit) {
        Key(VK_UP);
        dateKind = true;
      } else {
        SimulateTyping(Keyboard(), u"12");
        ProcessPendingEvents();
        expected = Kind == edFloatSpinEdit ? String(u"12.00") : String(u"12");
        // The combo's and the button editor's text editors open with the caret after the text
        // or the text selected: the typing replaces the text or follows it.
        appendable = Kind == edComboEdit || Kind == edEditBtn;
      }
    }
    // The events of the edit: those fired while the editor was open.
    const std::vector<std::string> editEvents = TakeEvents();
    if (Editing()) Leave(leave, col, row);
    CloseEditor();
    Events = editEvents;
    Grid->SetFocus();
    ProcessPendingEvents();
    Note(line.str());
    if (Kind == edComboList) ExpectEvents(line.str(), comboEvents);
    if (Kind == edComboEdit && Sw.MendedBehaviour) {
      // Typed text changes the editable combo's text: each change fires OnComboChange, the
      // last with the text typed.
      const std::vector<std::string> fired = TakeEvents();
      const std::string tail = " \"" + Utf8(change ? expected : String()) + "\"";
      const std::string appended = " \"" + Utf8(Untagged(before) + expected) + "\"";
      auto endsWith = [&](const std::string& E, const std::string& T) {
        return E.size() >= T.size() && E.compare(E.size() - T.size(), T.size(), T) == 0;
      };
      if (change && (fired.empty() || !(endsWith(fired.back(), tail) || endsWith(fired.back(), appended))))
        Fail(line.str() + ": OnComboChange did not tell the typed text" +
             (fired.empty() ? std::string(" (no event)") : " (last: " + fired.back() + ")"));
      if (!change && !fired.empty()) Fail(line.str() + ": OnComboChange fired without a change: " + fired.front());
    }
    auto [bc, br] = M.WriteCell(col, M.RealRow(row));
    const String now = Grid->AllGridCells(bc, br);
    // A pick from the dropped list is the editor's value until the edit ends: Escape takes it
    // back like any change.
    const bool escaped = leave == 2;
    if (!change || escaped) {
      if (now != before)
        Fail("an editor of kind " + std::to_string(int(Kind)) + " left " + (change ? "by Escape" : "without a change") +
             " rewrote \"" + Utf8(before) + "\" as \"" + Utf8(now) + "\"");
      return;
    }
    if (dateKind) {
      // The picker shows the cell's date (today's where the text is no date); Up steps its
      // year; the cell takes it in the short date format.
      TDateTime d = 0;
      if (!TryStrToDate(Untagged(before), d)) d = Date();
      expected = DateToStr(IncMonth(d, 12));
      if (now != expected)
        return Fail("the date picker over \"" + Utf8(before) + "\" stepped by Up stored \"" + Utf8(now) + "\", the model \"" +
                    Utf8(expected) + "\"");
    }
    // The editor holds the cell's text without a highlight's tags (see Edit).
    if (appendable && now == Untagged(before) + expected) expected = now;
    if (expected != before) {
      std::vector<TChangeM> changes;
      Write(col, row, expected, changes);
      Pushed(std::move(changes));
    }
  }

  // An attempt to edit the header: Up from the first data row stays there (the header row is
  // fixed), so what is typed goes into that data cell; with no data row shown, typing
  // changes nothing.
  void HeaderEdit() {
    Grid->Navigation()->SetAdvanceOnEnter(false);
    if (NoRows()) {
      Grid->SetFocus();
      SimulateChar(Grid, u'Q');
      ProcessPendingEvents();
      if (Editing()) Key(VK_RETURN);
      CloseEditor();
      return Note("header edit: Q typed with no data row shown");
    }
    const int dc = PickCol();
    SelectCell(dc, M.FirstDataRow());
    Key(VK_UP);
    const int col = Grid->RealCol(), row = Grid->Row();
    SimulateChar(Grid, u'Q');
    ProcessPendingEvents();
    const bool opened = Editing();
    if (opened) Key(VK_RETURN);
    CloseEditor();
    Note("header edit: Up, Q at " + std::to_string(col) + "," + std::to_string(row));
    if (row < M.FixedRows) return Fail("Up from the first data row made the header row current");
    if (opened && M.Get(col, row) != u"Q") {
      std::vector<TChangeM> changes;
      Write(col, row, u"Q", changes);
      Pushed(std::move(changes));
    }
  }

  // ---- Rows and columns

  void HideRow() {
    // Shows a hidden row, or hides a shown data row (never the last one).
    const int r = M.FixedRows + P.Pick(std::max(1, M.RowTotal() - M.FixedRows));
    if (r >= M.RowTotal()) return Note("hide row: none");
    if (M.Rows[r].Hidden) {
      Grid->UnHideRow(r);
      M.Rows[r].Hidden = false;
      M.Rows[r].Level = 0;
      RowsShown({r});
      return Note("show row " + std::to_string(r));
    }
    if (M.LastDataRow() - M.FirstDataRow() < 1) return Note("hide row: last shown");
    if (M.Footer && M.DisplRow(r) == ShownRows() - 1) return Note("hide row: the footer row");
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
    const int last = M.Footer ? ShownRows() - 1 : ShownRows();
    const int d = M.FixedRows + P.Pick(std::max(1, last - M.FixedRows + 1));
    // The new row goes right before the real row shown at d (after hidden rows above it).
    const int r = d < ShownRows() ? M.RealRow(d) : M.RowTotal();
    Grid->InsertRows(d, 1);
    M.InsertRowAt(r);
    // The new row's entry in the cross-reference stands between its neighbours' where they stand
    // together there (else the grid's choice).
    if (XRefCount > 0 && Sw.MendedBehaviour) {
      const int above = M.Rows[r - 1].Id, below = r + 1 < M.RowTotal() ? M.Rows[r + 1].Id : -1;
      const auto at = std::find(XRef.begin(), XRef.end(), above);
      if (at != XRef.end() && (below < 0 ? at + 1 == XRef.end() : at + 1 != XRef.end() && at[1] == below)) {
        XRef.insert(at + 1, M.Rows[r].Id);
        ++XRefCount;
        XRefRowsChanged = true;
      }
    }
    Note("insert row at " + std::to_string(d));
  }

  void RemoveRow() {
    if (M.LastDataRow() - M.FirstDataRow() < 1) return Note("remove row: last");
    const int d = PickRow(), r = M.RealRow(d);
    Grid->RemoveRows(d, 1);
    M.RemoveRowAt(r);
    DropHistoryIfGone();
    Note("remove row " + std::to_string(d));
  }

  void InsertCol() {
    const int c = P.Pick(M.Cols() + 1);
    Grid->InsertCols(c, 1);
    M.InsertColAt(c);
    SortColPast = -1;
    MergedColPast = -1;
    Note("insert column at " + std::to_string(c));
  }

  void RemoveCol() {
    const int c = P.Pick(M.Cols());
    if (M.Cols() <= 1 || (M.ShownCols() <= 1 && !M.ColHidden[c])) return Note("remove column: last");
    Grid->RemoveCols(c, 1);
    M.RemoveColAt(c);
    SortColPast = -1;
    MergedColPast = -1;
    DropHistoryIfGone();
    Note("remove column " + std::to_string(c));
  }

  // Where a shown row (column) moved to display index To lands among the real ones: right
  // after the real row shown at To - 1 once it left (before rows hidden after that one).
  static int LandingIndex(const std::vector<bool>& Hidden, int From, int To) {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(Hidden.size()); ++i)
      if (!Hidden[i] && i != From) shown.push_back(i);
    if (To <= 0) return 0;
    const int previous = shown[std::min(To, static_cast<int>(shown.size())) - 1];
    return (previous > From ? previous - 1 : previous) + 1;
  }

  // A move with rows (columns) hidden: where the hidden ones stand among the shown is the
  // grid's to choose; the shown order is the model's, and each hidden one keeps its texts.
  bool TakeHiddenRowPlaces(const std::string& What) {
    ++OrdersTaken;
    std::vector<int> hiddenRows;
    for (int r = 0; r < M.RowTotal(); ++r)
      if (M.Rows[r].Hidden) hiddenRows.push_back(r);
    const std::set<int> twins = Twins(hiddenRows);
    std::vector<TRowM> order;
    std::vector<bool> used(M.Rows.size(), false);
    int shownSeen = 0;
    for (int r = 0; r < Grid->TotalRowCount(); ++r) {
      const bool hidden = Grid->IsHiddenRow(r);
      int k = -1;
      if (!hidden) {
        k = M.RealRow(shownSeen++);
      } else {
        for (int i = 0; i < M.RowTotal() && k < 0; ++i) {
          if (used[i] || !M.Rows[i].Hidden) continue;
          int c = 0;
          while (c < M.Cols() && Grid->AllGridCells(c, r) == M.At(c, i).Text) ++c;
          if (c == M.Cols()) k = i;
        }
      }
      if (k < 0 || used[k]) {
        Fail(What + ": hidden row " + std::to_string(r) + " holds texts no hidden row of the model holds");
        return false;
      }
      used[k] = true;
      order.push_back(M.Rows[k]);
    }
    TwinsToldApart(What, twins);
    if (order.size() != M.Rows.size()) return Fail(What + ": rows changed in number"), false;
    M.Rows = std::move(order);
    TakeTwinMarks(What, twins);
    return true;
  }
  bool TakeHiddenColPlaces(const std::string& What) {
    std::vector<int> order;
    std::vector<bool> used(M.Cols(), false);
    int shownSeen = 0;
    for (int c = 0; c < M.Cols(); ++c) {
      int k = -1;
      if (!Grid->IsHiddenColumn(c)) {
        k = M.RealCol(shownSeen++);
      } else {
        for (int i = 0; i < M.Cols() && k < 0; ++i) {
          if (used[i] || !M.ColHidden[i]) continue;
          int r = 0;
          while (r < M.RowTotal() && Grid->AllGridCells(c, r) == M.At(i, r).Text) ++r;
          if (r == M.RowTotal()) k = i;
        }
      }
      if (k < 0 || used[k]) return Fail(What + ": hidden column " + std::to_string(c) + " matches none"), false;
      used[k] = true;
      order.push_back(k);
    }
    TModel moved = M;
    for (int c = 0; c < M.Cols(); ++c) {
      moved.ColHidden[c] = M.ColHidden[order[c]];
      moved.ColIds[c] = M.ColIds[order[c]];
      for (int r = 0; r < M.RowTotal(); ++r) moved.At(c, r) = M.At(order[c], r);
    }
    M = std::move(moved);
    M.SplitAreasApart();
    return true;
  }

  void MoveRow() {
    if (NoRows()) return Note("move row: no rows shown");
    const int from = PickRow(), to = PickRow();
    std::vector<bool> hidden;
    for (const TRowM& r : M.Rows) hidden.push_back(r.Hidden);
    const int rf = M.RealRow(from);
    Grid->MoveRow(from, to);
    Note("move row " + std::to_string(from) + " to " + std::to_string(to));
    // A row moved onto itself stays where it is, among the hidden rows too, in its areas.
    if (from == to) return;
    // The runs as they stood before the move: a row it puts between an area's shown and hidden
    // rows tears the area as much as the grid's places for the hidden rows do.
    const std::map<int, std::vector<int>> runs = M.RunsWithHiddenRows();
    M.MoveRowTo(rf, LandingIndex(hidden, rf, to));
    if (!M.AnyHiddenRow()) return;
    std::map<int, int> baseRows;  // area -> the id of its base row
    for (int id : M.AreaIds()) baseRows[id] = M.Rows[M.Area(id).Rows.front()].Id;
    if (!TakeHiddenRowPlaces("move row")) return;
    M.SplitTornRuns(runs);
    KeepAreasAfterHiddenPlaces(baseRows);
  }
  // Where the grid put the hidden rows is its own choice, but an area keeps its base row, and
  // with it its text: a hidden row put above its area's base leaves the area, and a shown row
  // the user did not merge left between an area's rows cuts the area around it.
  void KeepAreasAfterHiddenPlaces(const std::map<int, int>& BaseRows) {
    for (auto [id, baseId] : BaseRows) {
      const int base = M.RowIndexOf(baseId);
      const TAreaM a = M.Area(id);
      for (int r : a.Rows)
        if (r < base)
          for (int c = a.Col; c < a.Col + a.W; ++c) M.At(c, r).Area = -1;
      if (const TAreaM left = M.Area(id); left.W == 1 && left.Rows.size() == 1) M.SplitArea(id);
    }
    for (int r = 0; r < M.RowTotal(); ++r)
      if (!M.Rows[r].Hidden) M.CutAround(r);
  }

  void MoveCol() {
    const int from = PickCol(), to = PickCol();
    const int cf = M.RealCol(from);
    Grid->MoveColumn(from, to);
    Note("move column " + std::to_string(from) + " to " + std::to_string(to));
    // A column moved onto itself stays where it is, among the hidden columns too, in its areas.
    if (from == to) return;
    M.MoveColTo(cf, LandingIndex(M.ColHidden, cf, to));
    if (M.AnyHiddenCol()) TakeHiddenColPlaces("move column");
    else M.SplitAreasApart();
  }

  void SwapRows() {
    if (NoRows()) return Note("swap rows: no rows shown");
    const int a = PickRow(), b = PickRow();
    Grid->SwapRows(a, b);
    M.SwapRowsAt(M.RealRow(a), M.RealRow(b));
    Note("swap rows " + std::to_string(a) + " " + std::to_string(b));
  }

  void SwapCols() {
    const int a = P.Pick(M.Cols()), b = P.Pick(M.Cols());
    Grid->SwapColumns(a, b);
    M.SwapColsAt(a, b);
    Note("swap columns " + std::to_string(a) + " " + std::to_string(b));
  }

  // ---- Merging

  // An area over shown data rows d .. d+h-1 and real columns c .. c+w-1: rows hidden between
  // them are no members of it.
  void Merge() {
    if (NoRows()) return Note("merge: no rows shown");
    const int c = P.Pick(M.Cols()), d = PickRow();
    const int w = 1 + P.Pick(3), h = 1 + P.Pick(3);
    if (c + w > M.Cols() || d + h - 1 > M.LastDataRow()) return Note("merge: outside");
    if (w == 1 && h == 1) return Note("merge: one cell");
    std::vector<int> rows;
    for (int dy = 0; dy < h; ++dy) rows.push_back(M.RealRow(d + dy));
    for (int r : rows)
      for (int x = c; x < c + w; ++x)
        if (M.At(x, r).Area >= 0) return Note("merge: overlaps an area");
    Grid->MergeCells(c, d, w, h);
    M.Merge(c, w, rows);
    Note("merge " + std::to_string(c) + "," + std::to_string(d) + " " + std::to_string(w) + "x" + std::to_string(h));
  }

  // Splitting any cell of an area takes the whole area apart, its hidden rows too.
  void Split() {
    if (NoRows()) return Note("split: no rows shown");
    const int c = P.Pick(M.Cols()), d = PickRow();
    const int id = M.At(c, M.RealRow(d)).Area;
    if (id < 0) return Note("split: not merged");
    Grid->SplitCells(c, d);
    M.SplitArea(id);
    Note("split " + std::to_string(c) + "," + std::to_string(d));
  }

  // ---- Sorting

  // The header-click sort: the shown data rows sort by the column's shown texts, ties broken by
  // the columns to the right (all of them, hidden ones too), equal rows keeping their order;
  // hidden rows stay where they are. Where the comparison orders the column's texts
  // consistently the model computes the order; where it does not (a column of numbers and
  // words compares each pair by the first text's kind), every neighbouring pair the comparison
  // orders one way only must stand in that order, and the model takes the grid's order.
  // The header sort's view of the shown data rows: their real rows, their keys (each column's
  // shown text without a highlight's tags: the highlight is the grid's look), the comparison,
  // and whether it orders the keys consistently.
  struct TSortRows {
    std::vector<int> Slots;
    std::vector<std::vector<String>> Keys;
    std::function<int(const std::vector<String>&, const std::vector<String>&)> Compare;
    bool Consistent = true;
  };
  TSortRows SortRows(int Col, bool Ascending) const {
    TSortRows s;
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) s.Slots.push_back(M.RealRow(d));
    for (int r : s.Slots) {
      std::vector<String> k;
      for (int c = 0; c < M.Cols(); ++c) k.push_back(Value(M.Shown(c, r)));
      s.Keys.push_back(std::move(k));
    }
    const int dir = Ascending ? 1 : -1, cols = M.Cols();
    s.Compare = [Col, dir, cols](const std::vector<String>& a, const std::vector<String>& b) {
      for (int c = Col; c < cols; ++c)
        if (int r = CompareTexts(a[c], b[c]); r != 0) return r == OpenOrder ? r : r * dir;
      return 0;
    };
    const size_t n = s.Keys.size();
    const auto& keys = s.Keys;
    const auto& compare = s.Compare;
    for (size_t i = 0; i < n && s.Consistent; ++i)
      for (size_t j = 0; j < n && s.Consistent; ++j) {
        const int ij = compare(keys[i], keys[j]);
        s.Consistent = ij == -compare(keys[j], keys[i]);
        for (size_t k = 0; k < n && s.Consistent; ++k)
          if (ij <= 0 && compare(keys[j], keys[k]) <= 0) s.Consistent = compare(keys[i], keys[k]) <= 0;
      }
    return s;
  }
  // The rows as a consistent comparison orders them, equal rows keeping their order.
  std::vector<TRowM> SortedRows(const TSortRows& S) const {
    std::vector<size_t> order(S.Keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return S.Compare(S.Keys[a], S.Keys[b]) < 0; });
    std::vector<TRowM> rows;
    for (size_t i : order) rows.push_back(M.Rows[S.Slots[i]]);
    return rows;
  }

  bool SortModel(int Col, bool Ascending, const std::string& What) {
    const int first = M.FirstDataRow(), last = M.LastDataRow();
    if (last <= first) return true;
    const TSortRows sorted = SortRows(Col, Ascending);
    const std::vector<int>& slots = sorted.Slots;
    const auto& keys = sorted.Keys;
    const auto& compare = sorted.Compare;
    const size_t n = keys.size();
    if (sorted.Consistent) {
      const std::vector<TRowM> rows = SortedRows(sorted);
      for (size_t i = 0; i < n; ++i) M.Rows[slots[i]] = rows[i];
      return true;
    }
    // The rows compare by what they showed when the sort began (the merged column merged again
    // after it may show other texts now).
    std::map<int, std::vector<String>> keyOf;
    for (size_t i = 0; i < n; ++i) keyOf[M.Rows[slots[i]].Id] = keys[i];
    if (!TakeRowOrder(What)) return false;
    // Rows of the same texts are told apart by what they show (an area of one row travels with
    // its row): each takes the identity whose texts at the sort the grid shows there best. Where
    // their keys at the sort differed (an area over one of them showed its base's text in the
    // sort column) and the comparison orders them one way only, that order tells them apart
    // first: the merged column merged again may have split the area since, and both rows now
    // show the same.
    auto score = [&](int Id, size_t I) {
      int same = 0;
      for (int c = 0; c < M.Cols(); ++c)
        if (!M.ColHidden[c]) same += keyOf[Id][c] == Value(Grid->Cells(M.DisplCol(c), first + static_cast<int>(I)));
      return same;
    };
    // 1 when the row of identity A must stand after that of B, -1 before, 0 when left open.
    auto order = [&](int A, int B) {
      const int ab = compare(keyOf[A], keyOf[B]), ba = compare(keyOf[B], keyOf[A]);
      if (ab == OpenOrder || ba == OpenOrder) return 0;
      return ab > 0 && ba < 0 ? 1 : ab < 0 && ba > 0 ? -1 : 0;
    };
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        TRowM &ri = M.Rows[slots[i]], &rj = M.Rows[slots[j]];
        if (!SameTexts(slots[i], slots[j])) continue;
        const int forced = order(ri.Id, rj.Id);
        if (forced > 0 || (forced == 0 && score(rj.Id, i) + score(ri.Id, j) > score(ri.Id, i) + score(rj.Id, j)))
          std::swap(ri.Id, rj.Id);
      }
    for (size_t i = 0; i + 1 < n; ++i) {
      const std::vector<String>& a = keyOf[M.Rows[slots[i]].Id];
      const std::vector<String>& b = keyOf[M.Rows[slots[i + 1]].Id];
      // Both ways round the comparison puts a after b (neither leaves their order open).
      const int ab = compare(a, b), ba = compare(b, a);
      if (ab != OpenOrder && ba != OpenOrder && ab > 0 && ba < 0) {
        Fail(What + ": display rows " + std::to_string(first + i) + " and " + std::to_string(first + i + 1) +
             " stand in the wrong order");
        return false;
      }
    }
    return false;
  }

  // After a header sort the merged column's runs of equal shown texts (over the shown data
  // rows; rows hidden between are no members) are merged again, each on text alone; an area
  // a run meets is split first. The column is the one listed, wherever it went.
  void MergeAgain() {
    const int k = MergedCol(), first = M.FirstDataRow(), last = M.LastDataRow();
    if (!Sw.SortsSplittingMerges || !Sw.MergedColumn || k < 0 || last <= first) return;
    std::vector<std::vector<int>> runs;
    int start = first;
    for (int d = first + 1; d <= last + 1; ++d) {
      if (d <= last && Value(M.Shown(k, M.RealRow(d))) == Value(M.Shown(k, M.RealRow(d - 1)))) continue;
      if (d - start > 1) {
        runs.emplace_back();
        for (int y = start; y < d; ++y) runs.back().push_back(M.RealRow(y));
      }
      start = d;
    }
    for (const std::vector<int>& run : runs) {
      for (int r : run)
        if (M.At(k, r).Area >= 0) M.SplitArea(M.At(k, r).Area);
      M.Merge(k, 1, run);
    }
  }

  // What a header sort does to merged areas before it moves rows: areas over several rows
  // that show are split, every cell keeping its text. An area of another column than the
  // merged one is remembered (its cells by their rows and columns, the texts its covered cells
  // kept) until a later sort puts it together again; one split once more forgets what was
  // remembered of it.
  struct TSplitM {
    int Col;  // the real column of its base when split
    std::vector<int> RowIds, ColIds;
    std::vector<String> Covered;  // row by row, the base left out
    int Seq;  // the order of the splits: the grid puts an older area together first
  };
  int SplitSeq = 0;
  std::vector<TSplitM> SplitAreas;
  // Split areas an unsort over hidden rows leaves remembered whatever the rows show afterwards.
  std::vector<TSplitM> HeldSplitAreas;
  void SplitForSort() {
    for (int id : M.TallShownAreas()) {
      const TAreaM a = M.Area(id);
      // The sort takes apart the areas in the rows it sorts, the data rows: one that shows
      // only in the footer's row (its other rows hidden) stays.
      if (M.DisplRow(M.ShownMembers(a).front()) > M.LastDataRow()) continue;
      const int baseRow = M.Rows[a.Rows.front()].Id, baseCol = M.ColIds[a.Col];
      std::erase_if(SplitAreas, [&](const TSplitM& s) { return s.RowIds.front() == baseRow && s.ColIds.front() == baseCol; });
      // The area's hidden rows forget it once it is split: what is remembered is what shows of
      // it over several rows, from its base. An area whose base row is hidden is gone: what
      // showed of it is no area of its own to merge again.
      const std::vector<int> shown = M.ShownMembers(a);
      if ((a.Col != MergedCol() || !Sw.MergedColumn) && !M.Rows[a.Rows.front()].Hidden && shown.size() > 1) {
        TSplitM& s = SplitAreas.emplace_back(TSplitM{a.Col, {}, {}, {}, ++SplitSeq});
        for (int c = a.Col; c < a.Col + a.W; ++c) s.ColIds.push_back(M.ColIds[c]);
        for (int r : shown) {
          s.RowIds.push_back(M.Rows[r].Id);
          for (int c = a.Col; c < a.Col + a.W; ++c)
            if (r != a.Rows.front() || c != a.Col) s.Covered.push_back(M.At(c, r).Text);
        }
      }
      M.SplitArea(id);
    }
  }
  // After a sort: a remembered area whose rows stand shown among the data rows (a sort merges
  // none with the header's or the footer's row), next to each other (no row between, hidden or
  // not) and in their order, in the columns it had, none of its cells merged
  // otherwise meanwhile, is merged again, unless a covered cell now holds another text than
  // the split left it (merging would hide what was written there): then it is forgotten. The
  // others wait for a later sort. With Merge false (the grid's areas were taken) the areas
  // together are only forgotten. Each area put together so stands for that one remembered
  // area alone (Rejoined).
  void MergeRemembered(bool Merge) {
    Rejoined.clear();
    RejoinedRemembered.clear();
    // The areas an unsort over hidden rows held apart wait for a later sort.
    TScopeGuard held([this] {
      SplitAreas.insert(SplitAreas.end(), HeldSplitAreas.begin(), HeldSplitAreas.end());
      HeldSplitAreas.clear();
    });
    std::erase_if(SplitAreas, [&](const TSplitM& s) {
      const int top = M.RowIndexOf(s.RowIds.front()), w = static_cast<int>(s.ColIds.size());
      if (top < 0 || top + static_cast<int>(s.RowIds.size()) > M.RowTotal() || s.Col + w > M.Cols()) return false;
      if (M.DisplRow(top) < M.FirstDataRow() || M.DisplRow(top) + static_cast<int>(s.RowIds.size()) - 1 > M.LastDataRow())
        return false;
      size_t k = 0;
      bool written = false;
      std::set<int> areas;
      for (int i = 0; i < static_cast<int>(s.RowIds.size()); ++i) {
        const TRowM& row = M.Rows[top + i];
        if (row.Id != s.RowIds[i] || row.Hidden) return false;
        for (int j = 0; j < w; ++j) {
          if (M.ColIds[s.Col + j] != s.ColIds[j]) return false;
          areas.insert(row.Cells[s.Col + j].Area);
          if (i > 0 || j > 0) written |= row.Cells[s.Col + j].Text != s.Covered[k++];
        }
      }
      // Not merged otherwise: every cell a cell of its own (or, with the grid's areas taken,
      // all of them the one area over just these cells: one reaching further is merged
      // otherwise, and the area waits as it would for a sort the model computed).
      if (areas.size() != 1 || (Merge && *areas.begin() >= 0)) return false;
      if (const int id = *areas.begin(); id >= 0) {
        const TAreaM a = M.Area(id);
        if (a.Col != s.Col || a.W != w || a.Rows.size() != s.RowIds.size() || a.Rows.front() != top) return false;
      }
      if (Merge && !written) {
        std::vector<int> rows;
        for (int i = 0; i < static_cast<int>(s.RowIds.size()); ++i) rows.push_back(top + i);
        M.Merge(s.Col, w, rows);
        Rejoined.insert(M.NextArea - 1);
        RejoinedRemembered.emplace(M.NextArea - 1, s);
      } else if (*areas.begin() >= 0) {
        Rejoined.insert(*areas.begin());
      }
      return true;
    });
  }
  // The areas the last sort put together again, each for one remembered or open area.
  std::set<int> Rejoined;
  // Those the model merged from a remembered area, with what was remembered of it.
  std::map<int, TSplitM> RejoinedRemembered;
  // Areas a sort split over rows whose identities became guesses since (TwinsToldApart): a
  // later sort merges one again where its rows really came together, which the model cannot
  // tell. An area the grid shows after a sort in such an area's columns and rows' number, over
  // rows standing together whose covered cells hold the texts the split left them, is taken as
  // that area; one such area of the grid stands for one of them alone. The grid puts the areas
  // together in the order they were split: one the model put together over some of its cells
  // from a remembered area split later gives way (it waits again for a later sort).
  std::vector<TSplitM> OpenAreas;
  void TakeOpenAreas() {
    std::erase_if(OpenAreas, [&](const TSplitM& S) {
      const int w = static_cast<int>(S.ColIds.size()), n = static_cast<int>(S.RowIds.size());
      if (S.Col + w > M.Cols()) return false;
      for (int j = 0; j < w; ++j)
        if (M.ColIds[S.Col + j] != S.ColIds[j]) return false;
      for (int top = M.FirstDataRow(); top + n - 1 <= M.LastDataRow(); ++top) {
        if (Grid->CellSpan(S.Col, top) != TPoint(w - 1, n - 1) || Grid->BaseCell(S.Col, top) != TPoint(S.Col, top))
          continue;
        std::vector<int> rows;
        for (int i = 0; i < n; ++i) rows.push_back(M.RealRow(top + i));
        if (rows.back() - rows.front() != n - 1) continue;
        size_t k = 0;
        bool written = false;
        std::set<int> areas, younger;
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < w; ++j) {
            const int a = M.At(S.Col + j, rows[i]).Area;
            if (const auto it = RejoinedRemembered.find(a); it != RejoinedRemembered.end() && it->second.Seq > S.Seq)
              younger.insert(a);
            else
              areas.insert(a);
            if (i > 0 || j > 0) written |= M.At(S.Col + j, rows[i]).Text != S.Covered[k++];
          }
        if (!younger.empty() && (areas.empty() || areas == std::set<int>{-1})) {
          if (written) continue;
          areas = {-1};
          for (int a : younger) {
            M.SplitArea(a);
            Rejoined.erase(a);
            const TSplitM back = RejoinedRemembered.at(a);
            RejoinedRemembered.erase(a);
            SplitAreas.insert(std::find_if(SplitAreas.begin(), SplitAreas.end(),
                                           [&](const TSplitM& T) { return T.Seq > back.Seq; }),
                              back);
          }
        }
        if (written || areas.size() != 1 || Rejoined.contains(*areas.begin())) continue;
        if (const int id = *areas.begin(); id < 0) {
          M.Merge(S.Col, w, rows);
          Rejoined.insert(M.NextArea - 1);
        } else if (const TAreaM a = M.Area(id); a.Col != S.Col || a.W != w || a.Rows != rows) {
          continue;
        } else {
          Rejoined.insert(id);
        }
        return true;
      }
      return false;
    });
  }
  // After a sort whose order the model computed: the merged column merged again, then the
  // remembered areas put together.
  void MergeAfterSort() {
    MergeAgain();
    MergeRemembered(true);
  }

  std::vector<int> RowIds() const {
    std::vector<int> ids;
    for (const TRowM& r : M.Rows) ids.push_back(r.Id);
    return ids;
  }

  // A sort begins: the cross-reference is taken anew, the order as the rows stand now, when its
  // length differs from the number of rows (hidden ones too: its entries follow real rows).
  void RenewXRef(bool Sorts = false) {
    if (XRefCount == M.RowTotal() && !(Sorts && XRefRowsChanged)) {
      std::vector<int> now = RowIds(), ref = XRef;
      std::sort(now.begin(), now.end());
      std::sort(ref.begin(), ref.end());
      XRefKnown = XRefKnown && now == ref;
      return;
    }
    XRef = RowIds();
    XRefTaken = OrdersTaken;
    XRefCount = M.RowTotal();
    XRefKnown = true;
    XRefRowsChanged = false;
  }

  // The unsort: every row, hidden ones too, back at the place it had when the cross-reference
  // was taken; hidden rows stay hidden (and a filter's rows come back at their new places).
  // Where rows came or went meanwhile the entries no longer say where a row was: the order is
  // the grid's, checked to hold the same rows (all shown, when hidden rows may have moved).
  // Afterwards the entries stand in their order: the cross-reference names the rows as they
  // now stand.
  bool UnsortModel(const std::string& What) {
    std::vector<int> now = RowIds(), sortedNow = now, sortedRef = XRef;
    std::sort(sortedNow.begin(), sortedNow.end());
    std::sort(sortedRef.begin(), sortedRef.end());
    bool computed = false;
    if (XRefCount == 0) {
      computed = true;  // no order to go back to: nothing moves
    } else if (XRefKnown && sortedNow == sortedRef) {
      // An area the unsort leaves (its rows all hidden) moves whole or not at all: one whose
      // rows, and the rows between them, no longer stand together in their order is split.
      auto rowsOf = [this](const TAreaM& A) {
        std::vector<int> ids;
        for (int r = A.Rows.front(); r <= A.Rows.back(); ++r) ids.push_back(M.Rows[r].Id);
        return ids;
      };
      std::map<int, std::vector<int>> before;
      for (int id : M.AreaIds())
        if (const TAreaM a = M.Area(id); a.Rows.size() > 1) before[id] = rowsOf(a);
      std::vector<TRowM> order;
      for (int id : XRef) order.push_back(M.Rows[M.RowIndexOf(id)]);
      M.Rows = std::move(order);
      for (const auto& [id, ids] : before)
        if (rowsOf(M.Area(id)) != ids) M.SplitArea(id);
      computed = true;
    } else if (M.AnyHiddenRow()) {
      // The grid's unsort saw the rows hidden (and put them back too): an area a sort split
      // with a row hidden among its rows, or between them where the unsort put them, or with a
      // row in the header's or the footer's row there (the rows shown then counted), was not
      // merged again by it, nor forgotten; showing the rows here does not make it the grid's
      // choice to leave it split. Where the unsort put its rows together among the data rows
      // with none hidden, the grid merged it again, and the order taken below takes that area.
      std::set<int> wasHidden;
      for (const TRowM& row : M.Rows)
        if (row.Hidden) wasHidden.insert(row.Id);
      ShowAll();
      Note(What + ": every row shown again to take the order");
      TakeRowOrder(What);
      // The display rows the unsort left, the rows hidden as they were.
      std::vector<int> shownAt(static_cast<size_t>(M.RowTotal()), -1);
      int shown = 0;
      for (int r = 0; r < M.RowTotal(); ++r)
        if (!wasHidden.contains(M.Rows[r].Id)) shownAt[static_cast<size_t>(r)] = shown++;
      const int lastData = shown - 1 - (M.Footer ? 1 : 0);
      for (const TSplitM& a : SplitAreas) {
        const int top = M.RowIndexOf(a.RowIds.front()), bottom = M.RowIndexOf(a.RowIds.back());
        bool waits = top < 0 || bottom < 0;
        for (int r = std::min(top, bottom); !waits && r <= std::max(top, bottom); ++r)
          waits = wasHidden.contains(M.Rows[r].Id);
        for (int id : a.RowIds) waits = waits || M.RowIndexOf(id) < 0 || wasHidden.contains(id);
        waits = waits || shownAt[static_cast<size_t>(std::min(top, bottom))] < M.FirstDataRow() ||
                shownAt[static_cast<size_t>(std::max(top, bottom))] > lastData;
        if (waits) HeldSplitAreas.push_back(a);
      }
      std::erase_if(SplitAreas, [&](const TSplitM& a) {
        return std::any_of(HeldSplitAreas.begin(), HeldSplitAreas.end(),
                           [&](const TSplitM& h) { return h.RowIds == a.RowIds && h.ColIds == a.ColIds; });
      });
    } else {
      TakeRowOrder(What);
    }
    // The grid's list follows the rows inserted and removed since it was taken, so that it
    // holds an entry for every row: the unsort leaves it naming all the rows as they stand.
    if (XRefCount > 0) {
      XRef = RowIds();
      XRefCount = M.RowTotal();
      XRefKnown = true;
      XRefTaken = OrdersTaken;
      XRefRowsChanged = false;
    }
    return computed;
  }

  // A click on a header: the first click on a column sorts ascending, the next descending, the
  // third back to the unsorted order; with fewer than two data rows nothing sorts.
  void Sort() {
    if (NoRows()) return Note("sort: no rows shown");
    // Half the clicks go to the sorted column again (its direction turns, then the unsort).
    int dc = PickCol();
    if (const int sorted = M.ColIndexOf(SortCol); P.Pick(2) == 0 && sorted >= 0 && !M.ColHidden[sorted])
      dc = M.DisplCol(sorted);
    const int rc = M.RealCol(dc);
    std::string what = "sort by column " + std::to_string(rc);
    // A click sorts only on a header: with no fixed row left, row 0 is a data row.
    if (ShownRows() <= 2 || M.FixedRows == 0) {
      ClickCell(dc, 0);
      CloseEditor();
      return Note(what + (M.FixedRows == 0 ? ": no header row (nothing sorts)" : ": one row (nothing sorts)"));
    }
    // Every sorting click (the unsort's too) first takes the cross-reference anew when it no
    // longer fits the rows, and a click that sorts also once rows came or went since. (Left
    // open, the model's cross-reference does not follow such rows: the unsort's order is then
    // the grid's.)
    const bool undo = SortCol == M.ColIds[rc] && !SortAscending;
    if (!undo || Sw.MendedBehaviour) RenewXRef(!undo);
    SortColPast = -1;
    if (SortCol == M.ColIds[rc]) {
      SortAscending = !SortAscending;
    } else {
      SortAscending = true;
      SortCol = M.ColIds[rc];
    }
    TakeEvents();
    ClickCell(dc, 0);
    CloseEditor();
    // The click tells that it sorted, once, with the column sorted (-1 after the unsort).
    ExpectEvents(what, {"click sort " + std::to_string(undo ? -1 : rc)});
    SplitForSort();
    if (undo) {
      Note(what + ": third click (unsort)");
      SortCol = 0;
      if (UnsortModel(what)) MergeAfterSort();
      else MergeRemembered(false);
      TakeOpenAreas();
      return;
    }
    Note(what + (SortAscending ? " ascending" : " descending"));
    if (SortModel(rc, SortAscending, what)) MergeAfterSort();
    else MergeRemembered(false);
    TakeOpenAreas();
  }

  void UnSort() {
    Grid->QUnSort();
    ProcessPendingEvents();
    Note("unsort");
    // The unsort splits areas and merges the merged column again as a sort does; before any
    // sort there is no order to go back to and no row moves.
    SplitForSort();
    // It moves hidden rows too: an area none of whose rows shows goes apart when its rows no
    // longer stand as they stood to each other (the rows, each with its own text, come back as
    // cells of their own), and stays whole where they moved together.
    std::vector<std::pair<int, std::vector<int>>> hiddenAreas;  // an area, its rows' identities
    for (int id : M.AreaIds())
      if (const TAreaM a = M.Area(id); a.Rows.size() > 1 && M.ShownMembers(a).empty()) {
        std::vector<int> rows;
        for (int r = a.Rows.front(); r <= a.Rows.back(); ++r) rows.push_back(M.Rows[r].Id);
        hiddenAreas.emplace_back(id, std::move(rows));
      }
    // The unsort moves rows as a sort does: the merged column is merged again after it.
    const bool modelled = UnsortModel("unsort");
    for (const auto& [id, rows] : hiddenAreas) {
      const int top = M.RowIndexOf(rows.front());
      for (size_t i = 0; i < rows.size(); ++i)
        if (top < 0 || M.RowIndexOf(rows[i]) != top + static_cast<int>(i)) {
          M.SplitArea(id);
          break;
        }
    }
    if (modelled) MergeAfterSort();
    else MergeRemembered(false);
    TakeOpenAreas();
  }

  // After a step whose order the model does not compute: each shown row of the grid is one of
  // the model's with the same texts, each used once; the model takes that order. Areas are
  // taken from the grid once each is whole and covers only its own cells.
  bool TakeRowOrder(const std::string& What) {
    ++OrdersTaken;
    std::vector<int> shown;
    for (int r = 0; r < M.RowTotal(); ++r)
      if (!M.Rows[r].Hidden) shown.push_back(r);
    const std::set<int> twins = Twins(shown);
    // Rows of the same texts now are told apart by a guess: each keeps the group it was guessed
    // in, for undo and redo to follow after their texts have come to differ.
    std::map<std::vector<String>, int> groups;
    for (int r : shown)
      if (twins.contains(M.Rows[r].Id)) {
        std::vector<String> texts;
        for (int c = 0; c < M.Cols(); ++c) texts.push_back(M.At(c, r).Text);
        const auto [it, made] = groups.try_emplace(texts, NextTwinGroup);
        NextTwinGroup += made ? 1 : 0;
        TwinGroup[M.Rows[r].Id].insert(it->second);
      }
    std::vector<bool> used(shown.size(), false);
    std::vector<TRowM> order;
    for (int d = 0; d < Grid->RowCount() && d < static_cast<int>(shown.size()); ++d) {
      size_t k = 0;
      for (; k < shown.size(); ++k) {
        if (used[k]) continue;
        int c = 0;
        while (c < M.Cols() && Grid->AllGridCells(c, shown[d]) == M.At(c, shown[k]).Text) ++c;
        if (c == M.Cols()) break;
      }
      if (k == shown.size()) {
        std::ostringstream out;
        out << What << ": display row " << d << " holds texts no row of the model holds:";
        for (int c = 0; c < M.Cols(); ++c) out << " \"" << Utf8(Grid->AllGridCells(c, shown[d])) << "\"";
        Fail(out.str());
        return false;
      }
      used[k] = true;
      order.push_back(M.Rows[shown[k]]);
    }
    TwinsToldApart(What, twins);
    if (order.size() != shown.size() || Grid->RowCount() != static_cast<int>(shown.size())) {
      Fail(What + ": the shown rows changed in number");
      return false;
    }
    for (size_t i = 0; i < shown.size(); ++i) M.Rows[shown[i]] = order[i];
    TakeTwinMarks(What, twins);
    return TakeMerges(What);
  }

  // The grid's areas over shown rows, each checked: its base covers every cell that names it,
  // its spans lie inside the grid, and no cell of another area lies inside it.
  bool TakeMerges(const std::string& What) {
    // An area that shows only in the footer's row (its other rows hidden) shows there as one
    // cell, as no span tells; no step that takes the grid's order moves it, so it stays. One
    // of that row alone is no such area: its span tells it whole, and the unsort, which moves
    // the footer's row too, may have taken it elsewhere with its row (among rows of the same
    // texts, the model cannot tell which).
    std::set<int> footerOnly;
    for (int id : M.AreaIds()) {
      const TAreaM a = M.Area(id);
      const std::vector<int> shown = M.ShownMembers(a);
      if (a.Rows.size() > 1 && !shown.empty() && M.DisplRow(shown.front()) > M.LastDataRow()) footerOnly.insert(id);
    }
    for (TRowM& r : M.Rows)
      if (!r.Hidden)
        for (TCellM& c : r.Cells)
          if (!footerOnly.contains(c.Area)) c.Area = -1;
    std::map<std::pair<int, int>, int> ids;
    for (int d = 0; d < Grid->RowCount(); ++d)
      for (int c = 0; c < M.Cols(); ++c) {
        const TPoint span = Grid->CellSpan(c, d);
        if (span.X == 0 && span.Y == 0) continue;
        // The footer-only area spans its columns there: it is kept as it is, not taken anew as
        // an area of that one row (which would show the row's own texts).
        if (footerOnly.contains(M.At(c, M.RealRow(d)).Area)) continue;
        const TPoint base = Grid->BaseCell(c, d);
        const TPoint bspan = Grid->CellSpan(base.X, base.Y);
        if (base.X < 0 || base.Y < 0 || base.X + bspan.X >= M.Cols() || base.Y + bspan.Y >= Grid->RowCount() ||
            c < base.X || c > base.X + bspan.X || d < base.Y || d > base.Y + bspan.Y) {
          Fail(What + ": cell " + std::to_string(c) + "," + std::to_string(d) + " names a base at " +
               std::to_string(base.X) + "," + std::to_string(base.Y) + " whose area does not cover it");
          return false;
        }
        auto [it, fresh] = ids.emplace(std::make_pair(base.X, base.Y), M.NextArea);
        if (fresh) {
          ++M.NextArea;
          for (int y = base.Y; y <= base.Y + bspan.Y; ++y)
            for (int x = base.X; x <= base.X + bspan.X; ++x)
              if (const TPoint b = Grid->BaseCell(x, y); b.X != base.X || b.Y != base.Y || Grid->CellSpan(x, y) != bspan) {
                Fail(What + ": cell " + std::to_string(x) + "," + std::to_string(y) + " lies inside the area based at " +
                     std::to_string(base.X) + "," + std::to_string(base.Y) + " but names a base at " +
                     std::to_string(b.X) + "," + std::to_string(b.Y));
                return false;
              }
        }
        M.At(c, M.RealRow(d)).Area = it->second;
      }
    // An area whose shown rest (its one shown row, in the footer row a sort leaves) was taken
    // from the grid as a cell of its own keeps what is hidden of it: one hidden cell left is
    // no area.
    for (int id : M.AreaIds())
      if (const TAreaM a = M.Area(id); a.W == 1 && a.Rows.size() == 1) M.SplitArea(id);
    if (const std::string self = M.SelfCheck(); !self.empty()) {
      Fail(What + ": the grid's areas overlap (" + self + ")");
      return false;
    }
    return true;
  }

  // ---- Undo and redo write back exactly the cells they recorded, wherever their rows and
  // columns went.

  // A row order the model took from the grid by matching texts tells identical rows apart by
  // nothing: which of them a change recorded before names is the grid's to say. When the grid
  // wrote the step's texts into a row identical to the one the model names, the two swap identities.
  // The cross-reference names rows by the identities they had when it was written down:
  // written after every order taken since the change, it swaps them too; before all of them,
  // it keeps them; in between, it no longer says where either row stood (the grid's unsort
  // order is taken then).
  // A step of several changes tells each row by all it wrote there (applied in Step's order, in
  // reverse when Undoing): a row that holds one of those texts only, or the texts another row of
  // the step claimed, is not that row. The rows are followed before the model writes any of them,
  // those the grid's texts place surely first, then those the step tells apart by more texts.
  void FollowTwinRows(const std::vector<TChangeM>& Step, bool Undoing) {
    if (Step.empty() || Step.front().Taken == OrdersTaken) return;
    const int taken = Step.front().Taken;
    std::map<int, std::map<int, String>> rows;  // row id: column index: what the step leaves there
    auto note = [&](const TChangeM& D) { rows[D.RowId][M.ColIndexOf(D.ColId)] = Undoing ? D.Before : D.After; };
    if (Undoing) std::for_each(Step.rbegin(), Step.rend(), note);
    else std::for_each(Step.begin(), Step.end(), note);
    auto holdsIn = [&](int Id, int Row, bool InGrid) {
      return std::all_of(rows[Id].begin(), rows[Id].end(), [&](const auto& T) {
        return (InGrid ? Grid->AllGridCells(T.first, Row) : M.At(T.first, Row).Text) == T.second;
      });
    };
    // The rows the grid's texts place surely come first: one the grid changed where the model
    // names it, then one the grid did not write there (it stands elsewhere); last the rows
    // whose texts the model holds where it names them already, which say nothing and so
    // claim no row another of the step was written in.
    std::map<int, int> surety;
    for (const auto& [id, texts] : rows) {
      const int t = M.RowIndexOf(id);
      surety[id] = !holdsIn(id, t, true) ? 1 : holdsIn(id, t, false) ? 2 : 0;
      // The grid's texts there place the row surely only when they are not as well those of
      // another row of the step that writes more texts, all found there: that one goes first.
      if (surety[id] == 0)
        for (const auto& [other, more] : rows)
          if (other != id && more.size() > texts.size() && holdsIn(other, t, true)) surety[id] = 1;
    }
    std::vector<int> ids;
    for (const auto& [id, texts] : rows) ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(), [&](int A, int B) {
      return surety[A] != surety[B] ? surety[A] < surety[B] : rows[A].size() > rows[B].size();
    });
    std::set<int> claimed;  // real rows a row of the step was found in
    for (int id : ids) {
      auto holds = [&](int Row, bool InGrid) { return holdsIn(id, Row, InGrid); };
      const int t = M.RowIndexOf(id);
      // The grid wrote the texts where the model names the row: that is the row.
      const bool here = !claimed.count(t) && holds(t, true);
      if (here && !holds(t, false)) {
        claimed.insert(t);
        continue;
      }
      // Rows guessed apart in one group by any guess, whatever their texts now.
      auto guessedTogether = [&](int U) {
        const auto a = TwinGroup.find(M.Rows[U].Id), b = TwinGroup.find(id);
        return a != TwinGroup.end() && b != TwinGroup.end() &&
               std::any_of(a->second.begin(), a->second.end(), [&](int G) { return b->second.contains(G); });
      };
      // A row whose texts the model holds already gives no sign (nor does the named row then):
      // another that the grid changed to them does; failing that the named row stays, or the
      // one other row holding them is taken. Where the grid's texts rule the named row out (its
      // row went elsewhere, say by an unsort of identical rows, and was written over since),
      // the first of several such rows is taken: they hold the step's texts alike, and a later
      // step that writes them tells the rows apart again.
      std::vector<int> signs, quiet;
      for (int u = 0; u < M.RowTotal(); ++u) {
        if (u == t || claimed.count(u) || !holds(u, true) || !(SameTexts(u, t) || guessedTogether(u))) continue;
        (holds(u, false) ? quiet : signs).push_back(u);
      }
      if (signs.empty() && here) {
        claimed.insert(t);
        continue;
      }
      if (signs.empty() && (quiet.size() == 1 || (!here && !quiet.empty()))) signs = {quiet.front()};
      for (int u : signs) {
        const int a = M.Rows[t].Id, b = M.Rows[u].Id;
        std::swap(M.Rows[t].Id, M.Rows[u].Id);
        if (XRefTaken >= OrdersTaken) {
          for (int& x : XRef) x = x == a ? b : x == b ? a : x;
        } else if (XRefTaken > taken) {
          XRefKnown = false;
        }
        // The history's changes recorded since the last order taken name the rows as the model
        // names them now, by where they stood: they follow the rows' places, as the grid's do.
        // (Those recorded before it are followed by their texts when they are taken back.)
        for (auto* history : {&UndoSteps, &RedoSteps})
          for (std::vector<TChangeM>& step : *history)
            for (TChangeM& c : step)
              if (c.Taken >= OrdersTaken) c.RowId = c.RowId == a ? b : c.RowId == b ? a : c.RowId;
        claimed.insert(u);
        Note("the grid took a change back in a row identical to the one the model names");
        break;
      }
    }
  }

  void UndoStep() {
    Undo->Undo();
    ProcessPendingEvents();
    if (UndoSteps.empty()) return Note("undo: nothing");
    std::vector<TChangeM> top = std::move(UndoSteps.back());
    UndoSteps.pop_back();
    FollowTwinRows(top, true);
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
      M.At(M.ColIndexOf(it->ColId), M.RowIndexOf(it->RowId)).Text = it->Before;
    }
    RedoSteps.push_back(std::move(top));
    Note("undo");
  }

  void RedoStep() {
    Undo->Redo();
    ProcessPendingEvents();
    if (RedoSteps.empty()) return Note("redo: nothing");
    std::vector<TChangeM> top = std::move(RedoSteps.back());
    RedoSteps.pop_back();
    FollowTwinRows(top, false);
    for (const TChangeM& c : top) {
      M.At(M.ColIndexOf(c.ColId), M.RowIndexOf(c.RowId)).Text = c.After;
    }
    UndoSteps.push_back(std::move(top));
    Note("redo");
  }

  // ---- Clipboard

  // Selects a block with a click and a Shift+click; the block the grid selected.
  TGridRect SelectBlock() {
    const int c1 = PickCol(), r1 = PickRow(), c2 = PickCol(), r2 = PickRow();
    SelectCell(c1, r1);
    if (!NodeColumn(Clickable(c2))) ClickCell(Clickable(c2), r2, TShiftState{ssShift});
    CloseEditor();
    return Grid->Selection();
  }

  // The fields pasted at the selection's top-left cell (display), each through its cell: only
  // cells inside the grid's data rows take one; the paste is one undo step.
  void PasteFieldsAt(const std::vector<std::vector<String>>& Lines, int Left, int Top) {
    std::vector<TChangeM> changes;
    for (size_t i = 0; i < Lines.size(); ++i)
      for (size_t j = 0; j < Lines[i].size(); ++j) {
        const int d = Top + static_cast<int>(i), c = Left + static_cast<int>(j);
        if (d > M.LastDataRow() || c >= M.ShownCols()) continue;
        // A field on a covered cell of an area is kept as that cell's own text (the area shows
        // the field pasted at its base); a field equal to the text the cell holds records nothing.
        // The first cell of the shown rest of an area whose base row is hidden stands for the
        // area, as in a copy.
        int rc = M.RealCol(c), r = M.RealRow(d);
        const int id = M.At(rc, r).Area;
        const bool standsFor = id >= 0 && M.Area(id).Col == rc &&
                               (M.Area(id).Rows.front() == r ||
                                (M.Rows[M.Area(id).Rows.front()].Hidden && M.ShownMembers(M.Area(id)).front() == r));
        if (id < 0 || standsFor) std::tie(rc, r) = M.WriteCell(rc, r);
        if (M.At(rc, r).Text == Lines[i][j]) continue;
        changes.push_back({M.ColIds[rc], M.Rows[r].Id, M.At(rc, r).Text, Lines[i][j]});
        M.At(rc, r).Text = Lines[i][j];
      }
    Pushed(std::move(changes));
  }

  // A highlight is only painted: the cells' texts, the grid's and the model's, never hold its
  // tags, so a cell's value is its text with a highlight on or not.
  String Untagged(const String& S) const { return S; }
  String Value(const String& S) const { return S; }

  // The texts a copy of a block takes: each display cell's own (a covered cell's too); the
  // shown rest of an area whose base row is hidden stands for the area, so its first cell
  // takes the area's text, as it shows it.
  std::vector<std::vector<String>> OwnTexts(const TGridRect& S) {
    std::vector<std::vector<String>> block;
    for (int d = S.Top; d <= S.Bottom; ++d) {
      block.emplace_back();
      for (int c = S.Left; c <= S.Right; ++c) {
        const int rc = M.RealCol(c), r = M.RealRow(d);
        String t = M.At(rc, r).Text;
        if (const int id = M.At(rc, r).Area; id >= 0) {
          const TAreaM a = M.Area(id);
          if (M.Rows[a.Rows.front()].Hidden && rc == a.Col && r == M.ShownMembers(a).front()) t = M.AreaText(a);
        }
        block.back().push_back(t);
      }
    }
    return block;
  }

  void CopyPaste() {
    if (NoRows()) return Note("copy and paste: no rows shown");
    SelectBlock();
    Key('C', TShiftState{ssCtrl});
    const TGridRect s = Grid->Selection();
    // The copied texts: each display cell's own text (a covered cell's too).
    const String text = ClipboardText(OwnTexts(s));
    const int tc = PickCol(), tr = PickRow();
    SelectCell(tc, tr);
    Key('V', TShiftState{ssCtrl});
    const TGridRect t = Grid->Selection();
    if (!text.empty()) PasteFieldsAt(PastedFields(text), t.Left, t.Top);
    std::ostringstream line;
    line << "copy " << s.Left << "," << s.Top << "-" << s.Right << "," << s.Bottom << " paste at " << t.Left << ","
         << t.Top;
    Note(line.str());
  }

  // Copy and paste in the grid's own cell format: the block's own texts land as they are.
  void FmtCopyPaste() {
    if (NoRows()) return Note("cell format paste: no rows shown");
    if (M.AnyHiddenCol()) return CopyPaste();
    Grid->Navigation()->SetAllowFmtClipboard(true);
    TScopeGuard off([this] { Grid->Navigation()->SetAllowFmtClipboard(false); });
    SelectBlock();
    Key('C', TShiftState{ssCtrl});
    const TGridRect s = Grid->Selection();
    const std::vector<std::vector<String>> block = OwnTexts(s);
    const int tc = PickCol(), tr = PickRow();
    SelectCell(tc, tr);
    const TGridRect t0 = Grid->Selection();
    // Blocks of single cells that fit, so that the stream's cells land whole.
    const int h = s.Bottom - s.Top + 1, w = s.Right - s.Left + 1;
    bool plain = t0.Top + h - 1 <= M.LastDataRow() && t0.Left + w - 1 < M.ShownCols();
    for (int d = 0; d < h && plain; ++d)
      for (int c = 0; c < w && plain; ++c)
        plain = M.At(M.RealCol(s.Left + c), M.RealRow(s.Top + d)).Area < 0 &&
                M.At(M.RealCol(t0.Left + c), M.RealRow(t0.Top + d)).Area < 0;
    if (!plain) return Note("cell format paste: merged cells or past the grid (not pasted)");
    Key('V', TShiftState{ssCtrl});
    std::vector<TChangeM> changes;
    for (int d = 0; d < h; ++d)
      for (int c = 0; c < w; ++c) {
        const int rc = M.RealCol(t0.Left + c), rr = M.RealRow(t0.Top + d);
        changes.push_back({M.ColIds[rc], M.Rows[rr].Id, M.At(rc, rr).Text, block[d][c]});
        M.At(rc, rr).Text = block[d][c];
      }
    // Only real changes are history.
    std::vector<TChangeM> real;
    for (const TChangeM& c : changes)
      if (c.Before != c.After) real.push_back(c);
    Pushed(std::move(real));
    std::ostringstream line;
    line << "cell format copy " << s.Left << "," << s.Top << "-" << s.Right << "," << s.Bottom << " paste at " << t0.Left
         << "," << t0.Top;
    Note(line.str());
  }

  // Text from another program: lines ending in LF, CR LF or CR, fields with hostile texts.
  void PasteText() {
    if (NoRows()) return Note("text paste: no rows shown");
    static const String ends[] = {u"\n", u"\r\n", u"\r"};
    const String end = ends[P.Pick(3)];
    const int lines = 1 + P.Pick(3), fields = 1 + P.Pick(3);
    const bool finalEnd = P.Pick(2) != 0;
    String text;
    for (int i = 0; i < lines; ++i) {
      for (int j = 0; j < fields; ++j) {
        const std::vector<String>& list = P.Pick(3) == 0 ? Hostile() : Words();
        String f = list[P.Pick(static_cast<int>(list.size()))];
        if (f.find(u'\t') != String::npos || f.find(u'\r') != String::npos) f = u"v";
        text += f + (j + 1 < fields ? u"\t" : u"");
      }
      if (i + 1 < lines || finalEnd) text += end;
    }
    const int tc = PickCol(), tr = PickRow();
    SelectCell(tc, tr);
    Clipboard()->SetAsText(text);
    Key('V', TShiftState{ssCtrl});
    const TGridRect t = Grid->Selection();
    if (!text.empty()) PasteFieldsAt(PastedFields(text), t.Left, t.Top);
    Note("paste of \"" + Utf8(text) + "\" at " + std::to_string(t.Left) + "," + std::to_string(t.Top));
  }

  void Cut() {
    if (NoRows()) return Note("cut: no rows shown");
    SelectBlock();
    Key('X', TShiftState{ssCtrl});
    // The cut clears the editable cells of the selection: not the footer's row, which is fixed.
    // The selection may lie there: a click in the node column of a grid holding nodes selects
    // nothing, and the current cell stays where a contracted node's rows left it.
    const TGridRect s = Grid->Selection();
    std::vector<TChangeM> changes;
    for (int c = s.Left; c <= s.Right; ++c)
      for (int d = std::max(s.Top, M.FirstDataRow()); d <= std::min(s.Bottom, M.LastDataRow()); ++d)
        Write(M.RealCol(c), d, String(), changes);
    // A cell that was empty already changes nothing: a cut of empty cells leaves no undo step.
    std::erase_if(changes, [](const TChangeM& Change) { return Change.Before.empty(); });
    Pushed(std::move(changes));
    std::ostringstream line;
    line << "cut " << s.Left << "," << s.Top << "-" << s.Right << "," << s.Bottom;
    Note(line.str());
  }

  // ---- Filters, groups, nodes, footer, highlight

  // One condition on a column's shown texts (trimmed): a word matches itself exactly, "!"
  // negates, blanks outside quotes do not count; the failing shown data rows are hidden as a
  // new level on top of the others.
  void Filter() {
    if (P.Pick(3) == 0) {
      ClearFilters();
      return Note("filter cleared");
    }
    const int c = P.Pick(M.Cols());
    const String word = Words()[P.Pick(static_cast<int>(Words().size()))];
    const bool negate = P.Pick(3) == 0 && !word.empty();
    FilterLevel(c, word, negate);
  }

  // A new filter level: the condition Word (negated) on real column C.
  void FilterLevel(int c, const String& word, bool negate) {
    String condition = (negate ? u"!" : u"") + word;
    Grid->Filter()->Clear();
    TFilterData* f = Grid->Filter()->Add();
    f->SetColumn(static_cast<int16_t>(c));
    f->SetCondition(condition);
    if (!Grid->FilterActive()) Grid->SetFilterActive(true);
    else Grid->ApplyFilter();
    ProcessPendingEvents();
    Note("filter column " + std::to_string(c) + " \"" + Utf8(condition) + "\"");
    String pattern = word;
    pattern.erase(std::remove(pattern.begin(), pattern.end(), u' '), pattern.end());
    ++Levels;
    std::vector<int> failing;
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) {
      const int r = M.RealRow(d);
      if (M.Rows[r].Id == FilteredNodeId) continue;
      const bool match = word.empty() || ((Trimmed(Value(M.Shown(c, r))) == pattern) != negate);
      if (!match) failing.push_back(r);
    }
    // The grid keeps a row: a level that would hide every row (no fixed row above) hides none.
    if (static_cast<int>(failing.size()) == ShownRows()) failing.clear();
    for (int r : failing) M.Rows[r].Hidden = true, M.Rows[r].Level = Levels;
    if (NoRows()) Note("the filter left no data row");
  }

  // Every level off: the rows the filters hid come back, those hidden by hand stay hidden.
  void ClearFilters() {
    Grid->RemoveAllFilters();
    ProcessPendingEvents();
    std::vector<int> back;
    for (int r = 0; r < M.RowTotal(); ++r)
      if (M.Rows[r].Level > 0) M.Rows[r].Hidden = false, M.Rows[r].Level = 0, back.push_back(r);
    Levels = 0;
    RowsShown(back);
  }

  // Filters off and every row and column shown (to compare a state whole).
  void ShowAll() {
    ClearFilters();
    Grid->UnHideRowsAll();
    Grid->UnHideColumnsAll();
    ProcessPendingEvents();
    std::vector<int> back;
    for (int r = 0; r < M.RowTotal(); ++r)
      if (M.Rows[r].Hidden) M.Rows[r].Hidden = false, M.Rows[r].Level = 0, back.push_back(r);
    RowsShown(back);
    std::fill(M.ColHidden.begin(), M.ColHidden.end(), false);
  }

  // Group and ungroup: meanwhile every shown row's own texts show (less the grouped column);
  // then, all rows and columns shown again, the grid holds the same rows, each whole, in the
  // order the grouping's sort gave them.
  void GroupStep() {
    if (NoRows()) return Note("group: no rows shown");
    int k = 1 + P.Pick(std::max(1, M.Cols() - 1));
    if (k >= M.Cols() || M.DisplCol(k) != k || M.ColHidden[k]) return Note("group: no column shown in place");
    // Grouping takes the column out and the ungroup puts its cells back as new ones: what a
    // highlight or mark put on them paints afterwards is left open. The column form went with
    // the column taken out: a row added later gets none of it in the column put back.
    for (const TRowM& row : M.Rows) HiOpen.insert({M.ColIds[k], row.Id});
    HiCols.erase(M.ColIds[k]);
    // Grouping takes its column out and puts it back (a merged column's entry past the last
    // column goes with the removal; the grouped column's own comes back at the ungroup).
    SortColPast = -1;
    MergedColPast = -1;
    std::vector<int> shownRows;
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) shownRows.push_back(M.RealRow(d));
    // The grouping's sort takes the cross-reference as any sort does; its entries follow the
    // rows through the sort and the header rows it adds and takes away.
    if (Grid->SortSettings()->AutoSortForGrouping()) RenewXRef(true);
    // Grouping takes a column out and puts header rows between the rows: the areas earlier
    // sorts split are merged again neither by its sort nor later.
    SplitAreas.clear();
    OpenAreas.clear();
    // After the ungroup the rows stand as the grouping's sort put them (by the column, in the
    // sort's direction, equal rows keeping their order): the model computes that order where
    // every row shows, no area spans rows and the comparison orders the rows consistently.
    const bool sorts = Grid->SortSettings()->AutoSortForGrouping();
    std::vector<std::vector<String>> order;
    if (!sorts || (!M.AnyHiddenRow() && !M.Footer && M.TallShownAreas().empty())) {
      const TSortRows rows = SortRows(k, SortAscending);
      if (!sorts || rows.Consistent)
        for (const TRowM& r : sorts ? SortedRows(rows) : std::vector<TRowM>(M.Rows.begin() + M.FixedRows, M.Rows.end())) {
          order.emplace_back();
          for (const TCellM& c : r.Cells) order.back().push_back(c.Text);
        }
    }
    // What grouping takes apart, ungrouping puts back: an area of one row goes with its row, and
    // one of hidden rows alone stays where it is (the grouping's sort leaves hidden rows in
    // place); each is whole again after the ungroup, by its rows and its columns. The merged
    // column's runs, merged again after the grouping's sort, split what they meet.
    struct TWholeArea {
      std::vector<int> RowIds;
      int ColId, W;
      // Its rows' texts: rows of the same texts are told apart by a guess after the ungroup.
      std::vector<std::vector<String>> Texts;
    };
    std::vector<TWholeArea> whole;
    const bool mergedColumn = sorts && Sw.SortsSplittingMerges && Sw.MergedColumn;
    for (int id : M.AreaIds()) {
      const TAreaM a = M.Area(id);
      if (a.Rows.size() != 1 && !std::all_of(a.Rows.begin(), a.Rows.end(), [&](int R) { return M.Rows[R].Hidden; }))
        continue;
      if (const int k = MergedCol(); mergedColumn && k >= 0 && a.Col <= k && k < a.Col + a.W) continue;
      // Rows between its rows that are none of its own cut it as they show again.
      if (a.Rows.back() - a.Rows.front() + 1 != static_cast<int>(a.Rows.size())) continue;
      TWholeArea w{{}, M.ColIds[a.Col], a.W, {}};
      for (int r : a.Rows) {
        w.RowIds.push_back(M.Rows[r].Id);
        w.Texts.emplace_back();
        for (const TCellM& c : M.Rows[r].Cells) w.Texts.back().push_back(c.Text);
      }
      whole.push_back(std::move(w));
    }
    Grid->Group(k);
    ProcessPendingEvents();
    Grouped = true;
    TScopeGuard ungrouped([this] { Grouped = false; });
    Note("group column " + std::to_string(k));
    CountStates("group");
    std::vector<bool> used(static_cast<size_t>(Grid->RowCount()), false);
    for (int r : shownRows) {
      int d = M.FixedRows;
      for (; d < Grid->RowCount(); ++d) {
        if (used[d]) continue;
        int c = 0;
        for (; c < M.Cols(); ++c) {
          if (c == k) continue;
          if (Grid->GridCells(c < k ? c : c - 1, d) != M.At(c, r).Text) break;
        }
        if (c == M.Cols()) break;
      }
      if (d == Grid->RowCount()) {
        Fail("grouped: the texts of row " + std::to_string(r) + " show nowhere");
        return;
      }
      used[d] = true;
    }
    Grid->UnGroup();
    ProcessPendingEvents();
    Note("ungroup; every row and column shown");
    ShowAll();
    // The grouping's sort and its column taken out and put back: the history no longer names
    // where cells are (the grid's history is cleared to go on).
    Undo->Reset();
    ClearHistory();
    // The grouping's sort made the grouped column the sorted one; the column taken out took the
    // sort with it (the sort column follows columns removed and inserted): none is sorted.
    if (sorts) SortCol = 0;
    if (Grid->RowCount() != M.RowTotal() || Grid->ColCount() != M.Cols()) {
      Fail("ungrouped: " + std::to_string(Grid->ColCount()) + " x " + std::to_string(Grid->RowCount()) +
           ", model " + std::to_string(M.Cols()) + " x " + std::to_string(M.RowTotal()));
      return;
    }
    for (size_t i = 0; i < order.size(); ++i)
      for (int c = 0; c < M.Cols(); ++c)
        if (Grid->AllGridCells(c, M.FixedRows + static_cast<int>(i)) != order[i][c])
          return Fail("ungrouped: display row " + std::to_string(M.FixedRows + i) + " holds \"" +
                      Utf8(Grid->AllGridCells(c, M.FixedRows + static_cast<int>(i))) + "\" in column " +
                      std::to_string(c) + ", the model's order \"" + Utf8(order[i][c]) + "\"");
    if (!TakeRowOrder("ungroup")) return;
    for (const TWholeArea& w : whole) {
      const int col = M.ColIndexOf(w.ColId);
      const int n = static_cast<int>(w.RowIds.size());
      // Merged over rows top .. top + n - 1 (rows of its texts, its own by the model's guess).
      auto mergedAt = [&](int Top) {
        const int area = Top >= 0 && col >= 0 && Top + n <= M.RowTotal() ? M.At(col, Top).Area : -1;
        const TAreaM a = area >= 0 ? M.Area(area) : TAreaM{};
        bool back = area >= 0 && a.Col == col && a.W == w.W && static_cast<int>(a.Rows.size()) == n;
        for (int i = 0; back && i < n; ++i) {
          const TRowM& row = M.Rows[static_cast<size_t>(Top + i)];
          back = a.Rows[static_cast<size_t>(i)] == Top + i && static_cast<int>(row.Cells.size()) == static_cast<int>(w.Texts[i].size());
          for (size_t c = 0; back && c < row.Cells.size(); ++c) back = row.Cells[c].Text == w.Texts[i][c];
        }
        return back;
      };
      const int top = M.RowIndexOf(w.RowIds.front());
      bool back = mergedAt(top);
      for (int t = 0; t < M.RowTotal() && !back; ++t) back = mergedAt(t);
      if (!back)
        return Fail("ungrouped: the area of " + std::to_string(w.W) + " columns over " + std::to_string(w.RowIds.size()) +
                    " rows, now at " + std::to_string(col) + "," + std::to_string(top) + ", is not merged again");
    }
  }

  // A node over shown data rows, contracted (its rows hidden with their texts), a few steps
  // while contracted, then expanded and removed: the rows show again as they were.
  void Nodes() {
    if (NoRows()) return Note("nodes: no rows shown");
    const int d = PickRow(), span = 2 + P.Pick(3);
    const int r = M.RealRow(d);
    if (d + span - 1 > M.LastDataRow()) return Note("nodes: past the last row");
    for (int i = 0; i < span; ++i)
      if (M.Rows[r + i].Hidden) return Note("nodes: rows hidden inside");
    Grid->AddNode(r, span);
    NodeRowId = M.Rows[r].Id;
    TScopeGuard noNode([this] { NodeRowId = -1; });
    Note("node at " + std::to_string(r) + " over " + std::to_string(span));
    Grid->ContractNode(r);
    ProcessPendingEvents();
    for (int i = 1; i < span; ++i) M.Rows[r + i].Hidden = true;
    Note("contract");
    if (!(Failure = Check()).empty()) return;
    Contracted = true;
    static const TStep inner[] = {
        {"edit", &TRun::Edit},         {"editor kind", &TRun::EditKind}, {"undo", &TRun::UndoStep},
        {"redo", &TRun::RedoStep},     {"merge", &TRun::Merge},          {"split", &TRun::Split},
        {"copy and paste", &TRun::CopyPaste}, {"text paste", &TRun::PasteText}, {"cut", &TRun::Cut},
        {"hide column", &TRun::HideCol}, {"highlight", &TRun::HighlightStep}, {"file", &TRun::FileTrip},
        {"header edit", &TRun::HeaderEdit}};
    for (int n = P.Pick(3); n > 0 && Failure.empty(); --n) {
      RunStep(inner[P.Pick(static_cast<int>(std::size(inner)))]);
      if (Failure.empty()) Failure = Check();
    }
    Contracted = false;
    if (!Failure.empty()) return;
    const int nr = M.RowIndexOf(M.Rows[r].Id);
    Grid->ExpandNode(nr);
    ProcessPendingEvents();
    std::vector<int> back;
    for (int i = 1; i < span; ++i) M.Rows[nr + i].Hidden = false, back.push_back(nr + i);
    RowsShown(back);
    Note("expand");
    if (!(Failure = Check()).empty()) return;
    Grid->RemoveNode(nr);
    ProcessPendingEvents();
    Note("remove node");
  }

  // The floating footer in its fixed-last-row style: the last row becomes a fixed footer row.
  void FooterStep() {
    M.Footer = !M.Footer;
    Grid->FloatingFooter()->SetVisible(M.Footer);
    ProcessPendingEvents();
    Note(M.Footer ? "footer shown" : "footer hidden");
  }

  // Find > Highlight shows every occurrence of a word in the data cells. It is the grid's look
  // only: put on or taken off, in whatever state, it changes no cell and nothing read from one.
  void HighlightStep() {
    if (Highlighted) {
      Grid->UnHilightInGrid(false);
      Highlighted = false;
      HiOff(u"hi");
      return Note("highlight off");
    }
    static const String words[] = {u"a", u"b", u"1", u"x"};
    const String word = words[P.Pick(4)];
    const bool doCase = P.Pick(2) != 0;
    Grid->HilightInGrid(false, doCase, word);
    Highlighted = true;
    // The grid form covers every row, those hidden now and those added later too.
    HiGrid.push_back(THiM{u"hi", word, doCase});
    Note("highlight \"" + Utf8(word) + "\"" + (doCase ? " (case)" : ""));
    if (Failure.empty() && (Failure = Check()).empty()) FileTrip();
  }

  // ---- Clears

  // Empties cells (real column, real row): an area with a cell among them is split first, every
  // cell keeping its own text, then the cells are emptied. No clear is a step of the history.
  // An area a sort split and remembers is forgotten once a clear writes into it.
  void ClearCells(const std::set<std::pair<int, int>>& Cells) {
    for (auto [c, r] : Cells)
      if (const int id = M.At(c, r).Area; id >= 0) M.SplitArea(id);
    for (auto [c, r] : Cells) M.At(c, r).Text.clear();
    std::erase_if(SplitAreas, [&](const TSplitM& S) {
      for (int row : S.RowIds)
        for (int col : S.ColIds)
          if (Cells.contains({M.ColIndexOf(col), M.RowIndexOf(row)})) return true;
      return false;
    });
  }
  // The cells of display rows From .. To over real columns C1 .. C2.
  std::set<std::pair<int, int>> CellsOf(int From, int To, int C1, int C2) const {
    std::set<std::pair<int, int>> cells;
    for (int d = From; d <= To; ++d)
      for (int c = C1; c <= C2; ++c) cells.insert({c, M.RealRow(d)});
    return cells;
  }

  // The grid's clears: a rectangle (real columns, display rows), whole rows (hidden columns
  // too), the data cells of rows, whole columns (every shown row, the header and the footer's
  // too), the data cells of columns, and the selection.
  void ClearStep() {
    if (NoRows()) return Note("clear: no rows shown");
    const int kind = P.Pick(6);
    std::set<std::pair<int, int>> cells;
    std::ostringstream line;
    std::function<void()> clear;
    if (kind == 0) {
      int c1 = P.Pick(M.Cols()), c2 = P.Pick(M.Cols()), d1 = PickRow(), d2 = PickRow();
      if (c1 > c2) std::swap(c1, c2);
      if (d1 > d2) std::swap(d1, d2);
      clear = [=, this] { Grid->ClearRect(c1, d1, c2, d2); };
      cells = CellsOf(d1, d2, c1, c2);
      line << "clear rectangle " << c1 << "," << d1 << "-" << c2 << "," << d2;
    } else if (kind <= 2) {
      const int d = PickRow(), n = std::min(1 + P.Pick(2), M.LastDataRow() - d + 1);
      clear = [=, this] { kind == 1 ? Grid->ClearRows(d, n) : Grid->ClearNormalRows(d, n); };
      cells = CellsOf(d, d + n - 1, 0, M.Cols() - 1);
      line << (kind == 1 ? "clear rows " : "clear the data cells of rows ") << d << " count " << n;
    } else if (kind <= 4) {
      const int c = P.Pick(M.Cols()), n = std::min(1 + P.Pick(2), M.Cols() - c);
      clear = [=, this] { kind == 3 ? Grid->ClearCols(c, n) : Grid->ClearNormalCols(c, n); };
      cells = kind == 3 ? CellsOf(0, ShownRows() - 1, c, c + n - 1) : CellsOf(M.FirstDataRow(), M.LastDataRow(), c, c + n - 1);
      line << (kind == 3 ? "clear columns " : "clear the data cells of columns ") << c << " count " << n;
    } else {
      SelectBlock();
      const TGridRect s = Grid->Selection();
      clear = [this] { Grid->ClearSelection(); };
      for (int d = s.Top; d <= s.Bottom; ++d)
        for (int c = s.Left; c <= s.Right; ++c) cells.insert({M.RealCol(c), M.RealRow(d)});
      line << "clear selection " << s.Left << "," << s.Top << "-" << s.Right << "," << s.Bottom;
    }
    if (!Sw.MendedBehaviour && std::any_of(cells.begin(), cells.end(), [&](auto C) { return M.At(C.first, C.second).Area >= 0; }))
      return Note(line.str() + ": over an area (off)");
    clear();
    ProcessPendingEvents();
    ClearCells(cells);
    Note(line.str());
  }

  // ---- Disjunct row marks

  // The texts a copy of marked rows takes: each marked shown data row's cells in every shown
  // column, as the clipboard then reads back. The copy runs over every shown row (the header
  // too, as the grid saves its fixed cells) and takes the marked ones: where those are several
  // rows, each row it takes ends in CR LF, one marked row alone too.
  std::vector<std::vector<String>> MarkedRowsAsPasted() {
    std::vector<std::vector<String>> block;
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d)
      if (M.Rows[M.RealRow(d)].Marked) block.push_back(OwnTexts(TGridRect{0, d, M.ShownCols() - 1, d}).front());
    const bool rowsEnd = block.size() == 1 && ShownRows() > 1;
    return PastedFields(ClipboardText(block) + (rowsEnd ? u"\r\n" : u""));
  }

  // Rows marked by Ctrl+clicks, or all shown data rows by Ctrl+A (filters and hidden rows may be
  // on); a few steps that hide, show, sort and move rows while marked; then an operation on the
  // marked rows (remove, clear, cut, hide or copy them). A mark belongs to its row wherever it
  // goes. Afterwards the marks are cleared and the marking is off again.
  void RowMarks() {
    if (NoRows()) return Note("row marks: no rows shown");
    Grid->MouseActions()->SetRowSelectPersistent(true);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->ClearRowSelect();
    Marking = true;
    TScopeGuard off([this] {
      Grid->ClearRowSelect();
      Grid->MouseActions()->SetDisjunctRowSelect(false);
      Grid->MouseActions()->SetRowSelectPersistent(false);
      Marking = false;
      for (TRowM& r : M.Rows) r.Marked = false;
    });
    if (P.Pick(2) == 0) {
      Key('A', TShiftState{ssCtrl});
      // Ctrl+A passes a click on the last cell to the grid, which then starts editing it (not
      // settled yet: the editor is closed).
      if (Editing()) Note("row marks: Ctrl+A opened an editor"), CloseEditor();
      for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) M.Rows[M.RealRow(d)].Marked = true;
      Note("row marks: Ctrl+A");
    } else {
      // Rows marked one by one as the application marks them (a Ctrl+click marks the row
      // selected before it, not the clicked one: left to be mended).
      for (int n = 1 + P.Pick(3); n > 0; --n) {
        const int d = PickRow();
        TRowM& row = M.Rows[M.RealRow(d)];
        if (row.Marked) Grid->UnSelectRows(d, 1);
        else Grid->SelectRows(d, 1);
        ProcessPendingEvents();
        row.Marked = !row.Marked;
        Note(std::string("row marks: row ") + std::to_string(d) + (row.Marked ? " marked" : " unmarked"));
      }
    }
    if (!(Failure = Check()).empty()) return;
    static const TStep inner[] = {{"hide row", &TRun::HideRow},   {"filter", &TRun::Filter},
                                  {"sort", &TRun::Sort},          {"unsort", &TRun::UnSort},
                                  {"move row", &TRun::MoveRow},   {"swap rows", &TRun::SwapRows},
                                  {"insert row", &TRun::InsertRow}, {"remove row", &TRun::RemoveRow}};
    for (int n = P.Pick(4); n > 0 && Failure.empty(); --n) {
      RunStep(inner[P.Pick(static_cast<int>(std::size(inner)))]);
      if (Failure.empty()) Failure = Check();
    }
    if (!Failure.empty()) return;
    // Without the marks going with their rows the model takes the grid's marks of the shown rows.
    if (!Sw.MendedBehaviour)
      for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) M.Rows[M.RealRow(d)].Marked = Grid->RowSelect(M.RealRow(d));
    std::vector<int> marked;  // display rows
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d)
      if (M.Rows[M.RealRow(d)].Marked) marked.push_back(d);
    const bool all = static_cast<int>(marked.size()) == M.LastDataRow() - M.FirstDataRow() + 1;
    if (!Sw.MendedBehaviour && M.AnyHiddenRow()) return Note("an operation on marked rows while rows are hidden (off)");
    const bool areas = std::any_of(marked.begin(), marked.end(), [&](int d) {
      return std::any_of(M.Rows[M.RealRow(d)].Cells.begin(), M.Rows[M.RealRow(d)].Cells.end(), [](const TCellM& C) { return C.Area >= 0; });
    });
    switch (P.Pick(5)) {
      case 0:
        if (all) return Note("remove marked rows: every row marked");
        Grid->RemoveSelectedRows();
        ProcessPendingEvents();
        for (auto d = marked.rbegin(); d != marked.rend(); ++d) M.RemoveRowAt(M.RealRow(*d));
        for (TRowM& r : M.Rows) r.Marked = false;
        DropHistoryIfGone();
        return Note("remove marked rows");
      case 1: {
        if (areas && !Sw.MendedBehaviour) return Note("clear marked rows over an area (off)");
        Grid->ClearSelection();
        ProcessPendingEvents();
        std::set<std::pair<int, int>> cells;
        for (int d : marked) cells.merge(CellsOf(d, d, 0, M.Cols() - 1));
        ClearCells(cells);
        return Note("clear marked rows");
      }
      case 2:
      case 3: {
        const bool cut = P.Pick(2) != 0;
        if (areas && cut && !Sw.MendedBehaviour) return Note("cut of marked rows over an area (off)");
        const std::vector<std::vector<String>> expected = MarkedRowsAsPasted();
        Clipboard()->Clear();
        Key(cut ? 'X' : 'C', TShiftState{ssCtrl});
        const String text = Clipboard()->AsText();
        Note(std::string(cut ? "cut" : "copy") + " of the marked rows");
        if (Sw.MendedBehaviour && PastedFields(text) != expected && !(expected.empty() && text.empty()))
          return Fail(std::string(cut ? "cut" : "copy") + " of the marked rows put \"" + Utf8(text) +
                      "\" on the clipboard");
        if (!cut) return;
        std::set<std::pair<int, int>> cells;
        for (int d : marked) cells.merge(CellsOf(d, d, 0, M.Cols() - 1));
        return ClearCells(cells);
      }
      default: {
        if (all) return Note("hide marked rows: every row marked");
        Grid->HideSelectedRows();
        ProcessPendingEvents();
        std::vector<int> rows;
        for (int d : marked) rows.push_back(M.RealRow(d));
        for (int r : rows) M.Rows[r].Hidden = true, M.Rows[r].Level = 0;
        return Note("hide marked rows");
      }
    }
  }

  // ---- Find and replace, calculations

  static String Upper(String T) {
    for (Char& c : T)
      if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - 32);
    return T;
  }
  // Every occurrence of What in S replaced by By, letter case ignored.
  static String ReplacedNoCase(const String& S, const String& What, const String& By) {
    const String hay = Upper(S), needle = Upper(What);
    String out;
    size_t i = 0;
    for (size_t p; (p = hay.find(needle, i)) != String::npos; i = p + needle.size()) out += S.substr(i, p - i) + By;
    return out + S.substr(i);
  }

  // Replace walks the shown data cells column by column and replaces, letter case ignored, in
  // every cell whose value holds the text (an area once, through its base), the value as it is
  // without a highlight's tags; it answers the number of cells it changed. No replace is a step
  // of the history.
  void ReplaceStep() {
    static const String finds[] = {u"a", u"b", u"1", u"hi", u"x"};
    static const String bys[] = {u"Q", u"", u"zz", u"-"};
    const String what = finds[P.Pick(5)], by = bys[P.Pick(4)];
    if (Highlighted && !Sw.MendedBehaviour) return Note("replace while a highlight is on (off)");
    const int n = Grid->Replace(what, by, DEreDuzeroVaro::TFindParams());
    ProcessPendingEvents();
    Note("replace \"" + Utf8(what) + "\" by \"" + Utf8(by) + "\"");
    int count = 0;
    for (int dc = 0; dc < M.ShownCols() && !NoRows(); ++dc)
      for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) {
        const int c = M.RealCol(dc), r = M.RealRow(d);
        const String value = Untagged(M.Shown(c, r));
        if (Upper(value).find(Upper(what)) == String::npos) continue;
        ++count;
        auto [bc, br] = M.WriteCell(c, r);
        const String replaced = ReplacedNoCase(value, what, by);
        M.At(bc, br).Text = replaced;
      }
    if (n != count)
      Fail("replace: the grid answers " + std::to_string(n) + " cells changed, the model " + std::to_string(count));
  }

  // ColumnSum over the shown data rows: every base cell's value that is a number (an empty
  // text and "-" count 0; a text that is no number is left out), read without a highlight's
  // tags. The shown rest of an area whose base row is hidden may be read by its own text or by
  // the area's.
  void Calculation() {
    if (NoRows()) return Note("column calculation: no rows shown");
    const int dc = PickCol(), c = M.RealCol(dc);
    const double sum = Grid->ColumnSum(c, M.FirstDataRow(), M.LastDataRow());
    Note("column sum of column " + std::to_string(c));
    if (Highlighted && !Sw.MendedBehaviour) return;
    double byArea = 0, byOwn = 0;
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) {
      const int r = M.RealRow(d), id = M.At(c, r).Area;
      if (id >= 0) {
        const TAreaM a = M.Area(id);
        const std::vector<int> shown = M.ShownMembers(a);
        if ((a.W > 1 || shown.size() > 1) && (c != a.Col || r != shown.front())) continue;
      }
      // Empty and "-" count 0, a whole number its value, a text without a digit is no value; how
      // a text that holds digits but is no number reads is left open (the check is skipped).
      bool open = false;
      auto value = [&open](const String& T) {
        double v = 0;
        if (T.empty() || T == u"-") return 0.0;
        if (TryStrToFloat(T, v) && T.front() > u' ' && T.back() > u' ') return v;
        open |= std::any_of(T.begin(), T.end(), [](Char ch) { return ch >= u'0' && ch <= u'9'; });
        return 0.0;
      };
      byArea += value(Untagged(M.Shown(c, r)));
      byOwn += value(Untagged(M.At(c, r).Text));
      if (open) return Note("the column holds a text with digits that is no number");
    }
    auto near = [&](double V) { return std::abs(V - sum) <= 1e-9 * std::max(1.0, std::abs(V)); };
    if (!near(byArea) && !near(byOwn))
      Fail("column sum of column " + std::to_string(c) + ": the grid " + std::to_string(sum) + ", the model " +
           std::to_string(byArea));
  }

  // ---- Presses

  // The display cell (column, row) where a cell of Row's Col area is based: the current cell a
  // press on it makes.
  std::pair<int, int> BaseOf(int DisplCol, int DisplRow) const {
    const int rc = M.RealCol(DisplCol), r = M.RealRow(DisplRow), id = M.At(rc, r).Area;
    if (id < 0) return {DisplCol, DisplRow};
    const TAreaM a = M.Area(id);
    const std::vector<int> shown = M.ShownMembers(a);
    if (a.W == 1 && shown.size() == 1) return {DisplCol, DisplRow};
    int first = a.Col;
    while (first < a.Col + a.W - 1 && M.ColHidden[first]) ++first;
    return {M.DisplCol(first), M.DisplRow(shown.front())};
  }

  // A press on a cell, a covered cell of an area where one shows: a right press (with
  // SelectOnRightClick), a double click that edits the area, or a click on a "cell://" link to it.
  // The current cell is the area's base each time.
  void Press() {
    if (NoRows()) return Note("press: no rows shown");
    const int how = P.Pick(3), k = P.Pick(256), word = 1 + P.Pick(static_cast<int>(Words().size()) - 1);
    std::vector<std::pair<int, int>> covered, plain;
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d)
      for (int c = 0; c < M.ShownCols(); ++c)
        (BaseOf(c, d) == std::make_pair(c, d) ? plain : covered).push_back({c, d});
    const auto [dc, d] = covered.empty() ? plain[k % plain.size()] : covered[k % covered.size()];
    const std::pair<int, int> base = BaseOf(dc, d);
    std::ostringstream line;
    if (how == 0) {
      Grid->MouseActions()->SetSelectOnRightClick(true);
      TScopeGuard off([this] { Grid->MouseActions()->SetSelectOnRightClick(false); });
      const TPoint p = Mid(dc, d);
      SimulateClick(Grid, p.X, p.Y, mbRight);
      ProcessPendingEvents();
      CloseEditor();
      line << "right press on " << dc << "," << d;
    } else if (how == 1) {
      Kind = edNormal;
      Grid->Navigation()->SetAdvanceOnEnter(false);
      const TPoint p = Mid(dc, d);
      SimulateDblClick(Grid, p.X, p.Y);
      ProcessPendingEvents();
      line << "double click on " << dc << "," << d;
      if (!Editing()) {
        CloseEditor();
        return Note(line.str() + ": no editor");
      }
      const int col = Grid->RealCol(), row = Grid->Row();
      const String before = M.Get(col, row);
      String typed = Untagged(before) + Words()[word];
      Key(VK_END);
      SimulateTyping(Grid->InplaceEditor(), Words()[word]);
      Key(VK_RETURN);
      CloseEditor();
      auto [bc, br] = M.WriteCell(col, M.RealRow(row));
      if (const String now = Grid->AllGridCells(bc, br); now != typed && now == CrLf(typed)) typed = now;
      std::vector<TChangeM> changes;
      Write(col, row, typed, changes);
      Pushed(std::move(changes));
      line << " typed \"" << Utf8(Words()[word]) << "\"";
    } else {
      // The link in a cell of its own elsewhere, its text given back afterwards.
      const int lc = plain[k % plain.size()].first, ld = plain[k % plain.size()].second;
      const int lrc = M.RealCol(lc);
      const String old = Grid->Cells(lrc, ld);
      Grid->SetCells(lrc, ld, u"<a href=\"cell://R" + IntToStr(d) + u"C" + IntToStr(dc) + u"\">go</a>");
      TScopeGuard back([&] {
        Grid->SetCells(lrc, ld, old);
        ProcessPendingEvents();
      });
      Grid->ScrollInView(lc, ld);
      ProcessPendingEvents();
      // The link cell may be the base of an area: its text stands in the area's first row.
      const TRect r = Grid->CellRect(lc, ld);
      SimulateClick(Grid, r.Left + 6, r.Top + Grid->RowHeights(ld) / 2);
      ProcessPendingEvents();
      CloseEditor();
      line << "click on a link in " << lc << "," << ld << " to " << dc << "," << d;
    }
    Note(line.str());
    if (Grid->Col() != base.first || Grid->Row() != base.second)
      Fail(line.str() + ": the current cell is " + std::to_string(Grid->Col()) + "," + std::to_string(Grid->Row()) +
           ", the model " + std::to_string(base.first) + "," + std::to_string(base.second));
  }

  // ---- Highlights and marks kept with their cells

  // A highlight ("hi") or an error mark ("e") of a word over a cell.
  struct THiM {
    String Tag, Word;
    bool DoCase = false;
    auto operator<=>(const THiM&) const = default;
  };
  // The highlights and marks each cell carries (real column and row by identity); a cell whose
  // highlighting is left open (put on while columns were hidden by a form that stops at the
  // shown count) is listed in HiOpen. The row, column and grid forms keep to their whole row,
  // column or grid, every column and row (hidden ones and those added later too): HiRows by row
  // identity, HiCols by column identity, HiGrid.
  std::map<std::pair<int, int>, std::set<THiM>> Hi;
  std::set<std::pair<int, int>> HiOpen;
  std::map<int, std::vector<THiM>> HiRows, HiCols;
  std::vector<THiM> HiGrid;
  bool AnyHi() const { return !Hi.empty() || !HiRows.empty() || !HiCols.empty() || !HiGrid.empty(); }

  // Puts a highlight or mark on the cells (real column, real row).
  void HiOn(const THiM& H, const std::set<std::pair<int, int>>& Cells) {
    for (auto [c, r] : Cells) Hi[{M.ColIds[c], M.Rows[r].Id}].insert(H);
  }
  // Takes Tag's highlights off every cell (the grid form of a removal reaches every row and
  // column, hidden ones too).
  void HiOff(const String& Tag) {
    const auto tagged = [&](const THiM& H) { return H.Tag == Tag; };
    for (auto& [key, set] : Hi) std::erase_if(set, tagged);
    std::erase_if(Hi, [](const auto& E) { return E.second.empty(); });
    for (auto* lists : {&HiRows, &HiCols}) {
      for (auto& [id, list] : *lists) std::erase_if(list, tagged);
      std::erase_if(*lists, [](const auto& E) { return E.second.empty(); });
    }
    std::erase_if(HiGrid, tagged);
  }
  // S with each occurrence of Word (letter case ignored unless DoCase) enclosed in Tag.
  static String Tagged(const String& S, const THiM& H) {
    if (H.Word.empty()) return S;
    const String hay = H.DoCase ? S : Upper(S), needle = H.DoCase ? H.Word : Upper(H.Word);
    String out;
    size_t i = 0;
    for (size_t p; (p = hay.find(needle, i)) != String::npos; i = p + needle.size())
      out += S.substr(i, p - i) + u"<" + H.Tag + u">" + S.substr(p, needle.size()) + u"</" + H.Tag + u">";
    return out + S.substr(i);
  }
  // The text painted in every shown cell outside areas: its own text with the highlight or mark
  // it carries (what two different ones on a cell paint together is left open, as is a cell of
  // rows told apart by a guess).
  std::string CheckPainted() {
    // The footer's row is fixed: it shows no data cell's highlight.
    for (int d = 0; d < ShownRows() - (M.Footer ? 1 : 0); ++d) {
      const int r = M.RealRow(d);
      if (TwinGroup.contains(M.Rows[r].Id)) continue;
      for (int dc = 0; dc < M.ShownCols(); ++dc) {
        const int c = M.RealCol(dc);
        if (M.At(c, r).Area >= 0 || ((NodeRowId >= 0 || Contracted) && dc == 0)) continue;
        const auto key = std::make_pair(M.ColIds[c], M.Rows[r].Id);
        if (HiOpen.contains(key)) continue;
        // The column and grid forms keep to the data cells.
        const bool data = d >= M.FixedRows;
        std::vector<THiM> on = data ? HiGrid : std::vector<THiM>();
        if (const auto it = Hi.find(key); it != Hi.end()) on.insert(on.end(), it->second.begin(), it->second.end());
        if (const auto it = HiCols.find(key.first); data && it != HiCols.end())
          on.insert(on.end(), it->second.begin(), it->second.end());
        if (const auto it = HiRows.find(key.second); data && it != HiRows.end())
          on.insert(on.end(), it->second.begin(), it->second.end());
        if (on.size() > 1) continue;
        const String expected = on.empty() ? M.At(c, r).Text : Tagged(M.At(c, r).Text, on.front());
        if (const String painted = Grid->HilightedCells(c, d); painted != expected)
          return "cell " + std::to_string(c) + "," + std::to_string(d) + " (display row) is painted \"" + Utf8(painted) +
                 "\", model \"" + Utf8(expected) + "\"";
      }
    }
    return {};
  }

  // A highlight or an error mark of a word put on a cell, a row, a column or a range, then a
  // change of the structure: it stays with the cells it was put on, read where they are painted.
  void CellHighlight() {
    if (NoRows()) return Note("cell highlight: no rows shown");
    static const String words[] = {u"a", u"b", u"1", u"x"};
    const bool mark = P.Pick(2) != 0;
    const int kind = P.Pick(4);
    const THiM h{mark ? u"e" : u"hi", words[P.Pick(4)], P.Pick(2) != 0};
    std::ostringstream line;
    line << (mark ? "mark" : "highlight") << " \"" << Utf8(h.Word) << "\"" << (h.DoCase ? " (case)" : "");
    std::set<std::pair<int, int>> cells;
    if (kind == 0) {
      const int c = M.RealCol(PickCol()), d = PickRow();
      mark ? Grid->MarkInCell(h.DoCase, c, d, h.Word) : Grid->HilightInCell(h.DoCase, c, d, h.Word);
      cells = CellsOf(d, d, c, c);
      line << " in cell " << c << "," << d;
    } else if (kind == 1) {
      // Which cells of a row with hidden columns the row form covers is left open (the count
      // of shown columns counted over the real ones, or every column).
      const int d = PickRow();
      mark ? Grid->MarkInRow(false, h.DoCase, d, h.Word) : Grid->HilightInRow(false, h.DoCase, d, h.Word);
      // The row form covers every column of the row, those inserted later too.
      HiRows[M.Rows[M.RealRow(d)].Id].push_back(h);
      if (M.AnyHiddenCol())
        for (int c = 0; c < M.Cols(); ++c) HiOpen.insert({M.ColIds[c], M.Rows[M.RealRow(d)].Id});
      line << " in row " << d;
    } else if (kind == 2) {
      const int c = M.RealCol(PickCol());
      mark ? Grid->MarkInCol(false, h.DoCase, c, h.Word) : Grid->HilightInCol(false, h.DoCase, c, h.Word);
      // The column form covers every row of the column, hidden ones and those added later too.
      HiCols[M.ColIds[c]].push_back(h);
      line << " in column " << c;
    } else {
      int c1 = P.Pick(M.Cols()), c2 = P.Pick(M.Cols()), d1 = PickRow(), d2 = PickRow();
      if (c1 > c2) std::swap(c1, c2);
      if (d1 > d2) std::swap(d1, d2);
      Grid->HilightInRange(h.Word, h.Tag, c1, d1, c2, d2, h.DoCase);
      cells = CellsOf(d1, d2, c1, c2);
      line << " in range " << c1 << "," << d1 << "-" << c2 << "," << d2;
    }
    ProcessPendingEvents();
    HiOn(h, cells);
    Note(line.str());
    if (!(Failure = Check()).empty()) return;
    static const TStep inner[] = {{"insert row", &TRun::InsertRow}, {"sort", &TRun::Sort},
                                  {"filter", &TRun::Filter},        {"swap rows", &TRun::SwapRows},
                                  {"hide row", &TRun::HideRow},     {"move column", &TRun::MoveCol},
                                  {"move row", &TRun::MoveRow},     {"remove row", &TRun::RemoveRow}};
    RunStep(inner[P.Pick(static_cast<int>(std::size(inner)))]);
    if (!Failure.empty() || !(Failure = Check()).empty()) return;
    if (P.Pick(2) == 0) return;
    // Taken off over the whole grid (its shown rows, fixed ones too).
    mark ? Grid->UnMarkInGrid(true) : Grid->UnHilightInGrid(true);
    ProcessPendingEvents();
    HiOff(h.Tag);
    Note(std::string(mark ? "marks" : "highlights") + " taken off");
  }

  // ---- Check boxes

  // Check boxes (kept apart from the cell's text) in a column over the shown data rows, set by
  // code, toggled by a click and by Space, under filter levels and rows hidden by hand; then
  // saved (the delimited file writes each box as Y or N), sorted by a header click, or the
  // checked (unchecked) rows removed. A box is read by the row that shows it. The boxes, the
  // levels and the hidden rows of the step are taken off at its end.
  void CheckBoxes() {
    if (NoRows()) return Note("check boxes: no rows shown");
    const int dc = PickCol();
    if ((NodeRowId >= 0 || Contracted) && dc == 0) return Note("check boxes: the node column");
    const int c = M.RealCol(dc);
    // Data check boxes: a box's state is its cell's text, "Y" or "N" (a text that is neither
    // becomes the one of the state given). Cells of areas get none.
    std::map<int, bool> box;  // row id: its box's state
    auto setText = [&](int R, bool State) { M.At(c, R).Text = State ? u"Y" : u"N"; };
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) {
      const bool state = P.Pick(2) != 0;
      const int r = M.RealRow(d);
      if (M.At(c, r).Area >= 0) continue;
      Grid->AddCheckBox(c, d, state, true);
      if (M.At(c, r).Text != u"Y" && M.At(c, r).Text != u"N") setText(r, state);
      box[M.Rows[r].Id] = M.At(c, r).Text == u"Y";
    }
    ProcessPendingEvents();
    Note("check boxes in column " + std::to_string(c));
    int levels = 0;
    std::vector<int> hidden;  // row ids hidden by hand in the step
    // The toggles are registered with the undo history as changes of the cell's check texts,
    // which the model leaves aside: the history starts afresh after the step.
    TScopeGuard after([&] {
      for (; levels > 0; --levels) {
        Grid->RemoveLastFilter();
        std::vector<int> back;
        for (int r = 0; r < M.RowTotal(); ++r)
          if (M.Rows[r].Level == Levels) M.Rows[r].Hidden = false, M.Rows[r].Level = 0, back.push_back(r);
        --Levels;
        RowsShown(back);
      }
      for (int id : hidden)
        if (const int r = M.RowIndexOf(id); r >= 0 && M.Rows[r].Hidden && M.Rows[r].Level == 0) {
          Grid->UnHideRow(r);
          M.Rows[r].Hidden = false;
          RowsShown({r});
        }
      for (int d = 0; d < ShownRows(); ++d)
        if (box.contains(M.Rows[M.RealRow(d)].Id)) Grid->RemoveCheckBox(c, d);
      ProcessPendingEvents();
      Undo->Reset();
      ClearHistory();
      Note("check boxes taken off");
    });
    // Every box as the grid reads it by its real row.
    auto checkBoxes = [&](const std::string& What) {
      for (int r = 0; r < M.RowTotal(); ++r)
        if (const auto it = box.find(M.Rows[r].Id); it != box.end() && Grid->IsChecked(c, r) != it->second)
          return Fail(What + ": the box of real row " + std::to_string(r) + " reads " +
                      (it->second ? "unchecked" : "checked") + ", model " + (it->second ? "checked" : "unchecked"));
    };
    for (int n = 1 + P.Pick(4); n > 0 && Failure.empty(); --n) {
      const int how = P.Pick(5);
      if (NoRows()) break;
      const int d = PickRow(), r = M.RealRow(d);
      const auto it = box.find(M.Rows[r].Id);
      if (how <= 1) {
        // A click on the box (the whole cell counts), and a Space on it afterwards.
        if (it == box.end() || M.At(c, r).Area >= 0) continue;
        ClickCell(dc, d);
        CloseEditor();
        it->second = !it->second;
        if (how == 1) {
          Key(VK_SPACE);
          CloseEditor();
          it->second = !it->second;
        }
        setText(r, it->second);
        Note(std::string("check box of row ") + std::to_string(d) + (how == 1 ? " clicked, then Space" : " clicked"));
      } else if (how == 2) {
        if (it == box.end()) continue;
        const bool state = P.Pick(2) != 0;
        Grid->SetCheckBoxState(c, r, state);
        it->second = state;
        setText(r, state);
        Note("check box of real row " + std::to_string(r) + " set " + (state ? "checked" : "unchecked"));
      } else if (how == 3) {
        const String word = Words()[P.Pick(static_cast<int>(Words().size()))];
        FilterLevel(P.Pick(M.Cols()), word, false);
        ++levels;
      } else {
        if (M.LastDataRow() - M.FirstDataRow() < 1) continue;
        Grid->HideRow(r);
        M.Rows[r].Hidden = true;
        hidden.push_back(M.Rows[r].Id);
        Note("hide row " + std::to_string(r));
      }
      ProcessPendingEvents();
      checkBoxes("check boxes");
    }
    if (!Failure.empty() || NoRows()) return;
    auto stateOf = [&](int D) {
      const auto it = box.find(M.Rows[M.RealRow(D)].Id);
      return it != box.end() && it->second;
    };
    const int op = P.Pick(3);
    if (op == 0) {
      const String file = Folder.FileS("boxes" + std::to_string(++Files) + ".csv");
      Grid->SaveToCSV(file, true);
      DEreDuzeroVaro back(nullptr);
      back.LoadFromCSV(file);
      Note("delimited file of the boxes");
      for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d)
        if (const String got = d < back.RowCount() && dc < back.ColCount() ? back.Cells(dc, d) : String();
            box.contains(M.Rows[M.RealRow(d)].Id) && got != (stateOf(d) ? u"Y" : u"N"))
          return Fail("the delimited file writes \"" + Utf8(got) + "\" for the box of display row " + std::to_string(d) +
                      ", the screen shows it " + (stateOf(d) ? "checked" : "unchecked"));
    } else if (op == 1) {
      // A header click on the box column, its sort style the boxes: unchecked rows first.
      if (ShownRows() <= 2 || M.FixedRows == 0 || SortCol == M.ColIds[c])
        return Note("sort by the boxes: not a first click (left out)");
      Grid->OnGetFormat = [c](TObject*, int ACol, TSortStyle& Style, String&, String&) {
        if (ACol == c) Style = ssCheckBox;
      };
      TScopeGuard noFormat([this] { Grid->OnGetFormat = nullptr; });
      RenewXRef(true);
      SortColPast = -1;
      SortCol = M.ColIds[c];
      SortAscending = true;
      SplitForSort();
      ClickCell(dc, 0);
      CloseEditor();
      TakeEvents();
      Note("sort by the boxes of column " + std::to_string(c));
      bool last = false;
      for (int d = M.FirstDataRow(); d <= M.LastDataRow() - (M.Footer ? 0 : 0); ++d) {
        const bool now = Grid->IsChecked(c, M.RealRow(d));
        if (last && !now)
          return Fail("sort by the boxes: display row " + std::to_string(d) + " shows an unchecked box below a checked one");
        last = now;
      }
      if (!TakeRowOrder("sort by the boxes")) return;
      XRefKnown = false;
      // As after any sort whose order is the grid's: the remembered areas it put together again
      // are forgotten (a later sort does not merge them once more), the open ones taken.
      MergeRemembered(false);
      TakeOpenAreas();
      // Rows of the same texts are told apart by a guess: which of them carry a box (a cell of
      // an area got none) is the grid's, as many as the model has.
      std::vector<int> shown;
      for (int r = 0; r < M.RowTotal(); ++r)
        if (!M.Rows[r].Hidden) shown.push_back(r);
      // (The row's own cell: a covered cell of an area whose base has a box carries none.)
      const auto ownBox = [&](int R) {
        const TCellGraphic* g = Grid->GetCellGraphic(c, M.DisplRow(R));
        return g != nullptr && g->CellType() == ctDataCheckBox;
      };
      for (const auto& group : RowsByTexts(Twins(shown))) {
        const auto& rows = group.second;  // (a structured binding: clang 14 lets no lambda take it)
        const auto boxes = [&](bool InGrid) {
          return std::count_if(rows.begin(), rows.end(),
                               [&](int R) { return InGrid ? ownBox(R) : box.contains(M.Rows[R].Id); });
        };
        if (boxes(true) != boxes(false))
          return Fail("sort by the boxes: rows of the same texts carry " + std::to_string(boxes(true)) +
                      " boxes, model " + std::to_string(boxes(false)));
        for (int r : rows)
          if (ownBox(r)) box[M.Rows[r].Id] = false;
          else box.erase(M.Rows[r].Id);
      }
      // The boxes go with their rows (a box is its cell's text). The merged column merged
      // again after the sort may cover a box: it reads the cell's text as the grid reads it,
      // the area's.
      for (int r = 0; r < M.RowTotal(); ++r)
        if (box.contains(M.Rows[r].Id))
          box[M.Rows[r].Id] = (M.Rows[r].Hidden ? M.At(c, r).Text : M.Shown(c, r)) == u"Y";
    } else {
      const bool checked = P.Pick(2) != 0 || M.Footer;
      int left = 0;
      for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) left += stateOf(d) != checked ? 1 : 0;
      if (left == 0) return Note("remove checked rows: no row left");
      Grid->RemoveCheckedRows(c, checked);
      ProcessPendingEvents();
      for (int d = M.LastDataRow(); d >= M.FirstDataRow(); --d)
        if (stateOf(d) == checked) M.RemoveRowAt(M.RealRow(d));
      Note(std::string("remove the ") + (checked ? "checked" : "unchecked") + " rows");
    }
    if (Failure.empty()) checkBoxes("check boxes");
  }

  // ---- Contracted nodes under a change of their row

  // A node made over shown rows and contracted, then its row cleared, removed, swapped or
  // moved, the rows sorted by a header click or filtered: its child rows are never lost. A
  // clear or a removal of the node's row shows them; after a swap, a move, a sort or a filter
  // whether they are shown or carried with the node is left open: once every node is expanded
  // and the filter's level taken off, every one of them shows, in the order the grid gives.
  void NodeChange() {
    if (NoRows()) return Note("contracted node: no rows shown");
    const int d = PickRow(), span = 2 + P.Pick(3), r = M.RealRow(d);
    const int how = P.Pick(6);
    if (d + span - 1 > M.LastDataRow()) return Note("contracted node: past the last row");
    for (int i = 0; i < span; ++i)
      if (M.Rows[r + i].Hidden) return Note("contracted node: rows hidden inside");
    Grid->AddNode(r, span);
    NodeChanging = true;
    TScopeGuard nodeGoes([this] { NodeChanging = false; });
    Grid->ContractNode(r);
    ProcessPendingEvents();
    std::vector<int> kids;  // row ids
    for (int i = 1; i < span; ++i) M.Rows[r + i].Hidden = true, kids.push_back(M.Rows[r + i].Id);
    const int nodeId = M.Rows[r].Id;
    Note("node at " + std::to_string(r) + " over " + std::to_string(span) + ", contracted");
    if (!(Failure = Check()).empty()) return;
    const bool othersHidden = M.ShownRows() + static_cast<int>(kids.size()) != M.RowTotal();
    const int op = othersHidden ? how % 2 : how;
    // The children shown again, as the model has them.
    auto kidsShown = [&] {
      std::vector<int> back;
      for (int id : kids)
        if (const int k = M.RowIndexOf(id); k >= 0) M.Rows[k].Hidden = false, back.push_back(k);
      RowsShown(back);
    };
    if (op <= 1) {
      if (op == 0) {
        Grid->ClearRows(d, 1);
        ProcessPendingEvents();
        Note("clear rows " + std::to_string(d) + " count 1 (the node's row)");
      } else {
        Grid->RemoveRows(d, 1);
        ProcessPendingEvents();
        Note("remove row " + std::to_string(d) + " (the node's row)");
      }
      kidsShown();
      if (op == 0) ClearCells(CellsOf(d, d, 0, M.Cols() - 1));
      else M.RemoveRowAt(M.RowIndexOf(nodeId)), DropHistoryIfGone();
      if (Grid->NumNodes() > 0) Grid->RemoveAllNodes();
      ProcessPendingEvents();
      return;
    }
    bool level = false;
    if (op == 2) {
      const int other = PickRow();
      Grid->SwapRows(d, other);
      Note("swap rows " + std::to_string(d) + " " + std::to_string(other) + " (the node's row)");
    } else if (op == 3) {
      const int to = PickRow();
      Grid->MoveRow(d, to);
      Note("move row " + std::to_string(d) + " to " + std::to_string(to) + " (the node's row)");
    } else if (op == 4) {
      int sc = PickCol();
      if (sc == 0 && M.ShownCols() > 1) sc = 1;
      // Without a first click the node is taken off below all the same.
      if (M.ColIds[M.RealCol(sc)] == SortCol || ShownRows() <= 2) {
        Note("contracted node: no first sort click");
      } else {
        RenewXRef(true);
        SortColPast = -1;
        SortCol = M.ColIds[M.RealCol(sc)];
        SortAscending = true;
        SplitForSort();
        ClickCell(sc, 0);
        CloseEditor();
        TakeEvents();
        XRefKnown = false;
        Note("sort by column " + std::to_string(M.RealCol(sc)) + " (a node contracted)");
      }
    } else {
      const String word = Words()[P.Pick(static_cast<int>(Words().size()))];
      FilteredNodeId = nodeId;
      FilterLevel(P.Pick(M.Cols()), word, false);
      FilteredNodeId = -1;
      level = true;
      if (!(Failure = Check()).empty()) return;
      Grid->RemoveLastFilter();
      std::vector<int> back;
      for (int k = 0; k < M.RowTotal(); ++k)
        if (M.Rows[k].Level == Levels) M.Rows[k].Hidden = false, M.Rows[k].Level = 0, back.push_back(k);
      --Levels;
      RowsShown(back);
      Note("filter taken off");
    }
    ProcessPendingEvents();
    Grid->ExpandAll();
    ProcessPendingEvents();
    Note("expand all");
    if (Grid->NumHiddenRows() > 0)
      return Fail("contracted node: " + std::to_string(Grid->NumHiddenRows()) +
                  " rows stay hidden after every node is expanded");
    Grid->RemoveAllNodes();
    ProcessPendingEvents();
    kidsShown();
    if (level || op >= 2) TakeRowOrder("contracted node");
  }

  // ---- Column marks

  // Columns marked (DisjunctColSelect), then copied or cut by the keys: the copy takes the
  // marked columns' own texts over the save range's rows (a footer's row may follow), the cut
  // empties those columns whole, and no other, hidden columns beside them or not.
  void ColumnMarks() {
    if (NoRows()) return Note("column marks: no rows shown");
    const bool nodes = NodeRowId >= 0 || Contracted;
    Grid->MouseActions()->SetDisjunctColSelect(true);
    Grid->ClearColSelect();
    TScopeGuard off([this] {
      Grid->ClearColSelect();
      Grid->MouseActions()->SetDisjunctColSelect(false);
    });
    std::set<int> marked;  // display columns
    for (int n = 1 + P.Pick(2); n > 0; --n)
      if (const int dc = PickCol(); !(nodes && dc == 0)) Grid->SelectCols(dc, 1), marked.insert(dc);
    ProcessPendingEvents();
    const bool cut = P.Pick(2) != 0;
    if (marked.empty()) return Note("column marks: only the node column picked");
    std::string line = "column marks:";
    for (int dc : marked) line += " " + std::to_string(dc);
    std::vector<std::vector<String>> expected;
    for (int d = 0; d <= M.LastDataRow(); ++d) {
      expected.emplace_back();
      for (int dc : marked) expected.back().push_back(OwnTexts(TGridRect{dc, d, dc, d}).front().front());
    }
    Clipboard()->Clear();
    Key(cut ? 'X' : 'C', TShiftState{ssCtrl});
    Note(line + (cut ? ", cut" : ", copied"));
    const std::vector<std::vector<String>> got = PastedFields(Clipboard()->AsText());
    expected = PastedFields(ClipboardText(expected));
    if (got.size() < expected.size() || !std::equal(expected.begin(), expected.end(), got.begin()))
      return Fail(std::string(cut ? "cut" : "copy") + " of the marked columns put \"" + Utf8(Clipboard()->AsText()) +
                  "\" on the clipboard");
    if (!cut) return;
    std::set<std::pair<int, int>> cells;
    for (int dc : marked) cells.merge(CellsOf(0, ShownRows() - 1, M.RealCol(dc), M.RealCol(dc)));
    ClearCells(cells);
  }

  // ---- The whole-row filter and narrowing

  // A level that keeps the data rows whose text holds Condition in some shown column (letter
  // case ignored; a hidden column is not tested). A row holding it in a shown cell of its own
  // stays; one holding it in no shown column, neither in its own text nor in an area's, goes;
  // one holding it in a shown column only in an area's text or only in a covered cell's own
  // text is left open (the model takes the grid's answer).
  void RowLevel(const String& Condition) {
    ++Levels;
    const String up = Upper(Condition);
    std::vector<int> failing, open;
    for (int d = M.FirstDataRow(); d <= M.LastDataRow(); ++d) {
      const int r = M.RealRow(d);
      bool sure = false, any = false;
      for (int c = 0; c < M.Cols(); ++c) {
        const bool own = Upper(M.At(c, r).Text).find(up) != String::npos;
        const bool shown = Upper(M.Shown(c, r)).find(up) != String::npos;
        if (M.ColHidden[c]) continue;
        sure |= own && shown;
        any |= own || shown;
      }
      if (!any) failing.push_back(r);
      else if (!sure) open.push_back(r);
    }
    if (static_cast<int>(failing.size()) == ShownRows()) failing.clear();
    for (int r : failing) M.Rows[r].Hidden = true, M.Rows[r].Level = Levels;
    for (int r : open)
      if (Grid->IsHiddenRow(r)) M.Rows[r].Hidden = true, M.Rows[r].Level = Levels;
  }

  // The whole-row filter (fcRow) or narrowing over whole rows (NarrowDown with column -1, a
  // word typed one character after the other) while columns may be hidden.
  void RowFilter() {
    static const String words[] = {u"a", u"b", u"1", u"x", u"ab", u"7."};
    const String word = words[P.Pick(6)];
    const bool narrow = P.Pick(2) != 0;
    if (narrow) {
      Grid->NarrowDown(String(), -1);
      ClearFilters();
      for (size_t n = 1; n <= word.size(); ++n) {
        Grid->NarrowDown(word.substr(0, n), -1);
        ProcessPendingEvents();
        RowLevel(word.substr(0, n));
      }
      return Note("narrow down to \"" + Utf8(word) + "\" over whole rows");
    }
    Grid->Filter()->Clear();
    TFilterData* f = Grid->Filter()->Add();
    f->SetColumn(0);
    f->SetData(fcRow);
    f->SetCaseSensitive(false);
    f->SetCondition(word);
    if (!Grid->FilterActive()) Grid->SetFilterActive(true);
    else Grid->ApplyFilter();
    ProcessPendingEvents();
    RowLevel(word);
    Note("whole-row filter \"" + Utf8(word) + "\"");
  }

  // ---- Select all

  // Ctrl+A selects every normal cell and leaves no editor open; then a copy takes the whole
  // table, Delete changes nothing, or a typed word edits the current cell.
  void SelectAll() {
    if (NoRows()) return Note("select all: no rows shown");
    const int then = P.Pick(3), word = 1 + P.Pick(static_cast<int>(Words().size()) - 1);
    Key('A', TShiftState{ssCtrl});
    Note("select all");
    if (Editing()) return Fail("select all left an editor open");
    const TGridRect s = Grid->Selection();
    const int left = (NodeRowId >= 0 || Contracted) ? s.Left : 0;
    if (s.Left != left || s.Top != M.FirstDataRow() || s.Right != M.ShownCols() - 1 || s.Bottom != M.LastDataRow())
      return Fail("select all selected " + std::to_string(s.Left) + "," + std::to_string(s.Top) + "-" +
                  std::to_string(s.Right) + "," + std::to_string(s.Bottom));
    if (then == 0) {
      // A selection widened over an area that reaches the header or the footer row is left open.
      for (int c = 0; c < M.ShownCols(); ++c)
        for (int d : {M.FirstDataRow(), M.LastDataRow()})
          if (M.At(M.RealCol(c), M.RealRow(d)).Area >= 0) return Note("copy of all over areas at its edge (left open)");
      Clipboard()->Clear();
      Key('C', TShiftState{ssCtrl});
      Note("copy of all");
      const String text = Clipboard()->AsText();
      if (PastedFields(text) != PastedFields(ClipboardText(OwnTexts(s))))
        return Fail("copy of all put \"" + Utf8(text) + "\" on the clipboard");
    } else if (then == 1) {
      Key(VK_DELETE);
      Note("Delete");
      if (Editing()) return Fail("Delete after select all opened an editor");
    } else {
      const int col = Grid->RealCol(), row = Grid->Row();
      if (M.At(col, M.RealRow(row)).Area >= 0 || NodeColumn(Grid->Col())) return Note("typing after select all: on an area (left out)");
      SimulateChar(Grid, Words()[word][0]);
      ProcessPendingEvents();
      if (Words()[word].size() > 1 && Editing()) SimulateTyping(Grid->InplaceEditor(), Words()[word].substr(1));
      Key(VK_RETURN);
      CloseEditor();
      Note("typed \"" + Utf8(Words()[word]) + "\" into " + std::to_string(col) + "," + std::to_string(row));
      if (M.At(col, M.RealRow(row)).Text != Words()[word]) {
        std::vector<TChangeM> changes;
        Write(col, row, Words()[word], changes);
        Pushed(std::move(changes));
      }
    }
  }

  // ---- Files

  enum { fCsv, fText, fCells, fXml, fXlsx, fCount };
  static constexpr const char* FormatNames[] = {"csv", "grd", "cells", "xml", "xlsx"};

  bool FormatOn(int F) const {
    const bool on[] = {Sw.CsvFiles, Sw.TextGridFiles, Sw.CellStreamFiles, Sw.XmlFiles, Sw.WorkbookFiles};
    return Sw.Files && on[F];
  }

  void Save(int F, const String& File) {
    switch (F) {
      case fCsv: Grid->SaveToCSV(File, true); break;
      case fText: Grid->SaveToFile(File, true); break;
      case fCells: Grid->SaveToBinFile(File); break;
      case fXml: Grid->SaveToXML(File, u"list", u"record", nullptr); break;
      default: Grid->SaveToXLS(File); break;
    }
  }
  static void Load(DEreDuzeroVaro& G, int F, const String& File) {
    switch (F) {
      case fCsv: G.LoadFromCSV(File); break;
      case fText: G.LoadFromFile(File); break;
      case fCells: G.LoadFromBinFile(File); break;
      case fXml: G.LoadFromXML(File); break;
      default: G.LoadFromXLS(File); break;
    }
  }

  // What a file of the shown table reads back as: each shown cell's own text (XML leaves out
  // what covered cells hold); a workbook from its first row and column holding a value.
  struct TExpected {
    std::vector<std::vector<String>> Cells;  // [display row][display column]
    std::vector<std::vector<bool>> Skip;
    int Top = 0, Left = 0;
    // The save is refused: XML cannot hold a control character but TAB and the line breaks.
    bool Refused = false;
  };
  TExpected Expected(int F) const {
    TExpected e;
    // A file holds the rows above the footer row; a workbook holds the footer row too.
    for (int d = 0; d < ShownRows() - (M.Footer && F != fXlsx ? 1 : 0); ++d) {
      e.Cells.emplace_back();
      e.Skip.emplace_back();
      for (int c = 0; c < M.ShownCols(); ++c) {
        const int rc = M.RealCol(c), r = M.RealRow(d);
        String t = M.At(rc, r).Text;
        bool skip = false;
        // A save writes what the screen shows: the shown rest of an area whose base row is
        // hidden stands for the area, its first cell with the area's text (every format, XML
        // too); the other cells an area covers save their own texts.
        if (M.At(rc, r).Area >= 0) {
          const TAreaM a = M.Area(M.At(rc, r).Area);
          if (M.Rows[a.Rows.front()].Hidden && rc == a.Col && r == M.ShownMembers(a).front()) t = M.AreaText(a);
        }
        e.Cells.back().push_back(t);
        // XML leaves out what the cells a merged area covers hold; while the area's base row is
        // hidden, the first cell of its shown rest is written (with the area's text, above).
        if (F == fXml && M.At(rc, r).Area >= 0) {
          const TAreaM a = M.Area(M.At(rc, r).Area);
          const std::vector<int> shown = M.ShownMembers(a);
          skip = !(rc == a.Col && r == (shown.empty() ? a.Rows.front() : shown.front()));
        }
        if (F == fXml && !skip &&
            std::any_of(t.begin(), t.end(), [](Char ch) { return ch < 32 && ch != 9 && ch != 10 && ch != 13; }))
          e.Refused = true;
        e.Skip.back().push_back(skip);
      }
    }
    if (F == fXlsx) {
      e.Top = e.Left = INT32_MAX;
      for (size_t d = 0; d < e.Cells.size(); ++d)
        for (size_t c = 0; c < e.Cells[d].size(); ++c)
          if (!e.Cells[d][c].empty())
            e.Top = std::min(e.Top, static_cast<int>(d)), e.Left = std::min(e.Left, static_cast<int>(c));
      if (e.Top == INT32_MAX) e.Top = e.Left = 0;
    }
    return e;
  }
  TExpected LastExpected;
  // The first cell of G that differs from E (G's cells from E's top-left on), or empty.
  static std::string Compare(DEreDuzeroVaro& G, const TExpected& E, const char* Name) {
    for (size_t d = E.Top; d < E.Cells.size(); ++d)
      for (size_t c = E.Left; c < E.Cells[d].size(); ++c) {
        if (E.Skip[d][c]) continue;
        const int bc = static_cast<int>(c) - E.Left, bd = static_cast<int>(d) - E.Top;
        const String got = bd < G.RowCount() && bc < G.ColCount() ? G.GridCells(bc, bd) : String();
        if (got != E.Cells[d][c]) {
          std::ostringstream out;
          out << "file " << Name << ": cell " << c << "," << d << " (display) reads back \"" << Utf8(got)
              << "\", model \"" << Utf8(E.Cells[d][c]) << "\"";
          return out.str();
        }
      }
    return {};
  }

  // Saved, read into a new grid, compared with what the format carries.
  void FileTrip() {
    const int f = P.Pick(fCount);
    if (!FormatOn(f)) return Note(std::string("file ") + FormatNames[f] + " (off)");
    if (f == fXml && (M.AnyHiddenCol() || M.AnyHiddenRow()) && !Sw.XmlWithHiddenCells)
      return Note("file xml: rows or columns hidden (off)");
    if (f == fCells && M.AnyHiddenCol() && !Sw.CellStreamWithHiddenColumns)
      return Note("file cells: hidden columns (off)");
    const String file = Folder.FileS("t" + std::to_string(++Files) + "." + FormatNames[f]);
    DEreDuzeroVaro back(nullptr);
    back.SetFixedCols(0);
    back.SetFixedRows(1);
    const TExpected expected = Expected(f);
    if (expected.Refused) {
      try {
        Save(f, file);
      } catch (const Exception&) {
        return Note(std::string("file ") + FormatNames[f] + ": a text it cannot hold refused");
      }
      return Fail(std::string("file ") + FormatNames[f] + ": a text it cannot hold was saved");
    }
    try {
      Save(f, file);
      Load(back, f, file);
    } catch (Exception& e) {
      // A file of no row (the footer's row is the only one shown) may be refused as empty.
      if (expected.Cells.empty()) return Note(std::string("file ") + FormatNames[f] + ": no row to save");
      Fail(std::string("file ") + FormatNames[f] + ": " + Utf8(e.Message()));
      return;
    }
    Note(std::string("file ") + FormatNames[f]);
    if (const std::string diff = Compare(back, expected, FormatNames[f]); !diff.empty()) return Fail(diff);
    LastFile = file;
    LastFormat = f;
    LastFileNodes = f == fCells && Contracted;
    LastExpected = expected;
  }

  // A file read into the grid that holds cells: the table is the file's; the undo history
  // goes with the cells it named. Rows and columns are shown first so that the grid and the
  // file hold the same table.
  void FileLoad() {
    if (LastFile.empty()) return Note("file read into the grid: no file saved yet");
    const String file = LastFile;
    const int f = LastFormat;
    if (M.Footer) FooterStep();
    if (Highlighted) HighlightStep();
    if (M.AnyHiddenRow() || M.AnyHiddenCol() || Levels > 0) {
      ShowAll();
      Note("every row and column shown");
    }
    Load(*Grid, f, file);
    ProcessPendingEvents();
    Note(std::string("file ") + FormatNames[f] + " read into the grid");
    ClearHistory();
    XRef.clear();
    XRefCount = 0;
    XRefRowsChanged = false;
    SplitAreas.clear();
    OpenAreas.clear();
    XRefKnown = false;
    // The sort settings stay: the column sorted before (by its index) is the sorted one of the
    // new table, so the next click on it turns the direction.
    const int sorted = SortCol != 0 ? M.ColIndexOf(SortCol) : SortColPast;
    SortCol = 0;
    SortColPast = -1;
    // So does the merged column's entry.
    const int listed = MergedColId >= 0 ? MergedCol() : MergedColPast;
    MergedColId = -1;
    MergedColPast = -1;
    // A file of no more rows than the header leaves no data row: the header rows stay fixed.
    if (Grid->FixedRows() != M.FixedRows) return;  // reported by the check
    // Every cell the file holds is in the grid as the file was saved.
    if (const std::string diff = Compare(*Grid, LastExpected, FormatNames[f]); !diff.empty())
      return Fail(diff + " (read into the grid)");
    // The model takes the grid's table (checked above) with fresh rows and columns.
    M.Rows.clear();
    M.ColHidden.assign(Grid->ColCount(), false);
    M.ColIds.clear();
    for (int c = 0; c < Grid->ColCount(); ++c) M.ColIds.push_back(M.NextColId++);
    if (sorted >= 0 && sorted < M.Cols()) SortCol = M.ColIds[sorted];
    else if (sorted >= M.Cols()) SortColPast = sorted;
    if (listed >= 0 && listed < M.Cols()) MergedColId = M.ColIds[listed];
    else if (listed >= M.Cols()) MergedColPast = listed;
    for (int r = 0; r < Grid->RowCount(); ++r) {
      M.Rows.push_back(M.NewRow());
      for (int c = 0; c < M.Cols(); ++c) M.At(c, r).Text = Grid->GridCells(c, r);
    }
    TakeMerges("file read into the grid");
    // The cell stream brings the node row's record back: with a node in the grid a header click
    // sorts inside the node only, which the model follows no further, so the node is taken off.
    if (LastFileNodes) {
      Grid->RemoveAllNodes();
      ProcessPendingEvents();
      Note("the node the file held removed");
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

std::string TGridSequence::StateTable() const {
  std::ostringstream out;
  out << "steps run per state (each step counted in every state it ran in)\n";
  out << "step kind";
  for (int i = 0; i < StateCount; ++i) out << " | " << StateNames[i];
  out << " | all\n";
  for (const auto& [name, counts] : F->Table) {
    out << name;
    for (int64_t n : counts) out << " | " << n;
    out << "\n";
  }
  return out.str();
}

std::string TGridSequence::Run(const std::vector<uint8_t>& Bytes) {
  F->Log.clear();
  F->StepBytes.clear();
  TPicker p{Bytes};
  TRun run(FSwitches, p, *F);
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
  if (std::getenv("GRID_SEQUENCE_DUMP") != nullptr) out << "\n" << run.Dump();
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
