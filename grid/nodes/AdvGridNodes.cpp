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

TCellGraphic* DEreDuzeroVaro::NodeGraphic(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return nullptr;
  TCellGraphic* g = GetCellGraphic(0, ARow);
  return g && g->CellType() == ctNode ? g : nullptr;
}

int DEreDuzeroVaro::RowNodeLevel(int ARow) {
  if (ARow < 0 || ARow >= RowCount() || !HasCellProperties(0, ARow)) return 0;
  return GetCellProperties(0, ARow)->NodeLevel();
}

void DEreDuzeroVaro::AddRowNodeLevel(int ARow, int Delta) {
  if (ARow < 0 || ARow >= RowCount()) return;
  if (Delta < 0 && !HasCellProperties(0, ARow)) return;
  TCellProperties* p = CellProperties(0, ARow);
  p->SetNodeLevel(std::max(0, p->NodeLevel() + Delta));
}

int DEreDuzeroVaro::SpanEnd(int ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  if (!g) return DisplToRealRow(ARow) + 1;
  // A set span counts real rows, those hidden by hand or by a filter among them.
  if (g->CellIndex() > 0) return DisplToRealRow(ARow) + g->CellIndex();
  int n = ARow + 1;
  while (n < RowCount() && !IsNode(n)) ++n;
  return n < RowCount() ? DisplToRealRow(n) : AllRowCount();
}

int DEreDuzeroVaro::ResolvedSpan(int ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  if (!g) return 0;
  if (g->CellIndex() > 0) return g->CellIndex();
  int n = ARow + 1;
  while (n < RowCount() && !IsNode(n)) ++n;
  return n - ARow;
}

// ===========================================================================
// Making and removing nodes

void DEreDuzeroVaro::AddNode(int ARow, int Span) {
  const int r = RealToDisplRow(ARow);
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
  for (int i = 0; i < Span; ++i) AddRowNodeLevel(r + i, 1);
#if RCV_INVARIANTS_ON
  // Each node's span lies inside its parent's: no row of a span is shallower than the node
  // itself. Checked for the nodes of the new span that give their span, while no row is
  // hidden (so displayed rows are real rows).
  if (NumHiddenRows() == 0)
    for (int n = r; n < r + Span; ++n) {
      const TCellGraphic* node = NodeGraphic(n);
      if (node == nullptr || node->CellIndex() <= 0) continue;
      const int level = RowNodeLevel(n), end = std::min(n + node->CellIndex(), RowCount());
      for (int i = n; i < end; ++i) RCV_INVARIANT(RowNodeLevel(i) >= level, "a node's span lies inside its parent's span");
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
  const int r = RealToDisplRow(ARow);
  if (r < 0 || r >= RowCount()) return;
  CreateCellGraphic(0, r)->SetCellType(ctSummary);
}

void DEreDuzeroVaro::RemoveNode(int ARow) {
  ExpandNodeSteps(ARow);
  const int r = DisplRowIndex(ARow);
  TCellGraphic* g = NodeGraphic(r);
  if (!g) return;
  const int span = g->CellIndex();
  for (int i = 0; i < span; ++i) AddRowNodeLevel(r + i, -1);
  RemoveCellGraphicOfType(0, r, ctNode);
  if (FNumNodes >= 1) --FNumNodes;
  // With the last node gone column 0 may hold the current cell again: an area based there,
  // whose covered cell had to stay current, takes it at its base.
  SettleCurrentCell();
}

void DEreDuzeroVaro::RemoveAllNodes() {
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  for (int r = 0; r < RowCount(); ++r) {
    if (!IsNode(r)) continue;
    // Displayed row r is turned into its real row for the expansion.
    ExpandNodeSteps(DisplToRealRow(r));
    TCellGraphic* g = NodeGraphic(r);
    const int span = g ? g->CellIndex() : 0;
    for (int i = 0; i < span; ++i) AddRowNodeLevel(r + i, -1);
    RemoveCellGraphicOfType(0, r, ctNode);
    if (FNumNodes > 0) --FNumNodes;
  }
  Invalidate();
}

void DEreDuzeroVaro::RecountNodes() {
  int n = 0;
  for (int r = FixedRows(); r < RowCount(); ++r)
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
  TCellGraphic* g = NodeGraphic(ARow);
  return g && g->CellBoolean();
}

void DEreDuzeroVaro::SetNodeState(int ARow, bool Value) {
  TCellGraphic* g = NodeGraphic(ARow);
  if (!g || g->CellBoolean() == Value) return;
  if (Value) ContractNode(DisplToRealRow(ARow));
  else ExpandNode(DisplToRealRow(ARow));
}

// Rows are displayed rows, before and after.
std::vector<int> DEreDuzeroVaro::RemoveNodesIn(const std::vector<int>& Rows) {
  if (FNumNodes == 0 || std::none_of(Rows.begin(), Rows.end(), [this](int R) { return NodeGraphic(R) != nullptr; }))
    return Rows;
  // Real rows stay where they are while nodes expand: the rows are found again by them.
  const std::vector<int> real = RealRowsOf(Rows);
  for (int r : real)
    if (NodeGraphic(RealToDisplRow(r))) RemoveNode(r);
  std::vector<int> shown;
  shown.reserve(real.size());
  for (int r : real) shown.push_back(RealToDisplRow(r));
  return shown;
}

// From and To are displayed rows.
bool DEreDuzeroVaro::MoveRowsWithNodes(int From, int To, bool Swap) {
  if (FNumNodes == 0 || From == To || std::min(From, To) < 0 || std::max(From, To) >= RowCount()) return false;
  const int lo = std::min(From, To), hi = std::max(From, To);
  // The contracted nodes, known by their graphics, which go with their rows.
  std::vector<TCellGraphic*> folded;
  for (int r = lo; r <= hi; ++r)
    if (TCellGraphic* g = NodeGraphic(r); g && g->CellBoolean()) folded.push_back(g);
  if (folded.empty()) return false;
  // Each row's block: from its real row to the real row of the displayed row after it.
  auto nextReal = [this](int R) { return R + 1 < RowCount() ? DisplToRealRow(R + 1) : AllRowCount(); };
  const int fromReal = DisplToRealRow(From), fromNext = nextReal(From);
  const int toReal = DisplToRealRow(To), toNext = nextReal(To);
  for (int r = hi; r >= lo; --r)
    if (TCellGraphic* g = NodeGraphic(r); g && g->CellBoolean()) ExpandNodeSteps(DisplToRealRow(r));
  auto shownAt = [this](int Real) { return Real >= AllRowCount() ? RowCount() : RealToDisplRow(Real); };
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
      for (int r = 0; r < RowCount(); ++r)
        if (NodeGraphic(r) == g) {
          ContractNode(DisplToRealRow(r));
          break;
        }
  }
  return true;
}

int DEreDuzeroVaro::GetNodeLevel(int ARow) { return NodeGraphic(ARow) ? RowNodeLevel(ARow) : -1; }

int DEreDuzeroVaro::GetNodeSpan(int ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  return g ? g->CellIndex() : -1;
}

void DEreDuzeroVaro::SetNodeSpan(int ARow, int Span) {
  if (TCellGraphic* g = NodeGraphic(ARow)) g->SetCellIndex(Span);
}

void DEreDuzeroVaro::UpdateNodeSpan(int ARow, int Delta) {
  if (TCellGraphic* g = NodeGraphic(ARow)) g->SetCellIndex(g->CellIndex() + Delta);
}

int DEreDuzeroVaro::GetSubNodeCount(int ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  return g ? g->CellErrFrom() : 0;
}

void DEreDuzeroVaro::UpdateSubNodeCount(int ARow, int Delta) {
  if (TCellGraphic* g = NodeGraphic(ARow)) g->SetCellErrFrom(g->CellErrFrom() + Delta);
}

// ===========================================================================
// Expanding and contracting

void DEreDuzeroVaro::ExpandNodeSteps(int ARow) {
  const int r = RealToDisplRow(ARow);
  TCellGraphic* g = NodeGraphic(r);
  if (!g || !g->CellBoolean()) return;
  g->SetCellBoolean(false);
  int n = r + 1;
  if (g->CellIndex() == 0)
    while (n < RowCount() && !IsNode(n)) ++n;
  const int oldTop = TopRow(), oldRow = Row();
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
    UnHideFoldedRows(RealRowIndex(TDisplRow(r)) + 1, RealRowIndex(TDisplRow(n)) - 1);
    if (rowSelect) {
      SetOptions(Options() + goRowSelect);
      if (oldRow >= TCustomGrid::FixedRows() && oldRow < RowCount()) SetRow(oldRow);
      if (oldTop >= TCustomGrid::FixedRows() && oldTop < RowCount()) SetTopRow(oldTop);
    }
  }
  CalcFooter(-1);
}

void DEreDuzeroVaro::ExpandNode(int ARow) {
  if (FCellNode->ExpandOne()) {
    const int count = RowCount();
    for (int row = FixedRows(); row < count && row < RowCount(); ++row) {
      TCellGraphic* g = NodeGraphic(row);
      if (g && !g->CellBoolean()) ContractNode(DisplToRealRow(row));
    }
  }
  ExpandNodeSteps(ARow);
}

void DEreDuzeroVaro::ContractNode(int ARow) {
  HideInplaceEdit();
  FForceSel = true;
  TScopeGuard force([this] { FForceSel = false; });
  const int r = RealToDisplRow(ARow);
  TCellGraphic* g = NodeGraphic(r);
  if (!g || g->CellBoolean()) return;
  g->SetCellBoolean(true);
  // The first displayed row after the span.
  int e = std::min(RealToDisplRow(SpanEnd(r)), RowCount());
  int i = r + 1, s = i;
  while (i < e) {
    TCellGraphic* sub = NodeGraphic(i);
    if (sub && sub->CellBoolean()) {
      // A contracted sub-node: its rows are hidden already; it is folded into this node's
      // hidden range and marked expanded, so that expanding this node shows every row.
      sub->SetCellBoolean(false);
      const int real1 = DisplToRealRow(i + 1);
      for (int k = 0; k < FControlList->Count(); ++k) {
        TControlItem* item = FControlList->Control(k);
        if (item->X() == 1 && item->Y() == real1 && item->Control()) item->Control()->SetVisible(false);
      }
      HideRealRows(RealRowIndex(TDisplRow(s)), RealRowIndex(TDisplRow(i)), HiddenByNode);
      e -= i - s + 1;
      i = s;
    } else {
      ++i;
    }
  }
  if (s <= i - 1) HideRealRows(RealRowIndex(TDisplRow(s)), RealRowIndex(TDisplRow(i - 1)), HiddenByNode);
  CalcFooter(-1);
}

void DEreDuzeroVaro::ExpandAll() {
  BeginUpdate();
  {
    TScopeGuard end([this] { EndUpdate(); });
    // Every node is expanded on its own (ExpandOne would contract the others again).
    const int count = AllRowCount();
    for (int row = FixedRows(); row < count && row < RowCount(); ++row)
      if (NodeGraphic(row)) {
        ExpandNodeSteps(DisplToRealRow(row));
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
  std::vector<std::pair<int, int>> ranges;
  int r = FixedRows();
  while (r < RowCount()) {
    TCellGraphic* g = NodeGraphic(r);
    if (!g) {
      ++r;
      continue;
    }
    g->SetCellBoolean(true);
    const int top = DisplToRealRow(r), end = SpanEnd(r);
    if (end - top > 1) ranges.emplace_back(top + 1, end - 1);
    r = std::max(r + 1, RealToDisplRow(end));
  }
  // From the bottom up, so that each block moves only the rows behind it.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) HideRealRows(TRealRow(it->first), TRealRow(it->second), HiddenByNode);
  CellControlsUpdate(false);
  CalcFooter(-1);
}

// ===========================================================================
// Tree structure

int DEreDuzeroVaro::GetParentRow(int ARow) {
  if (!HasNodes()) return -1;
  int level = 65535, result = -1;
  if (NodeGraphic(ARow)) {
    level = RowNodeLevel(ARow);
    result = ARow;
  }
  int hidden = 0;
  for (int p = std::min(ARow, RowCount() - 1); p >= FixedRows(); --p) {
    TCellGraphic* g = NodeGraphic(p);
    if (!g || RowNodeLevel(p) >= level) continue;
    const int span = g->CellIndex();
    if (g->CellBoolean()) hidden += span - 1;
    if (p + span - hidden > ARow) return p;
  }
  return result;
}

int DEreDuzeroVaro::GetNodeSpanType(int ARow) {
  if (IsNode(ARow)) return 0;
  if (ARow >= RowCount() - FixedFooters() - 1) return 1;
  if (!HasCellProperties(0, ARow + 1)) return 1;
  return RowNodeLevel(ARow + 1) < RowNodeLevel(ARow) ? 1 : 2;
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
  // The insertion moves the stored hidden rows behind it along.
  InsertRows(DisplRowIndex(ARow), 1);
}

void DEreDuzeroVaro::RemoveNormalRow(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return;
  RemoveRows(ARow, 1);
  FMaxRowCount = std::max(0, FMaxRowCount - 1);
}

void DEreDuzeroVaro::InsertChildRow(int ARow, int InsertAt) {
  const int r = DisplRowIndex(ARow);
  if (ARow < 0 || r >= RowCount()) return;
  int lvl = 1;
  const int p = GetParentRow(r);
  if (p != -1) {
    UpdateNodeSpan(p, 1);
    UpdateSubNodeCount(p, 1);
    ExpandNode(DisplToRealRow(p));
    lvl = RowNodeLevel(p);
  }
  int m = lvl, q = p;
  while (m > 1 && q != -1 && q >= FixedRows()) {
    const int up = GetParentRow(q);
    if (up == -1 || up == q) break;
    q = up;
    if (RowNodeLevel(q) < m) {
      UpdateNodeSpan(q, 1);
      UpdateSubNodeCount(q, 1);
      ExpandNode(DisplToRealRow(q));
      m = RowNodeLevel(q);
    }
  }
  const bool moveContent = NodeGraphic(r) && InsertAt == 0;
  if (moveContent) InsertAt = 1;
  InsertRows(r + InsertAt, 1);
  if (moveContent) {
    // The node keeps its graphic in column 0; its texts and the other columns' objects go down.
    for (int c = 0; c < ColCount(); ++c) {
      const int rc = RealColIndex(c);
      SetGridCells(rc, r + 1, GridCells(rc, r));
      SetGridCells(rc, r, String());
      if (c > 0) {
        SetGridObjects(rc, r + 1, GridObjects(rc, r));
        SetGridObjects(rc, r, nullptr);
      }
    }
  }
  if (p != -1) CellProperties(0, r + InsertAt)->SetNodeLevel(lvl);
}

void DEreDuzeroVaro::RemoveChildRow(int ARow) {
  const int r = DisplRowIndex(ARow);
  if (ARow < 0 || r >= RowCount()) return;
  int p = GetParentRow(r);
  if (p == r) p = -1;  // a top node row has no enclosing node
  if (p != -1) {
    const int lvl = RowNodeLevel(p);
    auto shrink = [this](int Node) {
      if (GetNodeSpan(Node) > 1) {
        UpdateNodeSpan(Node, -1);
        UpdateSubNodeCount(Node, -1);
      }
      ExpandNode(DisplToRealRow(Node));
    };
    shrink(p);
    while (RowNodeLevel(p) > 1) {
      const int up = GetParentRow(p);
      if (up == -1 || up == p || RowNodeLevel(up) >= lvl) break;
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
