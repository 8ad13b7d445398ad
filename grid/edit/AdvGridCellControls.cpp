// The live scroll bar of cell scroll bars, and the date picker editors' change and close-up
// events.
//
// A cell made with AddScrollBar paints a picture of a scroll bar at its right edge and shows
// its text moved up by its scroll position. The grid keeps one real scroll bar control for all
// such cells: it goes over the cell the mouse comes to, and the user's steps on it move that
// cell's scroll position (OnScrollCell tells the application).
#include <algorithm>

#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridEditors.h"
#include "grid/edit/AdvGridEditorsState_p.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/MonthCal.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/WinUser.h"

namespace {
// The live bar's width, and the steps of its arrows and page areas in scroll positions.
constexpr int CellBarWidth = 17;
constexpr int LineStep = 10;
constexpr int PageStep = 100;

// The last position of a bar: with a page in view, the one that shows the last page (as the
// window system's bars stop), else its Max.
int LastPosition(const TScrollBar* Bar) {
  return std::max(Bar->Min(), Bar->Max() - std::max(0, Bar->PageSize() - 1));
}
}  // namespace

void DEreDuzeroVaro::CreateCellScrollBar() {
  if (FScrollBar != nullptr || ComponentState().Contains(csDesigning)) return;
  FScrollBar = new TScrollBar(this);
  FScrollBar->SetVisible(false);
  FScrollBar->SetTabStop(false);
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetWidth(CellBarWidth);
  FScrollBar->SetParent(this);
  FScrollBar->OnScroll = [this](TObject*, TScrollCode Code, int& Pos) { CellScrollBarScroll(Code, Pos); };
}

void DEreDuzeroVaro::CellScrollBarHover(TDisplCol ACol, TDisplRow ARow) {
  if (FScrollBar == nullptr || ComponentState().Contains(csDesigning)) return;
  const TRealCol rc = RealColIndex(ACol);
  const int c = rc.Value(), r = ARow.Value();  // for the cell objects' int members
  const TScrollProp prop = HasScrollBar(c, r) ? GetScrollProp(c, r) : TScrollProp{-1, -1};
  // A cell without a bar, or one whose text fits its page, shows none.
  if (prop.PageSize >= prop.Range) {
    if (FScrollBar->Visible()) FScrollBar->Hide();
    return;
  }
  const bool sameCell = FScrollCol == rc && FScrollRow == ARow;
  FScrollCol = rc;
  FScrollRow = ARow;
  const int pos = GetScrollPosition(c, r);
  const TRect cell = CellRect(ACol.Value(), r);
  const int l = GridLineWidth();
  const TRect at(cell.Right - CellBarWidth - l, cell.Top + l, cell.Right - l, cell.Bottom - l);
  if (sameCell && FScrollBar->Visible() && FScrollBar->BoundsRect() == at) {
    // Already there: it takes a position the application may have set meanwhile.
    FScrollBar->SetPosition(std::clamp(pos, FScrollBar->Min(), FScrollBar->Max()));
    return;
  }
  FScrollBar->SetPageSize(prop.PageSize);
  FScrollBar->SetParams(std::clamp(pos, 0, prop.Range), 0, prop.Range);
  FScrollBar->SetBounds(at.Left, at.Top, at.Width(), at.Height());
  FScrollBar->Show();
}

void DEreDuzeroVaro::PlaceCellScrollBar() {
  if (FScrollBar == nullptr || !FScrollBar->Visible()) return;
  // The bar stays with its own cell, so that it never scrolls the text of another one.
  // The shown place of the bar's cell, met with the base grid's int geometry.
  const int c = DisplColIndex(FScrollCol).Value(), r = FScrollRow.Value();
  const bool inView = r >= TopRow() && r < TopRow() + VisibleRowCount() && c >= LeftCol() &&
                      c < LeftCol() + VisibleColCount() && r < RowCount() && HasScrollBar(FScrollCol.Value(), r);
  if (!inView) {
    FScrollBar->SetHeight(0);
    return;
  }
  const TRect cell = CellRect(c, r);
  const int l = GridLineWidth();
  FScrollBar->SetBounds(cell.Right - FScrollBar->Width() - l, cell.Top + l, FScrollBar->Width(),
                        std::max(0, cell.Height() - 2 * l));
}

void DEreDuzeroVaro::CellScrollBarScroll(TScrollCode Code, int& Pos) {
  if (FScrollBar == nullptr) return;
  const int min = FScrollBar->Min(), last = LastPosition(FScrollBar);
  int pos = FScrollBar->Position();
  switch (Code) {
    case scLineUp: pos -= LineStep; break;
    case scLineDown: pos += LineStep; break;
    case scPageUp: pos -= PageStep; break;
    case scPageDown: pos += PageStep; break;
    case scTrack:
    case scPosition: pos = Pos; break;
    case scTop: pos = min; break;
    case scBottom: pos = last; break;
    default: break;
  }
  pos = std::clamp(pos, min, last);
  Pos = pos;
  const int c = FScrollCol.Value(), r = FScrollRow.Value();  // for the cell objects' int members
  if (r < 0 || r >= RowCount() || !HasScrollBar(c, r)) return;
  if (pos == GetScrollPosition(c, r)) return;
  SetScrollPosition(c, r, pos);  // repaints the cell
  ScrollCell(c, r, pos, min, FScrollBar->Max());
}

void DEreDuzeroVaro::ScrollCell(int ACol, int ARow, int ScrollPosition, int ScrollMin, int ScrollMax) {
  if (OnScrollCell) OnScrollCell(this, ACol, ARow, ScrollPosition, ScrollMin, ScrollMax);
}

// ---------------------------------------------------------------------------
// Date picker editors

void DEreDuzeroVaro::DateTimeChangeNotified(const NMDATETIMECHANGE& Change) {
  if (!OnDateTimeChange) return;
  const SYSTEMTIME& st = Change.st;
  TDateTime date = 0;
  if (Change.dwFlags == GDT_VALID && st.wYear != 0 && st.wMonth != 0 && st.wDay != 0) date = SystemTimeToDateTime(st);
  OnDateTimeChange(this, Col(), Row(), date);
}

void DEreDuzeroVaro::DateTimePickerTimeChange(TObject* /*Sender*/) {
  TGridDateTimePicker* picker = AreaStateRead(FEditorsState).FEditDateTime;
  if (OnDateTimeChange && picker != nullptr) OnDateTimeChange(this, Col(), Row(), picker->DateTime());
}

void DEreDuzeroVaro::DatePickerCloseUp(TObject* /*Sender*/) {
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
  if (FMouseActions->DirectDateClose()) HideInplaceEdit();
}

void DEreDuzeroVaro::DatePickerDropDown(TObject* /*Sender*/) {
  TEditorsState& editors = EditorsState();
  if (editors.FEditDate != nullptr && editors.FEditDate->HandleAllocated()) {
    if (HWND cal = reinterpret_cast<HWND>(SendMessage(editors.FEditDate->Handle(), DTM_GETMONTHCAL, 0, 0))) {
      // The calendar outlives a drop-down here: the settings' bits are cleared first.
      DWORD style = static_cast<DWORD>(GetWindowLong(cal, GWL_STYLE));
      style &= ~(MCS_NOTODAY | MCS_NOTODAYCIRCLE | MCS_WEEKNUMBERS);
      if (!editors.FEditDate->ShowToday()) style |= MCS_NOTODAY;
      if (!editors.FEditDate->ShowTodayCircle()) style |= MCS_NOTODAYCIRCLE;
      if (editors.FEditDate->Weeknumbers()) style |= MCS_WEEKNUMBERS;
      SetWindowLong(cal, GWL_STYLE, static_cast<LONG>(style));
      RECT r{};
      SendMessage(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
      SetWindowPos(cal, nullptr, 0, 0, r.Right + 2, r.Bottom + 2, SWP_NOZORDER);
    }
  }
  if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), Col());
}
