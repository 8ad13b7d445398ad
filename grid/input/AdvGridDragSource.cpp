// The grid as a drag source: its settings, the drag start from the mouse, the floating
// pictures of a drag (the cell snapshot and the header button) and the drop source.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/HtmlText.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/ScopeGuard.h"
#include "grid/input/AdvGridMouseState_p.h"
#include "grid/paint/ArrowWindow.h"
#include "grid/input/asgdd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"

// Holders of the drag-and-drop state delete it through this deleter; the state's full type is
// known in this file, so its destructor runs here.
void DEreDuzeroVaro::TAreaStateDelete::operator()(TDragDropState* P) const { delete P; }

// These read-only accessors go through AreaStateRead, while the code that changes the state goes
// through DragDropState().
TForm* DEreDuzeroVaro::MoveForm() const { return AreaStateRead(FDragDropState).FMoveForm; }
TDragScrollDirection DEreDuzeroVaro::DragScrollDirection() const { return AreaStateRead(FDragDropState).FDragScrollDirection; }

// ---------------------------------------------------------------------------
// Settings

void DEreDuzeroVaro::TDragDropSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDragDropSettings*>(Source);
  // Another settings object has its fields copied directly, not through the setters, so copying
  // neither registers a drop target nor calls asgdd. Any other source goes to the base Assign.
  if (s == nullptr) return TPersistent::Assign(Source);
  FOleDropRTF = s->FOleDropRTF;
  FOleDropTarget = s->FOleDropTarget;
  FSwitches = s->FSwitches;
}

void DEreDuzeroVaro::TDragDropSettings::SetOleDropRTF(bool Value) {
  // The call takes no grid, so it sets rich-text drag and drop in asgdd rather than on this grid
  // alone; the field only records the value.
  asgdd::SetRichTextDragDrop(Value);
  FOleDropRTF = Value;
}

void DEreDuzeroVaro::TDragDropSettings::SetOleDropTarget(bool Value) {
  FOleDropTarget = Value;
  // The value is stored even when registration is skipped (no grid, or design time).
  // RegisterDropTarget(false) revokes only a registration that succeeded.
  if (FGrid != nullptr && !FGrid->ComponentState().Contains(csDesigning)) FGrid->RegisterDropTarget(Value);
}

DEreDuzeroVaro::TDragDropSettings* DEreDuzeroVaro::DragDropSettings() {
  // The settings are created on first use and owned by the grid; every later call returns the same
  // object.
  if (!FDragDropSettings) FDragDropSettings = std::make_unique<TDragDropSettings>(this);
  return FDragDropSettings.get();
}

// ---------------------------------------------------------------------------
// The header button

DEreDuzeroVaro::THeaderDragButton::THeaderDragButton(TComponent* AOwner, DEreDuzeroVaro* AGrid)
    : TCustomControl(AOwner), FGrid(AGrid) {
  SetColor(clBtnFace);
}

void DEreDuzeroVaro::THeaderDragButton::SetCaption(const String& Value) {
  FCaption = Value;
  Invalidate();
}

void DEreDuzeroVaro::THeaderDragButton::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The style is replaced, not added to, so the button is a bordered top-level popup rather than a
  // child of the grid, and it can follow the mouse anywhere on the screen.
  Params.Style = WS_POPUP | WS_BORDER;
}

void DEreDuzeroVaro::THeaderDragButton::Paint() {
  TRect r = ClientRect();
  // The background is painted by the grid's own cell painter for cell (0, 0), so the button looks
  // like the grid's top-left fixed cell.
  if (FGrid != nullptr) FGrid->PaintCellExt(Canvas(), 0, 0, r, TGridDrawState());
  SetBkMode(Canvas()->Handle(), TRANSPARENT);
  // A caption with no closing tag is plain text, drawn on one line, centred, and cut with an
  // ellipsis. Any other caption goes through the HTML renderer with the grid's images.
  if (FCaption.find(u"</") == String::npos) {
    String text = FCaption;
    DrawTextEx(Canvas()->Handle(), text.data(), int(FCaption.size()), &r,
               DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS, nullptr);
    return;
  }
  THtmlDrawRequest caption(FCaption, r);
  caption.Images = FGrid != nullptr ? FGrid->GridImages() : nullptr;
  caption.HitX = caption.HitY = 2;
  caption.ShadowOffset = 2;
  caption.WordWrap = false;
  caption.ThemeWindow = Handle();
  THtmlDrawResult drawn;
  DrawHtmlText(Canvas(), caption, drawn);
}

DEreDuzeroVaro::THeaderDragButton* DEreDuzeroVaro::MoveButton() {
  if (DragDropState().FMoveButton == nullptr) {
    // The grid owns the button and it starts hidden. It is made once and reused, and
    // EndMovePicture only hides it.
    DragDropState().FMoveButton = new THeaderDragButton(this, this);
    DragDropState().FMoveButton->SetVisible(false);
  }
  return DragDropState().FMoveButton;
}

// ---------------------------------------------------------------------------
// The cell snapshot

TForm* DEreDuzeroVaro::SelectionToForm(TGridRect ARect) {
  // The whole control is painted into an offscreen bitmap the size of the grid, and the block's
  // cells are then cut out of it.
  TBitmap whole;
  whole.SetWidth(Width());
  whole.SetHeight(Height());
  PaintWindow(whole.Canvas()->Handle());

  TRect r1 = CalcCellRect(ARect.Left, ARect.Top), r2 = CalcCellRect(ARect.Right, ARect.Bottom);
  // Under right-to-left alignment the left column's rectangle lies to the right, so the two
  // corners are swapped; r1 always ends up as the left and top corner.
  if (r2.Left < r1.Left) std::swap(r1, r2);
  if (r2.Bottom < r1.Bottom) {
    std::swap(r1.Bottom, r2.Bottom);
    std::swap(r1.Top, r2.Top);
  }
  TBitmap part;
  // Source and target have the same size, so the copy is not stretched. With r1.Left 10 and
  // r2.Right 59, the picture is 50 wide, copied from x 11 to 61. The one-pixel shift drops the
  // leading grid line, which is redrawn below for fixed edges.
  part.SetWidth(r2.Right - r1.Left + 1);
  part.SetHeight(r2.Bottom - r1.Top + 1);
  part.Canvas()->CopyRect(Rect(0, 0, part.Width(), part.Height()), whole.Canvas(),
                          Rect(r1.Left + 1, r1.Top + 1, r2.Right + 2, r2.Bottom + 2));
  TCanvas* c = part.Canvas();
  c->Pen()->SetColor(GridFixedLineColor());
  const TGridOptions opts = Options();
  // The left edge goes with the horizontal fixed lines, the top edge with the vertical ones.
  if (ARect.Left == 0 && FixedCols() > 0 && opts.Contains(goFixedHorzLine)) {
    c->MoveTo(0, 0);
    c->LineTo(0, part.Height());
  }
  if (ARect.Top == 0 && FixedRows() > 0 && opts.Contains(goFixedVertLine)) {
    c->MoveTo(0, 0);
    c->LineTo(part.Width(), 0);
  }

  // The form is borderless and stays on top, with the image filling it. Callers position it and
  // delete it: EndMovePicture, the drop source's DragEnded and OleDragFromMouse each do so.
  auto* form = new TForm(this);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, part.Width(), part.Height());
  form->SetFormStyle(fsStayOnTop);
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetAlign(alClient);
  image->Picture()->Bitmap()->Assign(&part);
  // Translucent: alpha 192 of 255.
  SetLayeredWindowAttributes(form->Handle(), 0, 192, LWA_ALPHA);
  return form;
}

// ---------------------------------------------------------------------------
// Markers

void DEreDuzeroVaro::HideDropArrows(bool Left, bool Down, bool Up) {
  // Arrow 2 marks a row from its left, arrow 1 stands above a column and arrow 0 below it, as the
  // drop target places them.
  if (Left && Arrow(2) != nullptr) Arrow(2)->SetVisible(false);
  if (Down && Arrow(1) != nullptr) Arrow(1)->SetVisible(false);
  if (Up && Arrow(0) != nullptr) Arrow(0)->SetVisible(false);
}

void DEreDuzeroVaro::ShowDropArrow(int Index, int X, int Y) {
  TArrowWindow* a = Arrow(Index);
  if (a == nullptr) return;
  // The arrow is moved on every call, but it is shown and raised only the first time, without
  // activation, so focus stays where the drag began.
  a->SetBounds(X, Y, a->Width(), a->Height());
  if (!a->Visible()) {
    a->SetVisible(true);
    SetWindowPos(a->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

// ---------------------------------------------------------------------------
// The drop source

class DEreDuzeroVaro::TGridDropSource : public asgdd::TASGDropSource {
public:
  explicit TGridDropSource(DEreDuzeroVaro* AGrid) : FGrid(AGrid) {}
  void DragEnded() override {
    // The form pointer is taken by reference, so the grid's own field is cleared along with the
    // delete; with ShowCells off, the grid frees any form itself.
    TForm*& form = FGrid->DragDropState().FMoveForm;
    if (FGrid->DragDropSettings()->ShowCells() && form != nullptr) {
      delete form;
      form = nullptr;
    }
  }
  void CurrentEffect(DWORD Effect) override {
    // Only copy and move are kept; other effects, such as none, leave the last copy or move in
    // place.
    if (Effect == DROPEFFECT_COPY || Effect == DROPEFFECT_MOVE) FLastEffect = Effect;
  }
  void QueryDrag() override {
    TPoint pt;
    GetCursorPos(&pt);
    const TDragDropState& d = FGrid->DragDropState();
    if (FGrid->DragDropSettings()->ShowCells()) {
      // The snapshot trails the cursor 4 pixels below and to the right, while the header button
      // sits just above the cursor.
      if (d.FMoveForm != nullptr) d.FMoveForm->SetBounds(pt.X + 4, pt.Y + 4, d.FMoveForm->Width(), d.FMoveForm->Height());
    } else if (d.FMoveButton != nullptr && d.FMoveButton->Visible()) {
      d.FMoveButton->SetBounds(pt.X, pt.Y - d.FMoveButton->Height(), d.FMoveButton->Width(), d.FMoveButton->Height());
    }
  }
  DWORD LastEffect() const { return FLastEffect; }

private:
  DEreDuzeroVaro* FGrid;
  DWORD FLastEffect = DROPEFFECT_NONE;
};

namespace {

// The control is shown topmost without taking activation, so the window that holds the mouse keeps
// the keyboard.
void ShowWithoutActivating(TWinControl* W) {
  W->SetVisible(true);
  SetWindowPos(W->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

}  // namespace

// ---------------------------------------------------------------------------
// The enhanced move's picture

void DEreDuzeroVaro::FloatMovePicture(int X, int Y, TDisplCol ACol, TDisplRow ARow) {
  TMouseState& ms = MouseState();
  const bool showCells = DragDropSettings()->ShowCells();
  THeaderDragButton* button = MoveButton();
  // A column move floats a picture only for a non-fixed column inside the grid with a valid row.
  // The snapshot runs from row 0 to the last visible row: with TopRow 5, 10 visible rows and 1
  // fixed row, last is 14, clamped to RowCount - 1.
  if (GridState() == gsColMoving && ms.Movecell >= FixedCols() && ms.Movecell < ColCount() && ARow >= TDisplRow(0)) {
    if (DragDropState().FMoveForm == nullptr && showCells) {
      const int last = std::clamp(TopRow() + VisibleRowCount() - FixedRows(), 0, RowCount() - 1);
      DragDropState().FMoveForm = SelectionToForm(TGridRect{ms.Movecell, 0, ms.Movecell, last});
      ShowWithoutActivating(DragDropState().FMoveForm);
    }
    // The caption is the moved column's header text, read at its stored column.
    button->SetCaption(Cells(DisplToRealCol(ms.Movecell), 0));
    button->SetBounds(button->Left(), button->Top(), ColWidths(ms.Movecell), RowHeights(ARow.Value()));
    button->Invalidate();
  } else if (GridState() == gsRowMoving && ms.Movecell >= FixedRows() && ms.Movecell < RowCount() && ACol >= TDisplCol(0)) {
    if (DragDropState().FMoveForm == nullptr && showCells) {
      const int last = std::clamp(LeftCol() + VisibleColCount() - FixedCols(), 0, ColCount() - 1);
      DragDropState().FMoveForm = SelectionToForm(TGridRect{0, ms.Movecell, last, ms.Movecell});
      ShowWithoutActivating(DragDropState().FMoveForm);
    }
    // For a row move, the caption is the row's text in column 0.
    button->SetCaption(Cells(0, ms.Movecell));
    button->SetBounds(button->Left(), button->Top(), ColWidths(ACol.Value()), RowHeights(ms.Movecell));
    button->Invalidate();
  }
  // The picture keeps the spot of the press under the mouse.
  const TPoint p = ClientToScreen(TPoint(X - ms.MoveOfsX, Y - ms.MoveOfsY));
  // With ShowCells on, only the snapshot moves and the header button stays hidden.
  if (showCells) {
    if (DragDropState().FMoveForm != nullptr) PlaceMoveForm(p);
    return;
  }
  button->SetBounds(p.X, p.Y, button->Width(), button->Height());
  if (!button->Visible()) ShowWithoutActivating(button);
  button->SetEnabled(true);
}

// The moved cells' picture at a screen point: its left edge there, or under right-to-left
// alignment its right edge, less the first column (the picture reads from the right).
void DEreDuzeroVaro::PlaceMoveForm(TPoint P) {
  TForm* form = AreaStateRead(FDragDropState).FMoveForm;
  // With a point at 500, a form 300 wide and a first column 60 wide, left is 260 under
  // right-to-left alignment. The form must exist; callers check this first.
  const int left = UseRightToLeftAlignment() ? P.X - form->Width() + ColWidths(0) : P.X;
  form->SetBounds(left, P.Y, form->Width(), form->Height());
}

void DEreDuzeroVaro::EndMovePicture() {
  // The button is hidden and disabled but kept for the next move; the snapshot is freed, and
  // deleting a null form does nothing.
  if (DragDropState().FMoveButton != nullptr) {
    DragDropState().FMoveButton->SetEnabled(false);
    DragDropState().FMoveButton->SetVisible(false);
  }
  delete DragDropState().FMoveForm;
  DragDropState().FMoveForm = nullptr;
}

// Kept whole: one drag from the press to its end, its steps in order: the press checked, the
// picture of the cells shown, the drag run, and the cells it moved away cleared.
bool DEreDuzeroVaro::OleDragFromMouse(TPoint Down, int X, int Y) {
  // The press becomes a drag only after the mouse has moved 4 pixels or more on either axis.
  // Returning false leaves the mouse to its usual handling, while true means the press was used
  // here.
  if (std::abs(X - Down.X) <= 3 && std::abs(Y - Down.Y) < 4) return false;
  TDragDropSettings* dd = DragDropSettings();
  if (!dd->OleDropSource() || FGridState == gsColSizing) return false;
  // A press on the selection's resize handle sizes the selection.
  if (SelectionResizer()) {
    const TGridRect s = Selection();
    const TRect h = CellRect(std::max(s.Left, s.Right), std::max(s.Top, s.Bottom));
    // The handle is the 4-pixel square at the bottom-right of the cell at the selection's far
    // corner.
    if (Down.X >= h.Right - 4 && Down.X <= h.Right && Down.Y >= h.Bottom - 4 && Down.Y <= h.Bottom) return false;
  }
  int dcol = -1, row = -1;
  MouseToCell(Down.X, Down.Y, dcol, row);
  // MouseToCell gives a display column; the events, Cells and the column drag use the stored
  // column in col.
  if (dcol < 0 || row < 0) return false;
  const int col = RealColIndex(dcol);

  bool allow = true;
  // With OleColumnsOnly, only a press in the fixed rows may start a drag, and OnOleDrag is not
  // asked about other presses.
  if (dd->OleColumnsOnly() && row >= FixedRows()) allow = false;
  else if (OnOleDrag) OnOleDrag(this, row, col, Cells(col, row), allow);
  if (!allow) {
    // The press that kept the selection for the drag becomes a plain press: the range the
    // move selects grows from the pressed cell, not from the selection's old corner.
    if (row >= FixedRows() && row < RowCount() && dcol >= FixedCols() && dcol < ColCount()) MoveColRow(dcol, row, true, false);
    // In gsSelecting, the mouse moves that follow extend the selection instead of dragging.
    if (FGridState == gsNormal) FGridState = gsSelecting;
    return true;
  }

  // The drag holds its own reference; ours is dropped when the drag is over.
  auto* source = new TGridDropSource(this);
  struct TRelease {
    TGridDropSource* S;
    ~TRelease() { S->Release(); }
  } release{source};
  if (OnOleDragStart) OnOleDragStart(this, row, col);
  const TPoint p = ClientToScreen(TPoint(X, Y));
  StartBlockFocus();

  // A column drag needs a press in a fixed row on a real column, with OleColumnDragDrop set.
  const bool columnDrag = row < FixedRows() && col >= 0 && dd->OleColumnDragDrop();
  if (dd->ShowCells()) {
    if (DragDropState().FMoveForm == nullptr) {
      // The selection is hidden while the snapshot is painted, so the picture shows the cells
      // without their highlight.
      SetShowSelection(false);
      TGridRect r;
      if (dd->OleColumnDragDrop()) {
        r = TGridRect{dcol, 0, dcol, std::min(RowCount() - 1, VisibleRowCount())};
      } else {
        r = Selection();
        const int lastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
        const int lastCol = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
        // The block is cut to its visible part. Take rows 2 to 40 selected, TopRow 10, 15 visible
        // rows and 100 rows in all: the top becomes 10 and the bottom min(99, 25), which is 25.
        if (r.Top >= FixedRows()) r.Top = std::max(r.Top, TopRow());
        if (r.Left >= FixedCols()) r.Left = std::max(r.Left, LeftCol());
        r.Bottom = std::max(r.Top, std::min(r.Bottom, lastRow));
        r.Right = std::max(r.Left, std::min(r.Right, lastCol));
      }
      DragDropState().FMoveForm = SelectionToForm(r);
      SetShowSelection(true);
      ShowWithoutActivating(DragDropState().FMoveForm);
    }
    PlaceMoveForm(p);
  }

  DWORD effect = DROPEFFECT_NONE;
  if (columnDrag) {
    if (!dd->ShowCells()) {
      THeaderDragButton* b = MoveButton();
      b->SetCaption(Cells(col, row));
      b->SetBounds(p.X, p.Y, ColWidths(dcol), RowHeights(0));
      ShowWithoutActivating(b);
    }
    const HRESULT r = asgdd::BeginColumnDrag(source, col, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    // A cancelled drag fires no stop event; either way the button and the column arrows are hidden
    // afterwards.
    if (r != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, int(effect));
    if (DragDropState().FMoveButton != nullptr) DragDropState().FMoveButton->SetVisible(false);
    HideDropArrows(false, true, true);
  } else {
    // The drop target reads this block to copy the cells and shifts it when it inserts rows above
    // it. FDroppedInto stays at -1 unless the drop lands in this grid.
    DragDropState().FDropSelection = Selection();
    DragDropState().FDroppedInto = TGridRect{-1, -1, -1, -1};
    std::unique_ptr<TMemoryStream> stream;
    // The binary cell stream goes along only when the formatted clipboard is allowed; otherwise a
    // null stream is passed.
    if (FNavigation->AllowFmtClipboard()) {
      stream = std::make_unique<TMemoryStream>();
      const TGridRect s = DragDropState().FDropSelection;
      SaveRectToBinStream(Rect(std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), std::max(s.Left, s.Right),
                               std::max(s.Top, s.Bottom)),
                          stream.get());
    }
    const String rtf = Cells(col, row);
    // FDragging is held set while the drag runs, which is how the drop target tells a drop from
    // this same grid.
    TValueScope dragging(DragDropState().FDragging, true);
    const HRESULT r = asgdd::BeginTextDrag(source, SelectedText(), rtf, stream.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    if (r != DRAGDROP_S_CANCEL) {
      // Only a move, and only without OleCopyAlways, removes or clears the source.
      if (!dd->OleCopyAlways() && effect == DROPEFFECT_MOVE) {
        const TGridRect s = DragDropState().FDropSelection;
        if (dd->OleRemoveRows() && Options().Contains(goRowSelect)) {
          // Rows dropped into this grid (display rows) stay selected as the dragged ones go,
          // moving up with them when they lie below.
          const TGridRect d = DragDropState().FDroppedInto;
          int above = 0;
          if (FMouseActions->DisjunctRowSelect()) {
            for (int r = FixedRows(); r < d.Top; ++r) above += DisplRowMarked(TDisplRow(r)) ? 1 : 0;
            RemoveSelectedRows();
          } else {
            const int top = std::min(s.Top, s.Bottom), count = std::abs(s.Bottom - s.Top) + 1;
            // Take rows 3 and 4 dragged and dropped at rows 8 and 9: since 8 >= 5, above is 2, and
            // after the removal the dropped rows are selected at 6 and 7.
            if (d.Top >= top + count) above = count;
            RemoveRowRange(top, count);
          }
          // A negative Left means the drop did not land in this grid, so the selection is left
          // alone.
          if (d.Left >= 0) {
            const TGridRect moved{d.Left, d.Top - above, d.Right, d.Bottom - above};
            SetSelection(moved);
            DragDropState().FDroppedInto = moved;
          }
        } else if (FMouseActions->DisjunctRowSelect()) {
          ClearSelection();
        } else {
          ClearDraggedCells(s);
        }
      }
      if (OnOleDragStop) OnOleDragStop(this, int(effect));
    }
  }
  // A drag ended without the drop loop's own end (no drag ran) frees the picture too.
  if (DragDropState().FMoveForm != nullptr) {
    delete DragDropState().FMoveForm;
    DragDropState().FMoveForm = nullptr;
  }
  return true;
}

void DEreDuzeroVaro::ClearDraggedCells(const TGridRect& S) {
  const int l = std::min(S.Left, S.Right), t = std::min(S.Top, S.Bottom), r = std::max(S.Left, S.Right),
            b = std::max(S.Top, S.Bottom);
  const TGridRect& d = AreaStateRead(FDragDropState).FDroppedInto;
  // When the drop is outside this grid or does not overlap the source, the whole source block is
  // cleared.
  if (d.Left < 0 || d.Left > r || d.Right < l || d.Top > b || d.Bottom < t) return ClearRect(l, t, r, b);
  // Moved within the grid onto itself: the cells just dropped stay.
  for (int row = t; row <= b; ++row) {
    // Take source columns 2 to 5 and rows 1 to 3, dropped at columns 4 to 7 and rows 2 to 4. Row 1
    // is cleared from column 2 to 5, while rows 2 and 3 lose only columns 2 and 3.
    if (row < d.Top || row > d.Bottom) {
      ClearRect(l, row, r, row);
      continue;
    }
    if (l < d.Left) ClearRect(l, row, d.Left - 1, row);
    if (r > d.Right) ClearRect(d.Right + 1, row, r, row);
  }
}

// The drop target's DropCol reads these three values: it deletes entry AIndex from AList, unhides
// the column and resets the column to -1.
void DEreDuzeroVaro::OleColumnDragStart(int ACol, int AIndex, TCustomListBox* AList) {
  // ACol: the stored column of the hidden column the list entry stands for.
  DragDropState().FOleDragCol = TRealCol(ACol);
  DragDropState().FOleDragIndex = AIndex;
  DragDropState().FOleDragList = AList;
}
