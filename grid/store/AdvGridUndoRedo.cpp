// The undo history of a grid's cell texts.
#include "grid/store/AdvGridUndoRedo.h"

#include <algorithm>

#include "grid/BaseGrid.h"
#include "platform/rtl/Invariant.h"

TAdvGridUndoRedo::TAdvGridUndoRedo(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TUndoRedoCollection>()) {}

TAdvGridUndoRedo::~TAdvGridUndoRedo() { Destroying(); }

// The history belongs to the grid it was recorded in: it goes when the component is linked to
// another grid (also after its grid was freed), so that no undo writes one grid's texts into
// another.
void TAdvGridUndoRedo::SetGrid(TBaseGrid* Value) {
  if (Value == FGrid) return;
  TBaseGrid* old = FGrid;
  FGrid = Value;
  Reset();
  if (old != nullptr) {
    old->RemoveFreeNotification(this);
    if (old->UndoRedo() == this) old->SetUndoRedo(nullptr);
  }
  if (Value != nullptr) {
    Value->FreeNotification(this);
    Value->SetUndoRedo(this);
  }
}

void TAdvGridUndoRedo::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && FGrid != nullptr && AComponent == FGrid) {
    FGrid = nullptr;
    Reset();
  }
  TComponent::Notification(AComponent, Operation);
}

void TAdvGridUndoRedo::SetMaxLevel(int Value) {
  FMaxLevel = Value;
  Trim(0);
  CheckLevels();
}

void TAdvGridUndoRedo::CheckLevels() const {
#if RCV_INVARIANTS_ON
  const int n = FItems->Count();
  RCV_INVARIANT(FLevel >= 0 && FLevel <= n, "the undo level lies between 0 and the number of items");
  RCV_INVARIANT(FOpenStart == -1 || (FOpenStart >= 0 && FOpenStart < n && FItems->Items(FOpenStart)->SequenceStart()),
                "an open run starts at a start marker inside the history");
#endif
}

// ---- recording

TUndoRedoItem* TAdvGridUndoRedo::Append() {
  TUndoRedoItem* item = FItems->Add();
  FLevel = FItems->Count();
  return item;
}

void TAdvGridUndoRedo::DropUndone() {
  while (FItems->Count() > FLevel) FItems->Delete(FItems->Count() - 1);
  if (FOpenStart >= FLevel) FOpenStart = -1;
}

void TAdvGridUndoRedo::DeleteOldest(int Count) {
  FItems->BeginUpdate();
  for (int i = 0; i < Count; ++i) FItems->Delete(0);
  FItems->EndUpdate();
  FLevel = std::max(0, FLevel - Count);
  if (FOpenStart >= 0) FOpenStart -= Count;
}

int TAdvGridUndoRedo::OldestStep() const {
  const int n = FItems->Count();
  if (n == 0) return 0;
  if (!FItems->Items(0)->SequenceStart()) return 1;
  for (int i = 1; i < n; ++i)
    if (FItems->Items(i)->SequenceStop()) return i + 1;
  return 0;
}

void TAdvGridUndoRedo::Trim(int Room) {
  if (FMaxLevel <= 0) return;
  while (FItems->Count() + Room > FMaxLevel) {
    const int step = OldestStep();
    // An open run, a step not applied (it can still be redone) and the step just recorded stay.
    if (step == 0 || step > FLevel || (Room == 0 && step == FItems->Count())) return;
    DeleteOldest(step);
  }
}

void TAdvGridUndoRedo::RegisterChange(int ACol, int ARow, const String& OrigValue, const String& Value) {
  // A change of a covered cell is its area's, recorded where the grid's own edits record it.
  const TPoint at = FGrid != nullptr && ACol >= 0 && ARow >= 0 ? FGrid->ChangeCell(ACol, ARow) : TPoint(ACol, ARow);
  RegisterRealChange(at.X, at.Y, OrigValue, Value);
}

void TAdvGridUndoRedo::RegisterRealChange(int ACol, int RealRow, const String& OrigValue, const String& Value) {
  DropUndone();
  OpenStartedRun();
  Trim(1);
  TUndoRedoItem* item = Append();
  item->SetCol(ACol);
  item->SetRow(RealRow);
  item->SetValue(Value);
  item->SetOrigValue(OrigValue);
  CheckLevels();
}

void TAdvGridUndoRedo::StartSequence() {
  if (FOpenStart < 0) FRunStarted = true;
}

void TAdvGridUndoRedo::OpenStartedRun() {
  if (!FRunStarted) return;
  FRunStarted = false;
  if (FOpenStart >= 0) return;
  Trim(1);
  TUndoRedoItem* item = Append();
  item->SetCol(-1);
  item->SetRow(-1);
  item->SetSequenceStart(true);
  FOpenStart = FItems->Count() - 1;
  CheckLevels();
}

void TAdvGridUndoRedo::StopSequence() {
  FRunStarted = false;
  if (FOpenStart < 0) return;
  DropUndone();
  const int start = FOpenStart;
  FOpenStart = -1;
  // A run without changes leaves no step behind.
  if (start == FItems->Count() - 1) {
    FItems->Delete(start);
    FLevel = FItems->Count();
    CheckLevels();
    return;
  }
  TUndoRedoItem* item = Append();
  item->SetCol(-1);
  item->SetRow(-1);
  item->SetSequenceStop(true);
  CheckLevels();
}

void TAdvGridUndoRedo::Reset() {
  FItems->Clear();
  FLevel = 0;
  FOpenStart = -1;
  FRunStarted = false;
  CheckLevels();
}

void TAdvGridUndoRedo::Follow(const std::function<int(int)>& Where, bool Rows) {
  for (int i = 0; i < FItems->Count(); ++i) {
    TUndoRedoItem* item = FItems->Items(i);
    if (item->SequenceStart() || item->SequenceStop()) continue;
    const int to = Where(Rows ? item->Row() : item->Col());
    // A step that lost its cell cannot be undone or redone anywhere else.
    if (to < 0) return Reset();
    if (Rows) item->SetRow(to);
    else item->SetCol(to);
  }
}

void TAdvGridUndoRedo::RowsMoved(const std::function<int(int)>& Where) { Follow(Where, true); }

void TAdvGridUndoRedo::ColsMoved(const std::function<int(int)>& Where) { Follow(Where, false); }

// ---- undoing and redoing

void TAdvGridUndoRedo::Apply(TUndoRedoItem* Item, bool Undoing) {
  // The real column and row, met with the base grid's int members (any TBaseGrid can hold the
  // history, so the typed converters of the string grid are not at hand).
  const int k = Item->Col(), r = Item->Row();
  if (k < 0 || r < 0) return;
  const String& text = Undoing ? Item->OrigValue() : Item->Value();
  const TAdvGridUndoRedoEvent& event = Undoing ? OnUndo : OnRedo;
  if (event) event(this, FGrid, k, r, FGrid->RealRowCell(k, r), text);
  // The event may have unlinked the grid.
  if (FGrid == nullptr) return;
  FGrid->SetRealRowCell(k, r, text);
  // The changed cell becomes the current one when it can be (a shown, not a fixed cell).
  const int col = FGrid->DisplColIndex(k), row = FGrid->DisplRowOfReal(r);
  // A covered cell of a merged area is never current: its area's base is, in one move.
  if (col >= FGrid->FixedCols() && col < FGrid->ColCount() && row >= FGrid->FixedRows() && row < FGrid->RowCount()) {
    const TPoint to = FGrid->CurrentCellFor(col, row);
    if (to.X != FGrid->Col() || to.Y != FGrid->Row()) FGrid->MoveColRow(to.X, to.Y, true, true);
  }
}

void TAdvGridUndoRedo::Undo() {
  // Start markers at the top (a run opened without changes after it) are stepped over.
  while (FGrid != nullptr && FLevel > 0 && FLevel <= FItems->Count()) {
    int i = FLevel - 1;
    TUndoRedoItem* item = FItems->Items(i);
    if (item->SequenceStart()) {
      FLevel = i;
      continue;
    }
    if (item->SequenceStop()) {
      --i;
      while (i >= 0 && !FItems->Items(i)->SequenceStart() && FGrid != nullptr) {
        FLevel = i + 1;
        Apply(FItems->Items(i), true);
        --i;
      }
      // The run's start marker (or the history's beginning) is where the step began.
      FLevel = std::max(i, 0);
      CheckLevels();
      if (FGrid != nullptr) FGrid->Invalidate();
      return;
    }
    Apply(item, true);
    if (FGrid != nullptr && FGrid->Row() == FGrid->DisplRowOfReal(item->Row()))
      FGrid->RepaintCell(FGrid->Col(), FGrid->Row());
    FLevel = i;
    CheckLevels();
    return;
  }
}

void TAdvGridUndoRedo::Redo() {
  if (FGrid == nullptr || FLevel < 0 || FLevel >= FItems->Count()) return;
  int i = FLevel;
  TUndoRedoItem* item = FItems->Items(i);
  if (item->SequenceStart()) {
    ++i;
    // To the run's stop marker, or to the history's end for a run still open.
    while (i < FItems->Count() && !FItems->Items(i)->SequenceStop() && FGrid != nullptr) {
      Apply(FItems->Items(i), false);
      ++i;
      FLevel = i;
    }
    FLevel = std::min(i + 1, FItems->Count());
    CheckLevels();
    if (FGrid != nullptr) FGrid->Invalidate();
    return;
  }
  if (!item->SequenceStop()) Apply(item, false);
  FLevel = i + 1;
  CheckLevels();
}
