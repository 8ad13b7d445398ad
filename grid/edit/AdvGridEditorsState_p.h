#pragma once
// The grid's editor controls and the editing area's own windows, kept out of the grid's
// header: only the sources that make, place or restyle the editors see them. Each control is
// made on first use and owned by the grid as a component; these are the grid's handles on them.

#include "grid/AdvGrid.h"

struct DEreDuzeroVaro::TEditorsState {
  // The built-in editors by kind.
  class TGridSpin* FEditSpin = nullptr;
  class TGridCombo* FEditCombo = nullptr;
  class TGridCheckBox* FEditCheck = nullptr;
  class TGridEditBtn* FEditBtn = nullptr;
  class TGridUnitEditBtn* FUnitEditBtn = nullptr;
  class TGridButton* FGridButton = nullptr;
  class TGridDatePicker* FEditDate = nullptr;
  class TGridDateTimePicker* FEditDateTime = nullptr;
  // The drop-down editors.
  class TGridTrackbarDropDown* FEditTrackBar = nullptr;
  class TGridMemoDropDown* FEditMemo = nullptr;
  class TGridCalculatorDropDown* FEditCalculator = nullptr;
  class TGridTimepickerDropDown* FEditTimePicker = nullptr;
  class TGridDetailPickerDropDown* FEditDetailPicker = nullptr;
  class TGridGridDropDown* FEditGridPicker = nullptr;
  class TGridColorDropDown* FEditColorPicker = nullptr;
  class TGridImageDropDown* FEditImagePicker = nullptr;
  // The grid drop-down editor of the registered factory, asked for once.
  class TAdvCustomDropDown* FEditAdvGridPicker = nullptr;
  bool FAdvGridPickerAsked = false;
  class TAdvRichEdit* FInplaceRichEdit = nullptr;
  // The editors of the form controls inside tagged cells, and the control being edited.
  class TControlEdit* FEditControl = nullptr;
  class TControlCombo* FComboControl = nullptr;
  String FCtrlID, FCtrlType;
  // The fixed-cell editors.
  class TGridTransEdit* FEditTrans = nullptr;
  class TGridTransCombo* FComboTrans = nullptr;
  // The refused value's balloon, made on first use.
  class TBalloonTip* FInvalidEntryBalloon = nullptr;
  // The pop-up form of esPopup links: the grid's own, made on first use.
  TForm* FEditLinkForm = nullptr;
};

inline DEreDuzeroVaro::TEditorsState& DEreDuzeroVaro::EditorsState() { return AreaState(FEditorsState); }
