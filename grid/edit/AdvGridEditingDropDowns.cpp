// The drop-down editors by kind (track bar, memo, calculator, time, detail, multi-column grid,
// colour, image and the grid drop-down): laid over the cell, filled from it and shown, and their
// value written back when editing ends.
#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridEditors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

// Maps the grid's current EditControl to its drop-down editor. Every other kind gives nullptr,
// which both ShowDropDownEditor and HideDropDownEditor treat as "no drop-down here".
TAdvCustomDropDown* DEreDuzeroVaro::KindDropDown() {
  switch (EditControl) {
    case edTrackbarDropDown: return TrackbarDropDown();
    case edMemoDropDown: return MemoDropDown();
    case edCalculatorDropDown: return CalculatorDropDown();
    case edTimePickerDropDown: return TimePickerDropDown();
    case edDetailDropDown: return DetailPickerDropDown();
    case edGridDropDown: return GridDropDown();
    case edColorPickerDropDown: return ColorPickerDropDown();
    case edImagePickerDropDown: return ImagePickerDropDown();
    case edAdvGridDropDown: return AdvGridDropDown();
    default: return nullptr;
  }
}

// Opens the drop-down for the current kind over R. It styles the control from ControlLook, fills
// it from the cell (text, colour or image index, by kind), then shows and focuses it, replays the
// starting character and records it as EditCtrl. It returns false with FEditMode cleared when the
// kind has no drop-down.
bool DEreDuzeroVaro::ShowDropDownEditor(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  TAdvCustomDropDown* dd = KindDropDown();
  // The grid drop-down comes from a unit above the grid: without its factory nothing opens.
  if (dd == nullptr) {
    FEditMode = false;
    return false;
  }
  // The text is read by display column, while cell type, colour and image index are read by the
  // real column RC.
  const String text = GetEditText(ACol.Value(), ARow.Value());
  // The image picker reads a data image cell's index first: a cell that holds no integer raises
  // before anything is shown.
  int imageIndex = -1;
  const TCellType cellType = GetCellType(RC.Value(), ARow.Value());
  if (EditControl == edImagePickerDropDown) {
    if (cellType == ctImageList) GetImageIdx(RC.Value(), ARow.Value(), imageIndex);
    else if (cellType == ctDataImage) imageIndex = Ints(RC.Value(), ARow.Value());
  }
  // HideKindEditor calls HideDropDownEditor only while FEditMode is set, so it is raised before
  // any setup.
  FEditMode = true;
  dd->DropDownFooter()->Assign(ControlLook()->DropDownFooter());
  dd->DropDownHeader()->Assign(ControlLook()->DropDownHeader());
  dd->SetComponentStyle(FComponentStyle);
  // Header and footer button clicks come back as the grid's own events, carrying its current Col
  // and Row.
  dd->OnDropDownHeaderButtonClick = [this](TObject* Sender, int Index) { DropDownHeaderButtonClick(Sender, Index); };
  dd->OnDropDownFooterButtonClick = [this](TObject* Sender, int Index) { DropDownFooterButtonClick(Sender, Index); };
  if (EditControl == edGridDropDown || EditControl == edAdvGridDropDown) {
    dd->SetEditorEnabled(true);
    dd->SetColor(Colour);
  }
  // The grid drop-down keeps its header row whatever the application's items leave.
  auto* gridSetup = EditControl == edAdvGridDropDown ? dynamic_cast<TGridDropDownGridSetup*>(dd) : nullptr;
  if (gridSetup != nullptr && gridSetup->DropDownGrid() != nullptr) gridSetup->DropDownGrid()->SetFixedRowAlways(true);
  GetEditorProp(RC.Value(), ARow.Value(), FEditLink);
  // Items the application filled for this cell join the typing completion.
  if (gridSetup != nullptr) {
    gridSetup->BeginItemsUpdate();
    gridSetup->EndItemsUpdate();
  }
  // The size is zero at first; PlaceEditor then sets the final bounds one pixel short of R on the
  // right and bottom, so a 100x20 cell gives a 99x19 control.
  dd->SetBounds(R.Left, R.Top, 0, 0);
  dd->SetEnabled(true);
  dd->SetBorderStyle(bsNone);
  PlaceEditor(dd, R);
  bool selectDetail = false;
  switch (EditControl) {
    case edTrackbarDropDown: {
      int position = 0;
      // The trimmed text sets the position, so " 42 " becomes 42; text that is no integer becomes
      // 0.
      TrackbarDropDown()->SetPosition(TryStrToInt(Trim(text), position) ? position : 0);
      break;
    }
    case edMemoDropDown:
      // Every line of the cell goes to the memo (the edit shows the first one). A typed first
      // character replaces them all: typed into an empty memo, it becomes its one line.
      MemoDropDown()->MemoText()->SetText(FStartEditChar != 0 ? String() : text);
      break;
    case edCalculatorDropDown: dd->SetText(text); break;
    case edTimePickerDropDown:
      dd->SetText(text);
      dd->SetEditorEnabled(true);
      break;
    case edDetailDropDown:
      dd->SetText(text);
      dd->SetEditorEnabled(true);
      selectDetail = true;
      break;
    case edGridDropDown: {
      TGridGridDropDown* grid = GridDropDown();
      grid->BeginUpdate();
      grid->EndUpdate();
      // Empty text looks up index 0, the first item. A negative or out-of-range result leaves the
      // selection unchanged.
      const int found = text.empty() ? 0 : grid->GetItemIndex(text);
      if (found >= 0 && found < grid->Items()->Count()) grid->SetItemIndex(found);
      dd->SetText(text);
      break;
    }
    case edColorPickerDropDown:
      // Shape cells keep their colour in the shape; other cells keep it in Colors.
      ColorPickerDropDown()->SetSelectedColor(cellType == ctShape ? GetShapeColor(RC.Value(), ARow.Value())
                                                                  : Colors(RC.Value(), ARow.Value()));
      break;
    case edImagePickerDropDown: {
      TGridImageDropDown* images = ImagePickerDropDown();
      if (cellType == ctImageList || cellType == ctDataImage) {
        images->SetImages(GridImages());
        if (images->Items()->Count() == 0 && GridImages() != nullptr) images->AddImagesFromImageList();
        images->SetImageIndex(imageIndex);
      }
      const int item = images->ItemIndex();
      // The shown text is the selected item's caption. It is empty when there is no image index or
      // no selected item.
      images->SetText(images->ImageIndex() == -1 || item < 0 ? String() : images->Items()->Items(item)->Caption());
      break;
    }
    default: dd->SetText(text); break;
  }
  // The colour is set again after the kind-specific filling, for every kind.
  dd->SetColor(Colour);
  dd->SetVisible(true);
  if (dd->CanFocus()) dd->SetFocus();
  // The detail item is chosen only after the control is shown and focused: the first item whose
  // caption equals the shown text.
  if (selectDetail) {
    TGridDetailPickerDropDown* detail = DetailPickerDropDown();
    const String shown = detail->Text();
    for (int i = 0; i < detail->Items()->Count(); ++i) {
      if (detail->Items()->Items(i)->Caption() == shown) {
        detail->SetItemIndex(i);
        break;
      }
    }
  }
  // The character is posted rather than sent, so it arrives after the focus change; it is skipped
  // while the control has no window handle.
  if (FStartEditChar != 0 && dd->HandleAllocated()) PostMessage(dd->Handle(), WM_CHAR, WPARAM(FStartEditChar), 0);
  // With DirectComboDrop the list opens at once, with no extra click.
  if (MouseActions()->DirectComboDrop()) dd->ShowDropDown();
  EditCtrl = dd;
  return true;
}

// When Store is false the switch falls to edNone, so nothing is written back, but the drop-down is
// still closed, hidden and disabled.
void DEreDuzeroVaro::HideDropDownEditor(TRealCol RC, TDisplRow ARow, bool Store) {
  TAdvCustomDropDown* dd = KindDropDown();
  if (dd == nullptr) return;
  switch (Store ? EditControl : edNone) {
    case edNone: break;
    case edMemoDropDown: SetEditCellText(RC.Value(), ARow.Value(), MemoDropDown()->EditValue()); break;
    case edColorPickerDropDown: {
      TGridColorDropDown* picker = ColorPickerDropDown();
      TColor colour = picker->SelectedColor();
      String value = picker->SelectedColorText();
      // OnColorSelected fires before anything is written into the cell.
      if (OnColorSelected) OnColorSelected(this, RC.Value(), ARow.Value(), colour, value);
      SetEditCellText(RC.Value(), ARow.Value(), value);
      // The colour text goes into the cell first; the colour itself then goes into the shape for
      // ctShape cells, else into the cell's colour.
      if (GetCellType(RC.Value(), ARow.Value()) == ctShape) SetShapeColor(RC.Value(), ARow.Value(), colour);
      else SetColors(RC.Value(), ARow.Value(), colour);
      break;
    }
    case edImagePickerDropDown: {
      int index = ImagePickerDropDown()->ImageIndex();
      if (OnImageSelected) OnImageSelected(this, RC.Value(), ARow.Value(), index);
      const TCellType type = GetCellType(RC.Value(), ARow.Value());
      // ctImageList cells store the index through SetImageIdx and ctDataImage cells store it as
      // decimal text; other cell types store nothing.
      if (type == ctImageList) SetImageIdx(RC.Value(), ARow.Value(), index);
      else if (type == ctDataImage) SetEditCellText(RC.Value(), ARow.Value(), IntToStr(index));
      break;
    }
    // Every other drop-down kind stores its plain Text.
    default: SetEditCellText(RC.Value(), ARow.Value(), dd->Text()); break;
  }
  // An open list is closed before the control is hidden and disabled.
  if (dd->DroppedDown()) dd->HideDropDown(false);
  dd->SetVisible(false);
  dd->SetEnabled(false);
}

// ---- The editors' own events

void DEreDuzeroVaro::DropDownHeaderButtonClick(TObject* Sender, int ButtonIndex) {
  (void)Sender;
  // Col() and Row() give the grid's current cell, which is the one being edited.
  if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, Col(), Row(), ButtonIndex);
}

void DEreDuzeroVaro::DropDownFooterButtonClick(TObject* Sender, int ButtonIndex) {
  (void)Sender;
  if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, Col(), Row(), ButtonIndex);
}

void DEreDuzeroVaro::ColorSelect(TObject* Sender) {
  (void)Sender;
  // This fires while a colour is picked; OnColorSelected fires only when the value is stored.
  if (!OnColorSelect) return;
  TGridColorDropDown* picker = ColorPickerDropDown();
  OnColorSelect(this, Col(), Row(), picker->SelectedColor(), picker->SelectedColorText());
}

void DEreDuzeroVaro::ImageSelect(TObject* Sender) {
  (void)Sender;
  if (OnImageSelect) OnImageSelect(this, Col(), Row(), ImagePickerDropDown()->ItemIndex());
}
