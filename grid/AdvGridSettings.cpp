/*
 * Implements the grid's settings objects: their setters, their Assign copies and the way a change
 * reaches the grid. Objects built with a grid keep it in FGrid and invalidate or repaint part of
 * it on change, each such call skipped when the grid is null. The other objects announce changes
 * through their OnChange or OnEnableChange handler, which fires only when set. Every Assign takes
 * the source through dynamic_cast and returns with nothing changed when it is of another type.
 * Several setter sets and copies are expanded from X-macro lists.
 */
#include "grid/AdvGridSettings.h"

#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"

// ===========================================================================
// TControlLook

TControlLook::TControlLook(DEreDuzeroVaro* AGrid)
    : FGrid(AGrid),
      FCheckedGlyph(std::make_unique<TBitmap>()),
      FUnCheckedGlyph(std::make_unique<TBitmap>()),
      FRadioOnGlyph(std::make_unique<TBitmap>()),
      FRadioOffGlyph(std::make_unique<TBitmap>()),
      FDropDownHeader(std::make_unique<THeaderAppearance>(this)),
      FDropDownFooter(std::make_unique<TFooterAppearance>(this)) {
  // Runs after all members exist; the four mirror setters it calls already push clNone to the grid
  // when one is given.
  Init();
}

TControlLook::~TControlLook() = default;

// A look made without a grid only stores its values.
void TControlLook::Repaint() {
  if (FGrid) FGrid->Invalidate();
}

// Expanded once for each entry of TCONTROLLOOK_PLAIN; there is no equality check, so setting the
// current value repaints anyway.
#define TCONTROLLOOK_SET(Type, Name, Default) \
  void TControlLook::Set##Name(Type Value) {  \
    F##Name = Value;                          \
    Repaint();                                \
  }
TCONTROLLOOK_PLAIN(TCONTROLLOOK_SET)

// From and To go to the grid's look gradient only when set; the mirror colours always.
void TControlLook::SetFixedGradientFrom(TColor Value) {
  // None of these four calls Repaint itself. With clNone the grid keeps the gradient it had, while
  // this field holds clNone.
  FFixedGradientFrom = Value;
  if (FGrid && Value != clNone) FGrid->SetZOLGradientFrom(Value);
}
void TControlLook::SetFixedGradientTo(TColor Value) {
  FFixedGradientTo = Value;
  if (FGrid && Value != clNone) FGrid->SetZOLGradientTo(Value);
}
void TControlLook::SetFixedGradientMirrorFrom(TColor Value) {
  FFixedGradientMirrorFrom = Value;
  if (FGrid) FGrid->SetZOLGradientMirrorFrom(Value);
}
void TControlLook::SetFixedGradientMirrorTo(TColor Value) {
  FFixedGradientMirrorTo = Value;
  if (FGrid) FGrid->SetZOLGradientMirrorTo(Value);
}

// The hover and down colours go to the grid's fields of the same names.
#define TCONTROLLOOK_PASS_SET(Name, Always)                          \
  void TControlLook::SetFixedGradient##Name(TColor Value) {          \
    FFixedGradient##Name = Value;                                    \
    if (FGrid && (Always || Value != clNone)) FGrid->FZOLGrad##Name = Value; \
  }
// With Always false, clNone is kept here only: SetFixedGradientHoverFrom(clNone) leaves the grid's
// FZOLGradHoverFrom unchanged. The four mirror setters pass clNone through as well.
TCONTROLLOOK_PASS_SET(HoverFrom, false)
TCONTROLLOOK_PASS_SET(HoverTo, false)
TCONTROLLOOK_PASS_SET(HoverBorder, false)
TCONTROLLOOK_PASS_SET(DownFrom, false)
TCONTROLLOOK_PASS_SET(DownTo, false)
TCONTROLLOOK_PASS_SET(DownBorder, false)
TCONTROLLOOK_PASS_SET(HoverMirrorFrom, true)
TCONTROLLOOK_PASS_SET(HoverMirrorTo, true)
TCONTROLLOOK_PASS_SET(DownMirrorFrom, true)
TCONTROLLOOK_PASS_SET(DownMirrorTo, true)

void TControlLook::Init() {
  // The first ten fields are written directly, so these defaults stay local and are not pushed to
  // the grid's gradient or hover and down fields.
  FFixedGradientFrom = clNone;
  FFixedGradientTo = clNone;
  FFixedGradientMirrorFrom = clNone;
  FFixedGradientMirrorTo = clNone;
  FFixedGradientHoverFrom = 0x808080;
  FFixedGradientHoverTo = 0xFFFFFF;
  FFixedGradientHoverBorder = 0xC0C0C0;
  FFixedGradientDownFrom = 0x808080;
  FFixedGradientDownTo = 0xC0C0C0;
  FFixedGradientDownBorder = 0x808080;
  // Through the setters, whose Always is true, so a grid already set gets clNone in its four
  // mirror fields at construction.
  SetFixedGradientHoverMirrorFrom(clNone);
  SetFixedGradientHoverMirrorTo(clNone);
  SetFixedGradientDownMirrorFrom(clNone);
  SetFixedGradientDownMirrorTo(clNone);
}

// The owned bitmap takes Value's contents through Assign; the Value pointer itself is never
// stored.
void TControlLook::SetGlyph(std::unique_ptr<TBitmap>& Field, TBitmap* Value) {
  Field->Assign(Value);
  Repaint();
}
void TControlLook::SetCheckedGlyph(TBitmap* Value) { SetGlyph(FCheckedGlyph, Value); }
void TControlLook::SetUnCheckedGlyph(TBitmap* Value) { SetGlyph(FUnCheckedGlyph, Value); }
void TControlLook::SetRadioOnGlyph(TBitmap* Value) { SetGlyph(FRadioOnGlyph, Value); }
void TControlLook::SetRadioOffGlyph(TBitmap* Value) { SetGlyph(FRadioOffGlyph, Value); }

// Copies fields directly, not through the setters: the grid's gradient fields are not updated and
// nothing repaints. FGrid stays this object's own.
void TControlLook::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TControlLook*>(Source);
  if (!s) return;
  FCheckSize = s->FCheckSize;
  FRadioSize = s->FRadioSize;
  FControlStyle = s->FControlStyle;
  FCheckedGlyph->Assign(s->FCheckedGlyph.get());
  FUnCheckedGlyph->Assign(s->FUnCheckedGlyph.get());
  FRadioOnGlyph->Assign(s->FRadioOnGlyph.get());
  FRadioOffGlyph->Assign(s->FRadioOffGlyph.get());
  FProgressMarginX = s->FProgressMarginX;
  FProgressMarginY = s->FProgressMarginY;
  FCommentColor = s->FCommentColor;
  FColor = s->FColor;
  FProgressBorderColor = s->FProgressBorderColor;
  FCheckAlwaysActive = s->FCheckAlwaysActive;
  FRadioAlwaysActive = s->FRadioAlwaysActive;
// One copy line for each entry of TCONTROLLOOK_GRADIENTS.
#define TCONTROLLOOK_COPY_GRADIENT(Name, Default) F##Name = s->F##Name;
  TCONTROLLOOK_GRADIENTS(TCONTROLLOOK_COPY_GRADIENT)
  FDropDownAlwaysVisible = s->FDropDownAlwaysVisible;
  FSpinButtonsAlwaysVisible = s->FSpinButtonsAlwaysVisible;
  FDropDownCount = s->FDropDownCount;
  FDropDownFooter->Assign(s->FDropDownFooter.get());
  FDropDownHeader->Assign(s->FDropDownHeader.get());
}

// ===========================================================================
// TGridProgressAppearance

void TGridProgressAppearance::Changed() {
  if (OnChange) OnChange(this);
}

// Unlike the look's setters, an unchanged value returns before Changed, so no OnChange fires.
#define TGRIDPROGRESS_SET(Type, Name, Default)          \
  void TGridProgressAppearance::Set##Name(Type Value) { \
    if (F##Name == Value) return;                       \
    F##Name = Value;                                    \
    Changed();                                          \
  }
TGRIDPROGRESS_STORED(TGRIDPROGRESS_SET)

void TGridProgressAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TGridProgressAppearance*>(Source);
  if (!s) return;
#define TGRIDPROGRESS_COPY(Type, Name, Default) F##Name = s->F##Name;
  // Every stored field is copied first; Changed then fires once for the whole copy, not once per
  // field.
  TGRIDPROGRESS_STORED(TGRIDPROGRESS_COPY)
  Changed();
}

// ===========================================================================
// TBackGround

TBackGround::TBackGround(DEreDuzeroVaro* AGrid) : FGrid(AGrid), FBitmap(std::make_unique<TBitmap>()) {}
TBackGround::~TBackGround() = default;

void TBackGround::Repaint() {
  if (FGrid) FGrid->Invalidate();
}

// All seven fields are copied first and the grid repaints once at the end.
void TBackGround::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TBackGround*>(Source);
  if (!s) return;
  FBitmap->Assign(s->FBitmap.get());
  FLeft = s->FLeft;
  FTop = s->FTop;
  FDisplay = s->FDisplay;
  FCells = s->FCells;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  Repaint();
}

void TBackGround::SetBitmap(TBitmap* Value) {
  FBitmap->Assign(Value);
  Repaint();
}
// Like every TBackGround setter, no equality check: each call invalidates the grid even when the
// value is the same.
void TBackGround::SetLeft(int Value) {
  FLeft = Value;
  Repaint();
}
void TBackGround::SetTop(int Value) {
  FTop = Value;
  Repaint();
}
void TBackGround::SetDisplay(TBackGroundDisplay Value) {
  FDisplay = Value;
  Repaint();
}
void TBackGround::SetCells(TBackGroundCells Value) {
  FCells = Value;
  Repaint();
}
void TBackGround::SetColor(TColor Value) {
  FColor = Value;
  Repaint();
}
void TBackGround::SetColorTo(TColor Value) {
  FColorTo = Value;
  Repaint();
}

// ===========================================================================
// TBalloonSettings, TShowModified

void TBalloonSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TBalloonSettings*>(Source);
  if (!s) return;
  FTextColor = s->FTextColor;
  FBackgroundColor = s->FBackgroundColor;
  FInitialDelay = s->FInitialDelay;
  FAutoHideDelay = s->FAutoHideDelay;
  FReshowDelay = s->FReshowDelay;
  // Set last through the setter, so OnEnableChange fires once with the colours and delays already
  // copied, even when the enable state is unchanged.
  SetEnable(s->FEnable);
}

void TBalloonSettings::SetEnable(bool Value) {
  // Fires OnEnableChange on every call, whether or not the value changed.
  FEnable = Value;
  if (OnEnableChange) OnEnableChange(this);
}

void TShowModified::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TShowModified*>(Source);
  if (!s) return;
  // Written directly, so copying fires no OnChange, unlike SetEnabled and SetColor.
  FColor = s->FColor;
  FEnabled = s->FEnabled;
}

void TShowModified::SetEnabled(bool Value) {
  FEnabled = Value;
  if (OnChange) OnChange(this);
}

void TShowModified::SetColor(TColor Value) {
  FColor = Value;
  if (OnChange) OnChange(this);
}

// ===========================================================================
// TFilterDropDown

TFilterDropDown::TFilterDropDown()
    : FFont(std::make_unique<TFont>()), FGlyph(std::make_unique<TBitmap>()), FGlyphActive(std::make_unique<TBitmap>()) {
  // A change of either bitmap itself (loaded, drawn on, resized) is a change of the settings.
  for (TBitmap* b : {FGlyph.get(), FGlyphActive.get()})
    b->OnChange = [this](TObject*) {
      // The sender passed on is the settings object, not the bitmap that changed. The lambda holds
      // this, which stays valid because both bitmaps are owned here.
      if (OnChange) OnChange(this);
    };
}
TFilterDropDown::~TFilterDropDown() = default;

void TFilterDropDown::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFilterDropDown*>(Source);
  if (!s) return;
  FColor = s->FColor;
  FColumnWidth = s->FColumnWidth;
  FFont->Assign(s->FFont.get());
  FHeight = s->FHeight;
  FWidth = s->FWidth;
  FGlyph->Assign(s->FGlyph.get());
  FGlyphActive->Assign(s->FGlyphActive.get());
}

// Calls no handler itself; in this code only the bitmap handlers set in the constructor raise
// OnChange.
void TFilterDropDown::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TFilterDropDown::SetGlyphActive(TBitmap* Value) { FGlyphActive->Assign(Value); }

// ===========================================================================
// TDragScrollOptions

void TDragScrollDelays::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDragScrollDelays*>(Source);
  if (!s) return;
  FInitialDelay = s->FInitialDelay;
  FRepeatDelay = s->FRepeatDelay;
}

void TDragScrollMargins::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDragScrollMargins*>(Source);
  if (!s) return;
  FTopMargin = s->FTopMargin;
  FBottomMargin = s->FBottomMargin;
  FLeftMargin = s->FLeftMargin;
  FRightMargin = s->FRightMargin;
}

TDragScrollOptions::TDragScrollOptions()
    : FDelays(std::make_unique<TDragScrollDelays>()), FMargins(std::make_unique<TDragScrollMargins>()) {}
TDragScrollOptions::~TDragScrollOptions() = default;

void TDragScrollOptions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDragScrollOptions*>(Source);
  if (!s) return;
  // Margins, delays and the active flag are copied with no notification.
  FMargins->Assign(s->FMargins.get());
  FDelays->Assign(s->FDelays.get());
  FActive = s->FActive;
}

// ===========================================================================
// TSortSettings

TSortSettings::TSortSettings(DEreDuzeroVaro* AGrid)
    : FGrid(AGrid),
      FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()),
      FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}

TSortSettings::~TSortSettings() = default;

void TSortSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSortSettings*>(Source);
  if (!s) return;
  FAutoSortForGrouping = s->FAutoSortForGrouping;
  FAutoColumnMerge = s->FAutoColumnMerge;
  FColumn = s->FColumn;
  FShow = s->FShow;
  FIndexShow = s->FIndexShow;
  FIndexColor = s->FIndexColor;
  FFull = s->FFull;
  FSingleColumn = s->FSingleColumn;
  FIgnoreBlanks = s->FIgnoreBlanks;
  FBlankPos = s->FBlankPos;
  FAutoFormat = s->FAutoFormat;
  FDirection = s->FDirection;
  FUpGlyph->Assign(s->FUpGlyph.get());
  FDownGlyph->Assign(s->FDownGlyph.get());
  FIndexUpGlyph->Assign(s->FIndexUpGlyph.get());
  FIndexDownGlyph->Assign(s->FIndexDownGlyph.get());
  FIndexSortKey = s->FIndexSortKey;
  FInitSortDirection = s->FInitSortDirection;
  FFixedCols = s->FFixedCols;
  FNormalCellsOnly = s->FNormalCellsOnly;
  FRow = s->FRow;
  FUndoSort = s->FUndoSort;
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderMirrorColor = s->FHeaderMirrorColor;
  FHeaderMirrorColorTo = s->FHeaderMirrorColorTo;
}

String TSortSettings::SaveToString() const {
  // With the index shown the string is "i;" followed by the grid's sort-index string, or just "i;"
  // without a grid. Otherwise it is the direction and column: descending on column 3 gives "d3",
  // any other direction "u3", and after Remove "u-1".
  if (FIndexShow) return u"i;" + (FGrid ? FGrid->SortIndexes()->SaveToString() : String());
  return (FDirection == sdDescending ? u"d" : u"u") + IntToStr(FColumn);
}

void TSortSettings::Remove() {
  // -1 marks no sort column; it is reset even without a grid.
  FColumn = -1;
  if (!FGrid) return;
  FGrid->SortIndexes()->Clear();
  // The last fixed row is repainted so the sort state shown there goes away.
  FGrid->RepaintRow(FGrid->TCustomGrid::FixedRows() - 1);
}

void TSortSettings::SetShow(bool Value) {
  if (FShow == Value) return;
  FShow = Value;
  if (FGrid) FGrid->Invalidate();
}

void TSortSettings::SetRow(int Value) {
  // The sort row must be one of the fixed rows: with one fixed row only 0 or a negative passes.
  // Without a grid any value is taken.
  if (FGrid && Value >= FGrid->TCustomGrid::FixedRows())
    throw Exception(u"Sort row should be smaller than number of fixed rows");
  FRow = Value;
}

// Shared by the four header-colour setters; an unchanged value is ignored, and only the last fixed
// row repaints, and only when there are fixed rows.
void TSortSettings::SetHeader(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (FGrid && FGrid->TCustomGrid::FixedRows() > 0) FGrid->RepaintRow(FGrid->TCustomGrid::FixedRows() - 1);
}
void TSortSettings::SetHeaderColor(TColor Value) { SetHeader(FHeaderColor, Value); }
void TSortSettings::SetHeaderColorTo(TColor Value) { SetHeader(FHeaderColorTo, Value); }
void TSortSettings::SetHeaderMirrorColor(TColor Value) { SetHeader(FHeaderMirrorColor, Value); }
void TSortSettings::SetHeaderMirrorColorTo(TColor Value) { SetHeader(FHeaderMirrorColorTo, Value); }

// ===========================================================================
// TFilterData, TFilter

void TFilterData::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFilterData*>(Source);
  if (!s) return;
#define TFILTERDATA_COPY(Type, Name, Default) F##Name = s->F##Name;
  // One copy line for each entry of TFILTERDATA_STORED; no change is announced.
  TFILTERDATA_STORED(TFILTERDATA_COPY)
}

// The collection belongs to the grid and makes each item as a TFilterData through the factory
// lambda.
TFilter::TFilter(DEreDuzeroVaro* AGrid)
    : TOwnedCollection(AGrid, [](TCollection* c) { return new TFilterData(c); }), FGrid(AGrid) {}

TFilterData* TFilter::Add() {
  auto* item = static_cast<TFilterData*>(TCollection::Add());
  // Count already includes the new item: the first filter gets foNONE and every later one foAND,
  // e.g. the third is joined with foAND.
  item->SetOperation(Count() == 1 ? foNONE : foAND);
  return item;
}

// Appends through the collection's Add whatever the index, and leaves the operation as the item
// was made.
TFilterData* TFilter::Insert(int) { return static_cast<TFilterData*>(TCollection::Add()); }

TFilterData* TFilter::GetColFilter(int Col) {
  // The first filter on the column is returned; when none exists one is appended through Add, so
  // its operation follows Add's rule.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column() == Col) return Items(i);
  TFilterData* item = Add();
  // The column is stored narrowed to int16_t.
  item->SetColumn(static_cast<int16_t>(Col));
  return item;
}

void TFilter::RemoveColumnFilter(int Col) {
  // Walks backwards so a deletion never shifts an item not yet visited; every filter on the column
  // goes, duplicates included.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Column() == Col) Delete(i);
  // Cell (Col, 0) is repainted even when no filter was removed.
  if (FGrid) FGrid->RepaintCell(Col, 0);
}

bool TFilter::HasFilter(int Col) const {
  // True as soon as any filter names the column; no filter is created, unlike GetColFilter.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column() == Col) return true;
  return false;
}

// ===========================================================================
// TGrouping

void TGrouping::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TGrouping*>(Source);
  if (!s) return;
  // Copies the fourteen grouping fields directly; nothing repaints and no handler fires.
  FGroupCountFormat = s->FGroupCountFormat;
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderTextColor = s->FHeaderTextColor;
  FHeaderUnderline = s->FHeaderUnderline;
  FMergeHeader = s->FMergeHeader;
  FMergeSummary = s->FMergeSummary;
  FShowGroupCount = s->FShowGroupCount;
  FSummaryColor = s->FSummaryColor;
  FSummaryColorTo = s->FSummaryColorTo;
  FSummaryTextColor = s->FSummaryTextColor;
  FSummaryLine = s->FSummaryLine;
  FAutoCheckGroup = s->FAutoCheckGroup;
  FAutoSelectGroup = s->FAutoSelectGroup;
}
