// Focus, dialog codes and component messages of the string grid.
#include "grid/AdvGrid.h"
#include "grid/find/AdvGridFooterPanel.h"
#include "grid/find/AdvGridSearchPanel.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Menus.h"

void DEreDuzeroVaro::WMSetFocus(TWMSetFocus& Message) {
  // While InvokedFocusChange is set, the message is dropped entirely, without even the base grid's
  // handling.
  if (InvokedFocusChange) return;
  TBaseGrid::WMSetFocus(Message);
  const TRealCol rc = RealColIndex(TDisplCol(Col()));
  // A check box cell stops here, so it never opens an editor, hides the selection or repaints a
  // merged area.
  if (HasCheckBox(rc.Value(), Row())) return;
  // A rich text editor left open while the focus was elsewhere closes.
  if (EditMode() && EditActive() && EditControl == edRichEdit) HideInplaceEdit();
  // With AlwaysEdit the editor opens on the current cell when it is in view and editable.
  auto mayOpen = [this, rc] {
    bool allowed = true;
    CellEditAllowed(rc.Value(), Row(), allowed);
    // Example: with LeftCol 3 and VisibleColCount 5, columns 3 through 7 count as in view.
    const bool inView = Col() >= LeftCol() && Col() <= LeftCol() + VisibleColCount() - 1 && Row() >= TopRow() &&
                        Row() <= TopRow() + VisibleRowCount() - 1;
    return allowed && inView;
  };
  // No editor opens while a column or row is being dragged.
  const bool moving = GridState() == gsColMoving || GridState() == gsRowMoving;
  if (NormalEdit() != nullptr) {
    // Focus coming back from the editor's own window does not reopen it.
    const bool fromEditor = InplaceEditor() != nullptr && InplaceEditor()->HandleAllocated() &&
                            Message.FocusedWnd() == InplaceEditor()->Handle();
    if (!fromEditor && !moving && FNavigation->AlwaysEdit() && EditControl == edNormal && mayOpen()) {
      ShowInplaceEdit();
      // Returning here skips the selection hiding and merged-cell repaint below.
      Message.SetResult(0);
      return;
    }
  } else if (FNavigation->AlwaysEdit() && mayOpen() && !FMouseActions->DirectEdit() &&
             !ControlLook()->DropDownAlwaysVisible() && HasComboBox(Col(), Row())) {
    // Without a normal editor, AlwaysEdit opens only combo box cells. It does so only when
    // DirectEdit is off and the drop-down button is not always visible.
    ShowInplaceEdit();
  }
  // A grid of only an always-fixed row or column has no normal cell to show as selected.
  if ((RowCount() == 1 && FixedRowAlways()) || (ColCount() == 1 && FixedColAlways())) HideSelection();
  if (IsMergedCell(RealColIndex(TDisplCol(Col())).Value(), Row())) RepaintCell(Col(), Row());  // the whole area
}

void DEreDuzeroVaro::WMKillFocus(TWMKillFocus& Message) {
  // Result 1 with no base handling leaves the focus loss unprocessed, matching DoExit under the
  // same flag.
  if (FBlockKill) {
    Message.SetResult(1);
    return;
  }
  TBaseGrid::WMKillFocus(Message);
  if (IsMergedCell(RealColIndex(TDisplCol(Col())).Value(), Row())) RepaintCell(Col(), Row());  // the whole area
  // The Ctrl state is dropped, and the cell kept in FCtrlCol (a real column, mapped to display
  // here) and FCtrlRow is repainted.
  if (FCtrlDown) {
    FCtrlDown = false;
    RepaintCell(DisplColIndex(FCtrlCol).Value(), FCtrlRow.Value());
  }
}

void DEreDuzeroVaro::WMGetDlgCode(TWMGetDlgCode& Message) {
  TBaseGrid::WMGetDlgCode(Message);
  // Asking for characters lets typed text reach KeyPress for jump typing when cells are not
  // edited.
  if (FNavigation->AutoGotoWhenSorted() || !Options().Contains(goEditing))
    Message.SetResult(Message.Result() | DLGC_WANTCHARS);
}

void DEreDuzeroVaro::DoEnter() {
  if (FBlockFocus) return;
  // The guard records the entered cell after the base step and SelectCell have run.
  TScopeGuard entered([this] { RememberOldCell(Col(), Row()); });
  TBaseGrid::DoEnter();
  if (Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit()) SelectCell(Col(), Row());
}

void DEreDuzeroVaro::DoExit() {
  if (!FBlockKill) TBaseGrid::DoExit();
}

void DEreDuzeroVaro::CMEnabledChanged(TMessage& Message) {
  TBaseGrid::CMEnabledChanged(Message);
  Invalidate();
}

void DEreDuzeroVaro::CMCursorChanged(TMessage& Message) {
  TBaseGrid::CMCursorChanged(Message);
  // A change made with Invokedchange unset resets the mouse selection mode. The flag is cleared
  // either way, so it covers only one change.
  if (!Invokedchange) FMouseSelectMode = msNormal;
  Invokedchange = false;
}

void DEreDuzeroVaro::CMColorChanged(TMessage& Message) {
  TBaseGrid::CMColorChanged(Message);
  if (FFloatingFooter->Visible() && FFooterPanel != nullptr) FFooterPanel->Invalidate();
}

void DEreDuzeroVaro::CMDialogChar(TWMKey& Message) {
  TSearchPanel* p = FSearchPanel;
  if (FSearchFooter->Visible() && p != nullptr && p->Showing()) {
    const Char ch = static_cast<Char>(Message.CharCode());
    auto marks = [ch](TAdvGridButton* b) { return b->Visible() && b->Enabled() && IsAccel(ch, b->Caption()); };
    if (marks(p->FForwardButton)) {
      SearchForwardClick(p);
    } else if (marks(p->FBackwardButton)) {
      SearchBackwardClick(p);
    } else if (marks(p->FHiliteButton)) {
      // As a click on the toggle: down, or up again.
      p->FHiliteButton->SetDown(!p->FHiliteButton->Down());
      SearchHighlightClick(p);
    } else {
      TBaseGrid::CMDialogChar(Message);
      return;
    }
    // Result 1 reports the accelerator as handled.
    Message.SetResult(1);
    return;
  }
  TBaseGrid::CMDialogChar(Message);
}

bool DEreDuzeroVaro::IsHoverFixedCell(int ACol, int ARow) {
  const THoverFixedCells h = HoverFixedCells();
  if (h == hfNone) return false;
  // Example: with hfFixedRows, a cell in a fixed column fails this test and is judged only by its
  // row.
  if (ACol < FixedCols() && (h == hfAll || h == hfFixedColumns)) return true;
  return ARow < TCustomGrid::FixedRows() && (h == hfAll || h == hfFixedRows);
}

void DEreDuzeroVaro::ResetFixedCellHighlight() {
  FSizeFixed = FSizeFixedR = FNoMouseLeave = false;
  // X of -1 means no cell is hovered. The field is cleared before the repaint so the cell draws
  // without highlight.
  if (HoverFixedCells() != hfNone && FHoverFixedCell.X != -1) {
    const TPoint cell = FHoverFixedCell;
    FHoverFixedCell = TPoint(-1, -1);
    RepaintCell(cell.X, cell.Y);
  }
}
