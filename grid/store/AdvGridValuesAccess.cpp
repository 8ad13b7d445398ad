// Cell addressing: real and display indexes, hidden rows, sort and column order.
#include "controls/HtmlText.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"

TObject* DEreDuzeroVaro::GetGridObjectByRealRow(int ACol, int RealRow) {
  if (const TGridItem* h = HiddenRowOf(TRealRow(RealRow))) return h->Object(ACol);
  return GridObjects(ACol, RealToDisplRow(RealRow));
}

void DEreDuzeroVaro::SetCellsEx(int ACol, int ARow, const String& Value) {
  if (TGridItem* h = HiddenRowOf(TRealRow(ARow))) {
    SetHiddenCell(*h, TRealCol(ACol), Value, h->Object(ACol));
    FooterColumnWritten(TRealCol(ACol));
    return;
  }
  int row = RealToDisplRow(ARow);
  SetCells(ACol, row, Value);
  int d = RealToDisplCol(ACol);
  if (d != ACol) RepaintCell(d, row);
}

// The first shown cell of an area whose base row is hidden keeps its own text, as a covered
// cell does: the area's text, which it shows, stays in the hidden row.
String DEreDuzeroVaro::RealRowCell(int ACol, int ARow) {
  if (HiddenRowOf(TRealRow(ARow)) != nullptr) return GetCellsEx(ACol, ARow);
  if (ACol < 0 || ARow < 0) return String();
  const int row = RealToDisplRow(ARow);
  return AreaRowAside(ACol, row) >= 0 ? GridCells(ACol, row) : TBaseGrid::RealRowCell(ACol, row);
}

void DEreDuzeroVaro::SetRealRowCell(int ACol, int ARow, const String& Value) {
  if (ACol < 0 || ARow < 0) return;
  if (HiddenRowOf(TRealRow(ARow)) != nullptr) return SetCellsEx(ACol, ARow, Value);
  const int row = RealToDisplRow(ARow);
  if (AreaRowAside(ACol, row) >= 0) {
    SetGridCells(ACol, row, Value);
    return FooterColumnWritten(TRealCol(ACol));
  }
  TBaseGrid::SetRealRowCell(ACol, row, Value);
  if (IsMergedNonBaseCell(ACol, row)) FooterColumnWritten(TRealCol(ACol));
  else if (const int d = RealToDisplCol(ACol); d != ACol) RepaintCell(d, row);
}

String DEreDuzeroVaro::GetGridCellsEx(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return String();
  if (const TGridItem* h = HiddenRowOf(TRealRow(ARow))) return h->Text(ACol);
  return GridCells(ACol, RealToDisplRow(ARow));
}

void DEreDuzeroVaro::SetGridCellsEx(int ACol, int ARow, const String& Value) {
  if (TGridItem* h = HiddenRowOf(TRealRow(ARow))) {
    if (ACol < 0 || ACol >= h->Width()) throw EListError(u"List index out of bounds (" + IntToStr(ACol) + u")");
    SetHiddenCell(*h, TRealCol(ACol), Value, h->Object(ACol));
    return;
  }
  int row = RealToDisplRow(ARow);
  SetGridCells(ACol, row, Value);
  int d = RealToDisplCol(ACol);
  if (d != ACol) RepaintCell(d, row);
}

TObject* DEreDuzeroVaro::AllObjects(int ACol, int ARow) {
  if (const TGridItem* h = HiddenRowOf(TRealRow(ARow))) {
    TObject* o = h->Object(ACol);
    if (auto* props = dynamic_cast<TCellProperties*>(o)) return props->CellObject();
    return o;
  }
  return Objects(ACol, RealToDisplRow(ARow));
}

void DEreDuzeroVaro::SetAllObjects(int ACol, int ARow, TObject* Value) {
  if (TGridItem* h = HiddenRowOf(TRealRow(ARow))) {
    // The user object goes into the cell's record, as in a shown row (a cell without one gets
    // one), so that Objects finds it once the row shows again and the record stays.
    auto* props = dynamic_cast<TCellProperties*>(h->Object(ACol));
    if (props == nullptr) {
      if (ACol < 0) throw EListError(u"List index out of bounds (" + IntToStr(ACol) + u")");
      props = NewRecord(ACol, RealToDisplRow(ARow));
      SetHiddenCell(*h, TRealCol(ACol), h->Text(ACol), props);
    }
    props->SetCellObject(Value);
    return;
  }
  SetObjects(ACol, RealToDisplRow(ARow), Value);
}

int DEreDuzeroVaro::AllColWidths(int ACol) {
  if (IsHiddenColumn(ACol)) return FAllColWidths[ACol];
  return ColWidths(RealToDisplCol(ACol));
}

void DEreDuzeroVaro::SetAllColWidths(int ACol, int Value) {
  if (ACol >= 0 && ACol < static_cast<int>(FAllColWidths.size())) FAllColWidths[ACol] = Value;
  if (!IsHiddenColumn(ACol)) SetColWidths(RealToDisplCol(ACol), Value);
}

int DEreDuzeroVaro::ColumnPosition(int ACol) {
  int n = FColumnOrder->Count();
  if (n == 0) return ACol;
  int p = ACol;
  for (int i = 0; i < n && i < AllColCount(); ++i)
    if (FColumnOrder->Items(i) == ACol) {
      p = i;
      break;
    }
  return FGroupColumn != -1 && ACol >= FGroupColumn ? p - 1 : p;
}

int DEreDuzeroVaro::ColumnAtPosition(int APos) {
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  if (FColumnOrder->Count() == 0) return APos;
  int c = FColumnOrder->Items(APos);
  return FGroupColumn != -1 && c >= FGroupColumn ? c + 1 : c;
}

void DEreDuzeroVaro::ResetColumnOrder() {
  UnHideColumnsAll();
  if (FColumnOrder->Count() == 0) {
    SetColumnOrder();
    return;
  }
  // Each pass moves columns that stand right of their place back to it; MoveColumn moves the
  // order entry along, so the passes end when every entry stands at its own position.
  bool moved = true;
  while (moved) {
    moved = false;
    for (int p = 0; p < ColCount() && p < FColumnOrder->Count(); ++p) {
      int initial = FColumnOrder->Items(p);
      if (initial < p) {
        MoveColumn(p, initial);
        // The column-moved handling moves the entry along; where it did not, move it here.
        if (FColumnOrder->Items(initial) != initial) {
          FColumnOrder->Delete(p);
          FColumnOrder->Insert(initial, initial);
        }
        moved = true;
      }
    }
  }
}

String DEreDuzeroVaro::OriginalCells(int ACol, int ARow) {
  int c = ColumnPosition(ACol);
  return Cells(c == -1 ? ACol : c, ARow);
}

void DEreDuzeroVaro::SetOriginalCells(int ACol, int ARow, const String& Value) {
  int c = ColumnPosition(ACol);
  SetCells(c == -1 ? ACol : c, ARow, Value);
}

// The cross-reference is kept by real row; without hidden rows real and display rows are one.
int DEreDuzeroVaro::SortedRowIndex(int ARow) {
  const int real = DisplToRealRow(ARow);
  return real >= 0 && real < FSortRowXRef->Count() ? FSortRowXRef->Items(real) : real;
}

int DEreDuzeroVaro::UnSortedRowIndex(int ARow) {
  int n = FSortRowXRef->Count();
  if (n < 1) return ARow;
  int i = FSortRowXRef->IndexOf(ARow);
  // A row hidden since stands at no shown row: -1, not the next shown row's index.
  return i < 0 ? n : DisplRowOfReal(i);
}

// A row that has no cross-reference entry (added after the sort) is read as itself.
String DEreDuzeroVaro::UnSortedCells(int ACol, int ARow) {
  int i = FSortRowXRef->IndexOf(ARow);
  return i < 0 ? Cells(ACol, ARow) : AllCells(ACol, i);
}

void DEreDuzeroVaro::SetUnSortedCells(int ACol, int ARow, const String& Value) {
  int i = FSortRowXRef->IndexOf(ARow);
  if (i < 0) SetCells(ACol, ARow, Value);
  else SetAllCells(ACol, i, Value);
}

String DEreDuzeroVaro::StrippedCells(int ACol, int ARow) { return HtmlToPlainText(Cells(ACol, ARow)); }

String DEreDuzeroVaro::GetCurrentCellText() {
  TPoint b = BaseCell(RealCol(), Row());
  return Cells(b.X, b.Y);
}

int DEreDuzeroVaro::ColumnByHeader(const String& AValue) {
  for (int c = 0; c < TotalColCount(); ++c)
    if (GetCellsEx(c, 0) == AValue) return c;
  return -1;
}

void DEreDuzeroVaro::CellTextChanged(int ACol, int ARow) {
  if (!HasAutoRangeScrollBar(ACol, ARow)) return;
  // Measured in the width the text is painted in: beside the bar, so that its last line can be
  // scrolled into view.
  TPoint size;
  GetCellTextSize(ACol, ARow, size, true, true);
  TScrollProp prop;
  prop.PageSize = RowHeights(ARow);
  prop.Range = size.Y;
  SetScrollProp(ACol, ARow, prop);
}
