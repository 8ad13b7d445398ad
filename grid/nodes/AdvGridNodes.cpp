// DEreDuzeroVaro: node and summary rows, expanding and contracting nodes, child rows and expand
// cells.
//
// A contracted node keeps the rows of its span in the hidden-row store; everything here
// converts between real rows (hidden ones counted) and displayed rows where a routine's
// argument and the store's numbering differ.
#include <algorithm>
#include <vector>

#include "grid/AdvGrid.h"
#include "platform/rtl/Invariant.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"

bool DEreDuzeroVaro::IsNode(int ARow) { return GetCellType(0, ARow) == ctNode; }

bool DEreDuzeroVaro::IsSummary(int ARow) { return GetCellType(0, ARow) == ctSummary; }

int DEreDuzeroVaro::GetExpandHeight(int ACol, int ARow, bool Expanded) {
  TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  if (!g) return DefaultRowHeight();
  // An expand cell keeps the contracted height in its index and the expanded one in its angle.
  return Expanded ? g->CellAngle() : g->CellIndex();
}

// ===========================================================================
// Helpers

TCellGraphic* DEreDuzeroVaro::NodeGraphic(TDisplRow ARow) {
  const int r = ARow.Value();  // for the int cell members
  if (r < 0 || r >= RowCount()) return nullptr;
  TCellGraphic* g = GetCellGraphic(0, r);
  return g && g->CellType() == ctNode ? g : nullptr;
}

int DEreDuzeroVaro::RowNodeLevel(TDisplRow ARow) {
  const int r = ARow.Value();  // for the int cell members
  if (r < 0 || r >= RowCount() || !HasCellProperties(0, r)) return 0;
  return GetCellProperties(0, r)->NodeLevel();
}

void DEreDuzeroVaro::AddRowNodeLevel(TDisplRow ARow, int Delta) {
  const int r = ARow.Value();  // for the int cell members
  if (r < 0 || r >= RowCount()) return;
  if (Delta < 0 && !HasCellProperties(0, r)) return;
  TCellProperties* p = CellProperties(0, r);
  p->SetNodeLevel(std::max(0, p->NodeLevel() + Delta));
}

TRealRow DEreDuzeroVaro::SpanEnd(TDisplRow ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  if (!g) return RealRowIndex(ARow) + 1;
  // A set span counts real rows, those hidden by hand or by a filter among them.
  if (g->CellIndex() > 0) return RealRowIndex(ARow) + g->CellIndex();
  const TDisplRow rows(RowCount());
  TDisplRow n = ARow + 1;
  while (n < rows && !IsNode(n.Value())) ++n;
  return n < rows ? RealRowIndex(n) : TRealRow(AllRowCount());
}

int DEreDuzeroVaro::ResolvedSpan(TDisplRow ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  if (!g) return 0;
  if (g->CellIndex() > 0) return g->CellIndex();
  const TDisplRow rows(RowCount());
  TDisplRow n = ARow + 1;
  while (n < rows && !IsNode(n.Value())) ++n;
  return n - ARow;
}

// ===========================================================================
// Making and removing nodes

void DEreDuzeroVaro::AddNode(int ARow, int Span) {
  // ARow: a real row.
  const TDisplRow d = DisplRowIndex(TRealRow(ARow));
  const int r = d.Value();  // for the int cell members and the span's bounds
  if (ARow < 0 || r >= RowCount() || IsHiddenRow(ARow))
    throw VUreReriVorov(u"Invalid node row " + IntToStr(ARow));
  if (Span < 0 || r + Span > RowCount()) throw VUreReriVorov(u"Invalid node span " + IntToStr(Span));
  TCellGraphic* g = CreateCellGraphic(0, r);
  g->SetCellType(ctNode);
  g->SetCellBoolean(false);
  g->SetCellIndex(Span);
  g->SetCellHAlign(haBeforeText);
  g->SetCellVAlign(vaCenter);
  g->SetCellErrFrom(0);
  g->SetCellVar(int32_t(-1));
  for (int i = 0; i < Span; ++i) AddRowNodeLevel(d + i, 1);
#if RCV_INVARIANTS_ON
  // Each node's span lies inside its parent's: no row of a span is shallower than the node
  // itself. Checked for the nodes of the new span that give their span, while no row is
  // hidden (so displayed rows are real rows).
  if (NumHiddenRows() == 0)
    for (TDisplRow n = d; n < d + Span; ++n) {
      const TCellGraphic* node = NodeGraphic(n);
      if (node == nullptr || node->CellIndex() <= 0) continue;
      const int level = RowNodeLevel(n);
      const TDisplRow end = std::min(n + node->CellIndex(), TDisplRow(RowCount()));
      for (TDisplRow i = n; i < end; ++i) RCV_INVARIANT(RowNodeLevel(i) >= level, "a node's span lies inside its parent's span");
    }
#endif
  if (FNumNodes == 0) RepaintCol(0);
  ++FNumNodes;
  // The current cell leaves the node column, onto the base of an area it lands in.
  if (Col() == 0 && ColCount() > 1) {
    SetCol(1);
    MoveToBaseCell();
  }
}

void DEreDuzeroVaro::MarkSummaryRow(int ARow) {
  // ARow: a real row.
  const TDisplRow r = DisplRowIndex(TRealRow(ARow));
  if (r < TDisplRow(0) || r >= TDisplRow(RowCount())) return;
  CreateCellGraphic(0, r.Value())->SetCellType(ctSummary);
}

void DEreDuzeroVaro::RemoveNode(int ARow) {
  // ARow: a real row.
  ExpandNodeSteps(TRealRow(ARow));
  const TDisplRow r = DisplRowIndex(TRealRow(ARow));
  TCellGraphic* g = NodeGraphic(r);
  if (!g) return;
  const int span = g->CellIndex();
  for (int i = 0; i < span; ++i) AddRowNodeLevel(r + i, -1);
  RemoveCellGraphicOfType(0, r.Value(), ctNode);
  if (FNumNodes >= 1) --FNumNodes;
  // With the last node gone column 0 may hold the current cell again: an area based there,
  // whose covered cell had to stay current, takes it at its base.
  SettleCurrentCell();
}

void DEreDuzeroVaro::RemoveAllNodes() {
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  for (TDisplRow r(0); r < TDisplRow(RowCount()); ++r) {
    if (!IsNode(r.Value())) continue;
    // Displayed row r is turned into its real row for the expansion.
    ExpandNodeSteps(RealRowIndex(r));
    TCellGraphic* g = NodeGraphic(r);
    const int span = g ? g->CellIndex() : 0;
    for (int i = 0; i < span; ++i) AddRowNodeLevel(r + i, -1);
    RemoveCellGraphicOfType(0, r.Value(), ctNode);
    if (FNumNodes > 0) --FNumNodes;
  }
  Invalidate();
}

void DEreDuzeroVaro::RecountNodes() {
  int n = 0;
  for (TDisplRow r(FixedRows()); r < TDisplRow(RowCount()); ++r)
    if (NodeGraphic(r)) ++n;
  // The nodes inside a contracted node (or in a row hidden by hand) are nodes too.
  for (const TGridItem& h : HiddenRows()) {
    const auto* p = dynamic_cast<const TCellProperties*>(h.Object(0));
    const auto* g = p != nullptr ? dynamic_cast<const TCellGraphic*>(p->GraphicObject()) : nullptr;
    if (g != nullptr && g->CellType() == ctNode) ++n;
  }
  FNumNodes = n;
  if (n > 0) RepaintCol(0);
}

// ===========================================================================
// Node properties

bool DEreDuzeroVaro::GetNodeState(int ARow) {
  // ARow: a display row.
  TCellGraphic* g = NodeGraphic(TDisplRow(ARow));
  return g && g->CellBoolean();
}

void DEreDuzeroVaro::SetNodeState(int ARow, bool Value) {
  // ARow: a display row.
  TCellGraphic* g = NodeGraphic(TDisplRow(ARow));
  if (!g || g->CellBoolean() == Value) return;
  if (Value) ContractNode(RealRowIndex(TDisplRow(ARow)).Value());
  else ExpandNode(RealRowIndex(TDisplRow(ARow)).Value());
}

// Rows are displayed rows, before and after (ints, as the store's row removal lists them).
std::vector<int> DEreDuzeroVaro::RemoveNodesIn(const std::vector<int>& Rows) {
  if (FNumNodes == 0 ||
      std::none_of(Rows.begin(), Rows.end(), [this](int R) { return NodeGraphic(TDisplRow(R)) != nullptr; }))
    return Rows;
  // Real rows stay where they are while nodes expand: the rows are found again by them.
  const std::vector<int> real = RealRowsOf(Rows);
  for (int r : real)
    if (NodeGraphic(DisplRowIndex(TRealRow(r)))) RemoveNode(r);
  std::vector<int> shown;
  shown.reserve(real.size());
  for (int r : real) shown.push_back(DisplRowIndex(TRealRow(r)).Value());
  return shown;
}

bool DEreDuzeroVaro::MoveRowsWithNodes(TDisplRow From, TDisplRow To, bool Swap) {
  const TDisplRow rows(RowCount());
  if (FNumNodes == 0 || From == To || std::min(From, To) < TDisplRow(0) || std::max(From, To) >= rows) return false;
  const TDisplRow lo = std::min(From, To), hi = std::max(From, To);
  // The contracted nodes, known by their graphics, which go with their rows.
  std::vector<TCellGraphic*> folded;
  for (TDisplRow r = lo; r <= hi; ++r)
    if (TCellGraphic* g = NodeGraphic(r); g && g->CellBoolean()) folded.push_back(g);
  if (folded.empty()) return false;
  // Each row's block: from its real row to the real row of the displayed row after it.
  auto nextReal = [this, rows](TDisplRow R) { return R + 1 < rows ? RealRowIndex(R + 1) : TRealRow(AllRowCount()); };
  const TRealRow fromReal = RealRowIndex(From), fromNext = nextReal(From);
  const TRealRow toReal = RealRowIndex(To), toNext = nextReal(To);
  for (TDisplRow r = hi; r >= lo; --r)
    if (TCellGraphic* g = NodeGraphic(r); g && g->CellBoolean()) ExpandNodeSteps(RealRowIndex(r));
  // The blocks' shown rows and lengths are ints, as SwapRows and MoveRow take them.
  auto shownAt = [this](TRealRow Real) {
    return Real >= TRealRow(AllRowCount()) ? RowCount() : DisplRowIndex(Real).Value();
  };
  const int f = shownAt(fromReal), fn = shownAt(fromNext) - f, t = shownAt(toReal), tn = shownAt(toNext) - t;
  {
    TUpdateScope lock(this);
    if (Swap && fn == 1 && tn == 1) {
      SwapRows(f, t);
    } else if (Swap) {
      // The lower block goes up in the upper one's place, then the upper one down behind the
      // rows between them.
      const int a = std::min(f, t), an = f < t ? fn : tn, b = std::max(f, t), bn = f < t ? tn : fn;
      for (int i = 0; i < bn; ++i) MoveRow(b + i, a + i);
      for (int i = 0; i < an; ++i) MoveRow(a + bn, b + bn - 1);
    } else if (f < t) {
      for (int i = 0; i < fn; ++i) MoveRow(f, t + tn - 1);
    } else {
      for (int i = 0; i < fn; ++i) MoveRow(f + i, t + i);
    }
    for (TCellGraphic* g : folded)
      for (TDisplRow r(0); r < TDisplRow(RowCount()); ++r)
        if (NodeGraphic(r) == g) {
          ContractNode(RealRowIndex(r).Value());
          break;
        }
  }
  return true;
}

// The node properties take display rows.
int DEreDuzeroVaro::GetNodeLevel(int ARow) {
  const TDisplRow r(ARow);
  return NodeGraphic(r) ? RowNodeLevel(r) : -1;
}

int DEreDuzeroVaro::GetNodeSpan(int ARow) {
  TCellGraphic* g = NodeGraphic(TDisplRow(ARow));
  return g ? g->CellIndex() : -1;
}

void DEreDuzeroVaro::SetNodeSpan(int ARow, int Span) {
  if (TCellGraphic* g = NodeGraphic(TDisplRow(ARow))) g->SetCellIndex(Span);
}

void DEreDuzeroVaro::UpdateNodeSpan(int ARow, int Delta) {
  if (TCellGraphic* g = NodeGraphic(TDisplRow(ARow))) g->SetCellIndex(g->CellIndex() + Delta);
}

int DEreDuzeroVaro::GetSubNodeCount(int ARow) {
  TCellGraphic* g = NodeGraphic(TDisplRow(ARow));
  return g ? g->CellErrFrom() : 0;
}

void DEreDuzeroVaro::UpdateSubNodeCount(int ARow, int Delta) {
  if (TCellGraphic* g = NodeGraphic(TDisplRow(ARow))) g->SetCellErrFrom(g->CellErrFrom() + Delta);
}

// ===========================================================================
// Expanding and contracting

void DEreDuzeroVaro::ExpandNodeSteps(TRealRow ARow) {
  const TDisplRow r = DisplRowIndex(ARow);
  TCellGraphic* g = NodeGraphic(r);
  if (!g || !g->CellBoolean()) return;
  g->SetCellBoolean(false);
  TDisplRow n = r + 1;
  if (g->CellIndex() == 0)
    while (n < TDisplRow(RowCount()) && !IsNode(n.Value())) ++n;
  const int oldTop = TopRow(), oldRow = Row();  // put back through SetTopRow and SetRow as they were
  const bool disjunct = FMouseActions->DisjunctRowSelectDirect();
  FMouseActions->SetDisjunctRowSelectDirect(false);
  const bool rowSelect = Options().Contains(goRowSelect);
  if (rowSelect) SetOptions(Options() - goRowSelect);
  const bool locked = FControlList->Count() == 0;
  if (locked) BeginUpdate();
  {
    TScopeGuard restore([&] {
      FMouseActions->SetDisjunctRowSelectDirect(disjunct);
      if (locked) EndUpdate();
    });
    // Displayed row r + 1 is the first row after the folded span, so every row folded away
    // between the node and it comes back, the rows of folded sub-nodes included; rows hidden
    // by hand or by a filter stay hidden.
    UnHideFoldedRows(RealRowIndex(r) + 1, RealRowIndex(n) - 1);
    if (rowSelect) {
      SetOptions(Options() + goRowSelect);
      if (oldRow >= TCustomGrid::FixedRows() && oldRow < RowCount()) SetRow(oldRow);
      if (oldTop >= TCustomGrid::FixedRows() && oldTop < RowCount()) SetTopRow(oldTop);
    }
  }
  CalcFooter(-1);
}

void DEreDuzeroVaro::ExpandNode(int ARow) {
  // ARow: a real row.
  if (FCellNode->ExpandOne()) {
    const TDisplRow count(RowCount());
    for (TDisplRow row(FixedRows()); row < count && row < TDisplRow(RowCount()); ++row) {
      TCellGraphic* g = NodeGraphic(row);
      if (g && !g->CellBoolean()) ContractNode(RealRowIndex(row).Value());
    }
  }
  ExpandNodeSteps(TRealRow(ARow));
}

void DEreDuzeroVaro::ContractNode(int ARow) {
  // ARow: a real row.
  HideInplaceEdit();
  FForceSel = true;
  TScopeGuard force([this] { FForceSel = false; });
  const TDisplRow r = DisplRowIndex(TRealRow(ARow));
  TCellGraphic* g = NodeGraphic(r);
  if (!g || g->CellBoolean()) return;
  g->SetCellBoolean(true);
  // The first displayed row after the span (the end of a span past the last row stands past it).
  const TRealRow spanEnd = SpanEnd(r);
  TDisplRow e = std::min(DisplRowIndex(spanEnd), TDisplRow(RowCount()));
  TDisplRow i = r + 1, s = i;
  while (i < e) {
    TCellGraphic* sub = NodeGraphic(i);
    if (sub && sub->CellBoolean()) {
      // A contracted sub-node: its rows are hidden already; it is folded into this node's
      // hidden range and marked expanded, so that expanding this node shows every row.
      sub->SetCellBoolean(false);
      const TRealRow real1 = RealRowIndex(i + 1);
      for (int k = 0; k < FControlList->Count(); ++k) {
        TControlItem* item = FControlList->Control(k);
        if (item->X() == 1 && TRealRow(item->Y()) == real1 && item->Control()) item->Control()->SetVisible(false);
      }
      HideRealRows(RealRowIndex(s), RealRowIndex(i), HiddenByNode);
      e -= i - s + 1;
      i = s;
    } else {
      ++i;
    }
  }
  if (s <= i - 1) HideRealRows(RealRowIndex(s), RealRowIndex(i - 1), HiddenByNode);
  CalcFooter(-1);
}

void DEreDuzeroVaro::ExpandAll() {
  BeginUpdate();
  {
    TScopeGuard end([this] { EndUpdate(); });
    // Every node is expanded on its own (ExpandOne would contract the others again).
    const TDisplRow count(AllRowCount());  // a bound the rows shown never pass
    for (TDisplRow row(FixedRows()); row < count && row < TDisplRow(RowCount()); ++row)
      if (NodeGraphic(row)) {
        ExpandNodeSteps(RealRowIndex(row));
        NodeGraphic(row)->SetCellBoolean(false);
      }
  }
  CalcFooter(-1);
}

void DEreDuzeroVaro::ContractAll() {
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  ExpandAll();
  // The spans of the top nodes, as real row ranges; nodes inside keep their expanded mark.
  std::vector<std::pair<TRealRow, TRealRow>> ranges;
  TDisplRow r(FixedRows());
  while (r < TDisplRow(RowCount())) {
    TCellGraphic* g = NodeGraphic(r);
    if (!g) {
      ++r;
      continue;
    }
    g->SetCellBoolean(true);
    const TRealRow top = RealRowIndex(r), end = SpanEnd(r);
    if (end - top > 1) ranges.emplace_back(top + 1, end - 1);
    r = std::max(r + 1, DisplRowIndex(end));
  }
  // From the bottom up, so that each block moves only the rows behind it.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) HideRealRows(it->first, it->second, HiddenByNode);
  CellControlsUpdate(false);
  CalcFooter(-1);
}

// ===========================================================================
// Tree structure

int DEreDuzeroVaro::GetParentRow(int ARow) {
  // ARow and the answer: display rows.
  if (!HasNodes()) return -1;
  const TDisplRow row(ARow);
  int level = 65535, result = -1;
  if (NodeGraphic(row)) {
    level = RowNodeLevel(row);
    result = ARow;
  }
  int hidden = 0;
  for (TDisplRow p = std::min(row, TDisplRow(RowCount() - 1)); p >= TDisplRow(FixedRows()); --p) {
    TCellGraphic* g = NodeGraphic(p);
    if (!g || RowNodeLevel(p) >= level) continue;
    const int span = g->CellIndex();
    if (g->CellBoolean()) hidden += span - 1;
    if (p + (span - hidden) > row) return p.Value();
  }
  return result;
}

int DEreDuzeroVaro::GetNodeSpanType(int ARow) {
  // ARow: a display row.
  if (IsNode(ARow)) return 0;
  if (ARow >= RowCount() - FixedFooters() - 1) return 1;
  if (!HasCellProperties(0, ARow + 1)) return 1;
  return RowNodeLevel(TDisplRow(ARow + 1)) < RowNodeLevel(TDisplRow(ARow)) ? 1 : 2;
}

bool DEreDuzeroVaro::IsNodeGlyphHit(int ARow, int X) {
  if (!FMouseActions->PreciseNodeClick()) return true;
  const int L = GetNodeLevel(ARow), I = FCellNode->NodeIndent();
  int a = 4, b = 4;
  switch (FCellNode->NodeType()) {
    case cnFlat: a = 4; b = 4; break;
    case cn3D: a = 6; b = 0; break;
    case cnGlyph: {
      TBitmap* glyph = FCellNode->ExpandGlyph();
      const bool empty = !glyph || glyph->Empty();
      a = empty ? 0 : glyph->Width() / 2;
      b = empty ? 0 : 2;
      break;
    }
    case cnLeaf: a = 8; b = 2; break;
    case cnXP: a = 4; b = 4; break;
  }
  // A mirrored grid's point is measured from its right edge.
  X = MirrorX(X);
  return (L - 1) * I + b < X && X < L * I + a;
}

// ===========================================================================
// Rows inside nodes

void DEreDuzeroVaro::InsertNormalRow(int ARow) {
  // ARow: a real row. The insertion moves the stored hidden rows behind it along.
  InsertRows(DisplRowIndex(TRealRow(ARow)).Value(), 1);
}

void DEreDuzeroVaro::RemoveNormalRow(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return;
  RemoveRows(ARow, 1);
  FMaxRowCount = std::max(0, FMaxRowCount - 1);
}

void DEreDuzeroVaro::InsertChildRow(int ARow, int InsertAt) {
  // ARow: a real row. The rows below are display rows as ints, as the node properties, the
  // parent rows and the base grid's cell members take them.
  const TDisplRow row = DisplRowIndex(TRealRow(ARow));
  const int r = row.Value();
  if (ARow < 0 || r >= RowCount()) return;
  int lvl = 1;
  const int p = GetParentRow(r);
  if (p != -1) {
    UpdateNodeSpan(p, 1);
    UpdateSubNodeCount(p, 1);
    ExpandNode(RealRowIndex(TDisplRow(p)).Value());
    lvl = RowNodeLevel(TDisplRow(p));
  }
  int m = lvl, q = p;
  while (m > 1 && q != -1 && q >= FixedRows()) {
    const int up = GetParentRow(q);
    if (up == -1 || up == q) break;
    q = up;
    if (RowNodeLevel(TDisplRow(q)) < m) {
      UpdateNodeSpan(q, 1);
      UpdateSubNodeCount(q, 1);
      ExpandNode(RealRowIndex(TDisplRow(q)).Value());
      m = RowNodeLevel(TDisplRow(q));
    }
  }
  const bool moveContent = NodeGraphic(row) && InsertAt == 0;
  if (moveContent) InsertAt = 1;
  InsertRows(r + InsertAt, 1);
  if (moveContent) {
    // The node keeps its graphic in column 0; its texts and the other columns' objects go down.
    for (TDisplCol c(0); c < TDisplCol(ColCount()); ++c) {
      const int rc = RealColIndex(c).Value();  // for the base grid's int cell members
      SetGridCells(rc, r + 1, GridCells(rc, r));
      SetGridCells(rc, r, String());
      if (c > TDisplCol(0)) {
        SetGridObjects(rc, r + 1, GridObjects(rc, r));
        SetGridObjects(rc, r, nullptr);
      }
    }
  }
  if (p != -1) CellProperties(0, r + InsertAt)->SetNodeLevel(lvl);
}

void DEreDuzeroVaro::RemoveChildRow(int ARow) {
  // ARow: a real row. The rows below are display rows as ints, as the node properties and the
  // parent rows take them.
  const int r = DisplRowIndex(TRealRow(ARow)).Value();
  if (ARow < 0 || r >= RowCount()) return;
  int p = GetParentRow(r);
  if (p == r) p = -1;  // a top node row has no enclosing node
  if (p != -1) {
    const int lvl = RowNodeLevel(TDisplRow(p));
    auto shrink = [this](int Node) {
      if (GetNodeSpan(Node) > 1) {
        UpdateNodeSpan(Node, -1);
        UpdateSubNodeCount(Node, -1);
      }
      ExpandNode(RealRowIndex(TDisplRow(Node)).Value());
    };
    shrink(p);
    while (RowNodeLevel(TDisplRow(p)) > 1) {
      const int up = GetParentRow(p);
      if (up == -1 || up == p || RowNodeLevel(TDisplRow(up)) >= lvl) break;
      p = up;
      shrink(p);
    }
  }
  // The row removal moves the embedded controls and hidden rows behind the row along.
  RemoveRowRange(r, 1);
  FMaxRowCount = std::max(0, FMaxRowCount - 1);
}

// ===========================================================================
// Expand cells

void DEreDuzeroVaro::AddExpand(int ACol, int ARow, int ExpandedHeight) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctExpand);
  g->SetCellAngle(ExpandedHeight);
  g->SetCellIndex(RowHeights(ARow));
  g->SetCellVar(false);
}

bool DEreDuzeroVaro::ToggleExpand(int ACol, int ARow) {
  TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  if (!g) return false;
  const bool* state = std::get_if<bool>(&g->CellVar());
  const bool value = !(state && *state);
  g->SetCellVar(value);
  return value;
}

bool DEreDuzeroVaro::GetExpandState(int ACol, int ARow) {
  TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  if (!g) return false;
  const bool* state = std::get_if<bool>(&g->CellVar());
  return state && *state;
}
