// The item selector of the picker drop-downs (part of the drop-down unit).

#include "dropdowns/AdvDropDownSelector.h"

#include <algorithm>
#include <utility>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "dropdowns/AdvDropDownBars.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Items

TPickerItem::TPickerItem(TCollection* Collection) : TCollectionItem(Collection) {}

TPickerItem::~TPickerItem() = default;

TPicture* TPickerItem::Image() const {
  // The picture is created on first access, so items without images carry none.
  if (!FImage) FImage = std::make_unique<TPicture>();
  return FImage.get();
}

void TPickerItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  // Changed(false) reports a change to this item alone to its collection.
  Changed(false);
}

void TPickerItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

bool TPickerItem::AssignItem(TPersistent* Source) {
  auto* src = dynamic_cast<TPickerItem*>(Source);
  if (src == nullptr) return false;
  SetCaption(src->FCaption);
  SetImageIndex(src->FImageIndex);
  // A picture is copied only if either side has one, so assigning between image-less items creates
  // none.
  if (src->FImage || FImage) Image()->Assign(src->Image());
  // The enabled flag is copied without a change notice.
  FEnabled = src->FEnabled;
  // Returns false for a source that is not a TPickerItem, leaving this item as it was.
  return true;
}

const String& TSelectorItemSource::Hint(int) const {
  // A static empty string, so the returned reference stays valid after the call.
  static const String none;
  return none;
}

namespace {

// The selector's own items as the panel reads them.
class TOwnItemSource : public TSelectorItemSource {
public:
  // Holds the items without owning them. Indexes are not range-checked here; callers check them
  // against Count().
  explicit TOwnItemSource(const TSelectorItems* Items) : FItems(Items) {}
  int Count() const override { return FItems->Count(); }
  const String& Caption(int Index) const override { return FItems->Items(Index)->Caption(); }
  int ImageIndex(int Index) const override { return FItems->Items(Index)->ImageIndex(); }
  TGraphic* Graphic(int Index) const override { return FItems->Items(Index)->Graphic(); }
  bool Enabled(int Index) const override { return FItems->Items(Index)->Enabled(); }
  TColor Color(int Index) const override { return FItems->Items(Index)->Color(); }
  const String& Hint(int Index) const override { return FItems->Items(Index)->Hint(); }

private:
  const TSelectorItems* FItems;
};

}  // namespace

const String& TPickerItemSource::Hint(int Index) const {
  // When set, FHintOf supplies each item's hint; otherwise the hint is the empty default.
  return FHintOf != nullptr ? FHintOf(Item(Index)) : TSelectorItemSource::Hint(Index);
}

TRect TSelectorItem::Rect() const {
  auto* selector = Collection() != nullptr ? dynamic_cast<TAdvCustomItemSelector*>(Collection()->GetOwner()) : nullptr;
  // Without an owning selector or panel the rect is empty; otherwise it is in the panel's
  // coordinates.
  if (selector == nullptr || selector->ItemSelectorPanel() == nullptr) return TRect();
  return selector->ItemSelectorPanel()->GetItemRect(Index());
}

void TSelectorItem::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed(false);
}

void TSelectorItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSelectorItem*>(Source);
  if (src == nullptr) {
    // Sources of any other type fall back to the base assignment.
    TCollectionItem::Assign(Source);
    return;
  }
  // The shared picker fields are copied first, then the selector's own colour and hint.
  AssignItem(src);
  SetColor(src->FColor);
  FHint = src->FHint;
}

// ---------------------------------------------------------------------------
// The host

TAdvCustomItemSelector::TAdvCustomItemSelector(TComponent* AOwner)
    : TScrollingWinControl(AOwner),
      FItems(std::make_unique<TSelectorItems>(this)),
      FOwnSource(std::make_unique<TOwnItemSource>(FItems.get())),
      FSource(FOwnSource.get()),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
  SetColor(clWindow);
  SetParentColor(false);
  SetAutoScroll(true);
  // The content follows the thumb while it is dragged.
  VertScrollBar()->SetTracking(true);
  // Any change to the items lays the panel out again.
  FItems->OnChange = [this](TObject*) { UpdateSelectorPanel(); };
  // The panel is created here and laid out at once, so it exists for the selector's whole life.
  CreateSelectorPanel();
  UpdateSelectorPanel();
}

TAdvCustomItemSelector::~TAdvCustomItemSelector() {
  // The panel reads the items: it goes before them.
  FItems->OnChange = nullptr;
  // OnChange is cleared before the delete, so items changed while being destroyed cannot reach a
  // deleted panel.
  delete FItemSelectorPanel;
  FItemSelectorPanel = nullptr;
}

void TAdvCustomItemSelector::CreateSelectorPanel() {
  // The panel is made once; later calls do nothing.
  if (FItemSelectorPanel != nullptr) return;
  FItemSelectorPanel = new TCustomItemSelector(this);
  FItemSelectorPanel->SetParent(this);
  // The panel's selection is reported as the host's OnItemSelect, with the host as sender.
  FItemSelectorPanel->OnItemSelect = [this](TObject*) {
    if (OnItemSelect) OnItemSelect(this);
  };
}

void TAdvCustomItemSelector::UpdateSelectorPanel() {
  if (FItemSelectorPanel != nullptr) FItemSelectorPanel->UpdateLayout();
}

void TAdvCustomItemSelector::SetItemSource(TSelectorItemSource* Value) {
  // A null value goes back to the selector's own items; setting the current source again does not
  // lay the panel out.
  const TSelectorItemSource* source = Value != nullptr ? Value : FOwnSource.get();
  if (source == FSource) return;
  FSource = source;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetSelectorType(TSelectorType Value) {
  if (Value == FSelectorType) return;
  FSelectorType = Value;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetColumns(int Value) {
  // Values below 1 are ignored, because the layout divides item indexes by the column count.
  if (Value <= 0 || Value == FColumns) return;
  FColumns = Value;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetColorBoxWidth(int Value) {
  if (Value == FColorBoxWidth) return;
  FColorBoxWidth = Value;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetColorBoxHeight(int Value) {
  if (Value == FColorBoxHeight) return;
  FColorBoxHeight = Value;
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  // Free notification moves to the new list, so Notification can drop the pointer when that list
  // is freed.
  if (FImages != nullptr) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages != nullptr) FImages->FreeNotification(this);
  UpdateSelectorPanel();
}

void TAdvCustomItemSelector::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  // Skipped while the selector itself is being destroyed.
  if (Operation == opRemove && AComponent == FImages && !ComponentState().Contains(csDestroying)) FImages = nullptr;
}

void TAdvCustomItemSelector::WMMouseWheel(TWMMouseWheel& Message) {
  // A handled turn answers 1 and goes no further.
  if (DoMouseWheel(KeysToShiftState(Message.Keys()), Message.WheelDelta(), Message.Pos())) {
    Message.SetResult(1);
    return;
  }
  // Unhandled turns go to the window holding the selector (a drop-down's window).
  if (Parent() != nullptr) Message.SetResult(Parent()->Perform(WM_MOUSEWHEEL, Message.M.WParam, Message.M.LParam));
}

void TAdvCustomItemSelector::WMGetDlgCode(TWMGetDlgCode& Message) {
  // Asks the dialog to pass arrows and all other keys to the selector instead of using them for
  // navigation.
  Message.SetResult(DLGC_WANTARROWS | DLGC_WANTALLKEYS);
}

int TAdvCustomItemSelector::ItemIndex() const {
  return FItemSelectorPanel != nullptr ? FItemSelectorPanel->ItemIndex() : -1;
}

void TAdvCustomItemSelector::SetItemIndex(int Value) {
  if (FItemSelectorPanel == nullptr) return;
  FItemSelectorPanel->SetItemIndex(Value);
  // Scrolls to the panel's index after the set. That index stays the old one when Value names a
  // disabled item.
  ScrollItemInView(FItemSelectorPanel->ItemIndex());
}

int TAdvCustomItemSelector::ItemHot() const {
  return FItemSelectorPanel != nullptr ? FItemSelectorPanel->ItemHot() : -1;
}

// Runs one panel step, then scrolls to the hot item for hot steps or to the selected item for the
// rest.
void TAdvCustomItemSelector::PanelStep(void (TCustomItemSelector::*Step)(), bool Hot) {
  if (FItemSelectorPanel == nullptr) return;
  (FItemSelectorPanel->*Step)();
  ScrollItemInView(Hot ? ItemHot() : ItemIndex());
}

void TAdvCustomItemSelector::SelectFirst() { PanelStep(&TCustomItemSelector::SelectFirst, false); }
void TAdvCustomItemSelector::SelectLast() { PanelStep(&TCustomItemSelector::SelectLast, false); }
void TAdvCustomItemSelector::SelectNext() { PanelStep(&TCustomItemSelector::SelectNext, false); }
void TAdvCustomItemSelector::SelectPrevious() { PanelStep(&TCustomItemSelector::SelectPrevious, false); }
void TAdvCustomItemSelector::HotNext() { PanelStep(&TCustomItemSelector::HotNext, true); }
void TAdvCustomItemSelector::HotPrevious() { PanelStep(&TCustomItemSelector::HotPrevious, true); }

bool TAdvCustomItemSelector::LookupItem(const String& S) {
  return FItemSelectorPanel != nullptr && FItemSelectorPanel->LookupItem(S);
}

void TAdvCustomItemSelector::ScrollItemInView(int Index) {
  // No panel, an out-of-range index or no vertical scroll bar means no scrolling.
  if (FItemSelectorPanel == nullptr || Index < 0 || Index >= FSource->Count()) return;
  TControlScrollBar* bar = VertScrollBar();
  if (!bar->IsScrollBarVisible()) return;
  TRect r = FItemSelectorPanel->GetItemRect(Index);
  // The bar's margin pads the item above and below, so it does not end flush with the edge of the
  // view.
  r.Top -= bar->Margin();
  r.Bottom += bar->Margin();
  // Into the host's client coordinates (the panel moves as the content scrolls).
  OffsetRect(&r, FItemSelectorPanel->Left(), FItemSelectorPanel->Top());
  const int clientHeight = ClientHeight();
  // An item above the view lowers the position by its overhang; an item below raises it. With a
  // client height of 100 and an item at 90..110, the position rises by 10.
  if (r.Top < 0) {
    bar->SetPosition(bar->Position() + r.Top);
  } else if (r.Bottom > clientHeight) {
    // An item taller than the view is scrolled to its top instead of its bottom.
    if (r.Height() > clientHeight) r.Bottom = clientHeight + r.Top;
    bar->SetPosition(bar->Position() + r.Bottom - clientHeight);
  }
}

int TAdvCustomItemSelector::GetVisibleItemCount() const {
  if (FItemSelectorPanel == nullptr || FSource->Count() == 0) return 0;
  const int itemHeight = FItemSelectorPanel->GetItemRect(0).Height();
  if (itemHeight < 1) return 0;
  // 20 pixels are taken off for a visible horizontal bar. With a height of 120, items 20 high and
  // 3 columns, the count is 6 rows × 3 = 18.
  const int h = Height() - (HorzScrollBar()->IsScrollBarVisible() ? 20 : 0);
  return h / itemHeight * FColumns;
}

TSize TAdvCustomItemSelector::GetPanelSize() const {
  // 100 by 50 matches the size UpdateLayout gives a panel without items.
  if (FItemSelectorPanel == nullptr) return TSize{100, 50};
  return TSize{FItemSelectorPanel->Width(), FItemSelectorPanel->Height()};
}

// ---------------------------------------------------------------------------
// The panel

TCustomItemSelector::TCustomItemSelector(TComponent* AOwner) : TCustomControl(AOwner) {
  // The owner must be the host selector, and any other owner throws, so FAdvItemSelector is never
  // null afterwards.
  FAdvItemSelector = dynamic_cast<TAdvCustomItemSelector*>(AOwner);
  if (FAdvItemSelector == nullptr) throw Exception(u"Invalid parent");
  SetParentColor(true);
  // Paint fills what it shows itself: a long list is never erased as a whole.
  TControlStyle style = ControlStyle();
  style.Include(csOpaque);
  SetControlStyle(style);
}

TRect TCustomItemSelector::VisibleRect() const {
  // The host's client area in the panel's coordinates (all of the panel without a host area).
  const TRect client = FAdvItemSelector->ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return ClientRect();
  // A scrolled panel has a negative Left and Top. With Left 0, Top -200 and a 150 by 100 host
  // client, the view is (0, 200, 150, 300).
  return TRect(-Left(), -Top(), -Left() + client.Width(), -Top() + client.Height());
}

void TCustomItemSelector::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool moved = ALeft != Left() || ATop != Top();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Scrolled: the part now in view is painted afresh.
  if (moved && HandleAllocated()) {
    const RECT r = VisibleRect();
    // No erase is needed: Paint fills the background itself, since the panel is opaque.
    InvalidateRect(Handle(), &r, false);
  }
}

bool TCustomItemSelector::IsEnabledItem(int Index) const {
  return Index >= 0 && Index < Source()->Count() && Source()->Enabled(Index);
}

void TCustomItemSelector::SetItemIndex(int Value) {
  const int count = Source()->Count();
  // Selecting a disabled item is ignored outright, leaving the selection as it was.
  if (Value >= 0 && Value < count && !Source()->Enabled(Value)) return;
  // Past either end there is no item to select: no selection, and nothing fires.
  if (Value < 0 || Value >= count) Value = -1;
  // The old item is unmarked before its repaint is requested, so it draws unselected.
  if (FItemIndex >= 0 && Value != FItemIndex) {
    const int old = FItemIndex;
    FItemIndex = -1;
    InvalidateItem(old);
  }
  FItemIndex = Value;
  if (Value < 0) return;
  InvalidateItem(Value);
  // Fires on every set to a valid index, even when it equals the current one. Clearing the
  // selection never fires.
  if (OnItemSelect) OnItemSelect(this);
}

void TCustomItemSelector::SetItemHot(int Index) {
  if (Index < 0 || Index >= Source()->Count()) Index = -1;
  // Disabled items never become hot, and setting the same index again does nothing.
  if (Index == FItemHot || (Index >= 0 && !IsEnabledItem(Index))) return;
  if (FItemHot >= 0) {
    const int old = FItemHot;
    FItemHot = -1;
    InvalidateItem(old);
  }
  FItemHot = Index;
  if (Index >= 0) InvalidateItem(Index);
}

void TCustomItemSelector::SelectFirst() {
  if (Source()->Count() > 0) SetItemIndex(0);
}

void TCustomItemSelector::SelectLast() {
  if (Source()->Count() > 0) SetItemIndex(Source()->Count() - 1);
}

void TCustomItemSelector::SelectNext() {
  // With no selection, both steps go to the first item; at either end nothing changes. A disabled
  // neighbour is refused by SetItemIndex, so stepping stops before it.
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex + 1 < Source()->Count()) SetItemIndex(FItemIndex + 1);
}

void TCustomItemSelector::SelectPrevious() {
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TCustomItemSelector::HotNext() {
  // The hot steps follow the same rules, with SetItemHot refusing disabled items.
  if (FItemHot < 0) SetItemHot(0);
  else if (FItemHot + 1 < Source()->Count()) SetItemHot(FItemHot + 1);
}

void TCustomItemSelector::HotPrevious() {
  if (FItemHot < 0) SetItemHot(0);
  else if (FItemHot > 0) SetItemHot(FItemHot - 1);
}

bool TCustomItemSelector::LookupItem(const String& S) {
  if (S.empty()) return false;
  const int count = Source()->Count();
  // The keys are made and sorted once per layout: a type-ahead costs a search by halves.
  if (FLookupKeys.Count() != count) {
    // The cache is rebuilt when its size differs from the item count. UpdateLayout also empties
    // it, so every new layout forces a rebuild.
    std::vector<String> keys;
    keys.reserve(static_cast<size_t>(count));
    // Each key passes the caption through HtmlToPlainText, Trim and AnsiUpperCase, so search text
    // must be upper case to match.
    for (int i = 0; i < count; ++i) keys.push_back(AnsiUpperCase(Trim(HtmlToPlainText(Source()->Caption(i)))));
    FLookupKeys.Assign(keys);
  }
  const int i = FLookupKeys.FirstStartingWith(S);
  // With no match the selection is left untouched and false is returned.
  if (i < 0) return false;
  SetItemIndex(i);
  return true;
}

TRect TCustomItemSelector::GetItemRect(int Index) const {
  // Out-of-range indexes give (-1, -1, -1, -1), which DrawItem tests for.
  if (Index < 0 || Index >= Source()->Count()) return TRect(-1, -1, -1, -1);
  // Cells run left to right, Columns per row. With origin (2, 2), cells 40 by 30 and 3 columns,
  // index 4 falls in column 1, row 1, giving (42, 32, 82, 62).
  const int x = FCellOrigin.X + Index % FCellColumns * FCellSize.cx;
  const int y = FCellOrigin.Y + Index / FCellColumns * FCellSize.cy;
  return TRect(x, y, x + FCellSize.cx, y + FCellSize.cy);
}

int TCustomItemSelector::ItemAtPos(int X, int Y) const {
  const int dx = X - FCellOrigin.X, dy = Y - FCellOrigin.Y;
  // Points left of or above the first cell hit nothing, and so does any point before a layout has
  // sized the cells.
  if (dx < 0 || dy < 0 || FCellSize.cx <= 0 || FCellSize.cy <= 0) return -1;
  const int column = dx / FCellSize.cx;
  // Points in the right margin, past the last column, hit nothing.
  if (column >= FCellColumns) return -1;
  // Computed in 64 bits so a point far down cannot overflow. A position past the last item in a
  // short final row gives -1.
  const int64_t i = static_cast<int64_t>(dy / FCellSize.cy) * FCellColumns + column;
  return i < Source()->Count() ? static_cast<int>(i) : -1;
}

void TCustomItemSelector::InvalidateItem(int Index) {
  if (Index < 0 || Index >= Source()->Count() || !HandleAllocated()) return;
  const RECT r = GetItemRect(Index);
  // The cell is erased before it is repainted.
  InvalidateRect(Handle(), &r, true);
}

void TCustomItemSelector::GetInnerRect(TRect& R) {
  // The client rect less FOffSetX on the left and right and FOffSetY on the top and bottom.
  R = ClientRect();
  R.Left += FOffSetX;
  R.Top += FOffSetY;
  R.Right -= FOffSetX;
  R.Bottom -= FOffSetY;
}

static TSize MeasureCaption(TCanvas* Canvas, const String& Caption, TCustomImageList* Images, HWND Wnd) {
  TSize size{0, 0};
  if (Caption.empty()) return size;
  // Text without tags or entities measures as one plain line; the tag engine is for the rest.
  if (Caption.find_first_of(u"<&") == String::npos) return Canvas->TextExtent(Caption);
  // The tag engine measures without painting, in a 1000 by 500 box.
  DrawHTMLCaption(Canvas, Caption, TRect(0, 0, 1000, 500), Images, false, Wnd, size);
  return size;
}

// Draws a caption in R: plain text as one line at its top-left, tagged text by the tag engine.
static TSize PaintCaption(TCanvas* Canvas, const String& Caption, const TRect& R, TCustomImageList* Images, HWND Wnd) {
  TSize size{0, 0};
  if (Caption.empty()) return size;
  if (Caption.find_first_of(u"<&") == String::npos) {
    const TBrushStyle style = Canvas->Brush()->Style();
    // A clear brush keeps the item's background under the text; the caller's brush style is
    // restored afterwards.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->TextRect(R, R.Left, R.Top, Caption);
    Canvas->Brush()->SetStyle(style);
    return Canvas->TextExtent(Caption);
  }
  DrawHTMLCaption(Canvas, Caption, R, Images, true, Wnd, size);
  return size;
}

TSize TCustomItemSelector::ImageSize(int Index) const {
  TGraphic* g = Source()->Graphic(Index);
  // A non-empty graphic on the item wins over the image list; an item with neither measures 0 by
  // 0.
  if (g != nullptr && !g->Empty()) return TSize{g->Width(), g->Height()};
  if (Images() != nullptr && Source()->ImageIndex(Index) >= 0) return TSize{Images()->Width(), Images()->Height()};
  return TSize{0, 0};
}

void TCustomItemSelector::GetItemSize(TSize& Size) {
  // A handler sizes the cells itself. FCaptionSizes then stays empty, and DrawItem measures each
  // caption as it draws.
  if (FAdvItemSelector->OnItemSize) {
    FAdvItemSelector->OnItemSize(this, Size);
    return;
  }
  const int count = Source()->Count();
  int maxW = 0, maxH = 0;
  // Colour boxes have a fixed size; otherwise the largest image across all items sets the content
  // area.
  if (SelectorType() == stColor) {
    maxW = ColorBoxWidth();
    maxH = ColorBoxHeight();
  } else {
    for (int i = 0; i < count; ++i) {
      const TSize s = ImageSize(i);
      maxW = std::max(maxW, s.cx);
      maxH = std::max(maxH, s.cy);
    }
  }
  int textW = 0, textH = 0;
  {
    TWindowDCCanvas canvas(HandleAllocated() ? Handle() : nullptr);
    canvas.Font()->Assign(Appearance()->Font());
    HWND wnd = HandleAllocated() ? Handle() : nullptr;
    // Each caption's size is kept by index, for DrawItem to centre with.
    FCaptionSizes.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const TSize s = MeasureCaption(&canvas, Source()->Caption(i), Images(), wnd);
      FCaptionSizes[static_cast<size_t>(i)] = s;
      textW = std::max(textW, s.cx);
      textH = std::max(textH, s.cy);
    }
  }
  // Text gets 4 pixels of padding when any caption exists.
  if (textW > 0) textW += 4;
  // Side-by-side layouts add up widths and take the taller part; stacked layouts take the wider
  // part and add up heights. With offsets of 2, a 16 by 16 image, a gap of 4 and 50 by 14 text,
  // caption-left gives width 4 + 16 + 4 + 54 = 78 and height 16 + 4 = 20.
  if (ItemLayout() == ilCaptionLeft || ItemLayout() == ilCaptionRight) {
    Size.cx = 2 * FItemOffSetX;
    if (maxW > 0) Size.cx += maxW;
    if (maxW > 0 && textW > 0) Size.cx += FCaptionGap;
    if (textW > 0) Size.cx += textW;
    Size.cy = std::max(textH, maxH) + 2 * FItemOffSetY;
  } else {
    Size.cx = std::max(textW, maxW) + 2 * FItemOffSetX;
    Size.cy = 2 * FItemOffSetY;
    if (maxH >= 1) Size.cy += maxH;
    if (maxH > 0 && textH > 0) Size.cy += FCaptionGap;
    if (textH >= 1) Size.cy += textH;
  }
}

void TCustomItemSelector::UpdateLayout() {
  // The lookup keys and caption sizes describe the old items, so they are dropped first.
  FLookupKeys.Clear();
  FCaptionSizes.clear();
  const int count = Source()->Count();
  if (count == 0) {
    // With no items the panel gets a fixed 100 by 50, and the cell layout is left as it was.
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  // The hot item is reset, since its index may no longer name the same item.
  FItemHot = -1;
  TSize size{0, 0};
  GetItemSize(size);
  TRect inner;
  GetInnerRect(inner);
  // Rows of Columns cells from the inner corner; the panel holds the widest row and all rows.
  FCellOrigin = TPoint(inner.Left, inner.Top);
  FCellSize = size;
  FCellColumns = Columns();
  // 7 items in 3 columns give 3 rows with 3 columns in use; 2 items give 1 row of 2 columns.
  const int rows = (count - 1) / FCellColumns + 1, columns = std::min(count, FCellColumns);
  const int maxX = inner.Left + (columns - 1) * size.cx, y = inner.Top + (rows - 1) * size.cy;
  // The right and bottom margins repeat the left and top inner offsets.
  SetBounds(Left(), Top(), maxX + size.cx + inner.Left, y + size.cy + inner.Top);
  Invalidate();
}

void TCustomItemSelector::Paint() {
  TCustomControl::Paint();
  RECT area;
  const RECT clip = Canvas()->ClipRect(), visible = VisibleRect();
  // Only the part that is both in view and in the clip is filled and drawn; a clip outside the
  // view draws nothing.
  if (!IntersectRect(&area, &clip, &visible)) return;
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(area);
  DrawItems(Canvas());
}

void TCustomItemSelector::DrawItems(TCanvas* ACanvas) {
  if (ACanvas == nullptr) return;
  // Only the cells in view that the paint touches are drawn: a page of a long list costs a page.
  RECT clip;
  const RECT canvasClip = ACanvas->ClipRect(), visible = VisibleRect();
  if (!IntersectRect(&clip, &canvasClip, &visible)) return;
  // The layout places the items row by row down the list: the first row the clip reaches is
  // found by halving, and the drawing ends at the first row below it.
  const int count = Source()->Count();
  // A binary search for the first index whose cell bottom lies below the clip's top. It works
  // because cell rows only grow downward as the index rises.
  int first = 0;
  for (int n = count; n > 0;) {
    const int half = n / 2;
    if (GetItemRect(first + half).Bottom <= clip.Top) {
      first += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  for (int i = first; i < count; ++i) {
    const TRect r = GetItemRect(i);
    // From here on, rows start below the clip, so the loop stops. Cells left or right of the clip
    // are skipped.
    if (r.Top >= clip.Bottom) break;
    if (r.Bottom <= clip.Top || r.Right <= clip.Left || r.Left >= clip.Right) continue;
    DrawItem(i, ACanvas);
  }
}

void TCustomItemSelector::DrawContent(TCanvas* ACanvas, int Index, int X, int Y, int W, int H) {
  if (SelectorType() == stColor) {
    // A colour box gets a one-pixel black outline, filled with the item's colour.
    ACanvas->Pen()->SetColor(clBlack);
    ACanvas->Pen()->SetWidth(1);
    SetBrushColor(ACanvas, Source()->Color(Index));  // clNone: the outline only
    ACanvas->Rectangle(X, Y, X + W, Y + H);
    return;
  }
  TGraphic* g = Source()->Graphic(Index);
  const int imageIndex = Source()->ImageIndex(Index);
  // A graphic wins over the image list; the list draws the image greyed for a disabled item.
  if (g != nullptr && !g->Empty()) ACanvas->Draw(X, Y, g);
  else if (Images() != nullptr && imageIndex >= 0) Images()->Draw(ACanvas, X, Y, imageIndex, Source()->Enabled(Index));
}

void TCustomItemSelector::DrawItem(int Index, TCanvas* ACanvas) {
  if (Index < 0 || Index >= Source()->Count() || ACanvas == nullptr || FAdvItemSelector == nullptr) return;
  TRect r = GetItemRect(Index);
  // A rect with a negative left and right is the out-of-range marker from GetItemRect.
  if (r.Left < 0 && r.Right < 0) return;
  TItemAppearance* a = Appearance();

  // The background: plain, hot or selected (the selected colours win).
  TColor border = a->BorderColor(), top = a->BorderColorTop(), bottom = a->BorderColorBottom(), edge = a->EdgeColor();
  TColor from = clNone, to = clNone, mirror = clNone, mirrorTo = clNone;
  bool marked = false;
  auto mark = [&](TColor f, TColor t, TColor m, TColor mt, TColor b) {
    from = f;
    to = t;
    mirror = m;
    mirrorTo = mt;
    marked = true;
    if (b != clNone) {
      border = b;
      // A state border colour replaces the three-part border, which also sends drawing down the
      // plain gradient path below.
      top = bottom = edge = clNone;
    }
  };
  // The selected colours are applied after the hot ones, so a hot selected item shows as selected.
  if (Index == FItemHot) mark(a->ColorHot(), a->ColorHotTo(), a->ColorMirrorHot(), a->ColorMirrorHotTo(), a->BorderColorHot());
  if (Index == FItemIndex)
    mark(a->ColorSelected(), a->ColorSelectedTo(), a->ColorMirrorSelected(), a->ColorMirrorSelectedTo(),
         a->BorderColorSelected());
  if (!marked) {
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(Color());
    ACanvas->FillRect(r);
  } else if (top == clNone) {
    DrawGradientRect(ACanvas, r, from, to, border, 1, gdVertical);
  } else {
    ::DrawSelectionGradient(ACanvas, from, to, mirror, mirrorTo, top, bottom, border, edge, Color(), r, 0);
  }

  // A handler draws the item's content itself, over the background just painted.
  if (FAdvItemSelector->OnDrawItem) {
    FAdvItemSelector->OnDrawItem(this, ACanvas, r, Index);
    return;
  }

  // The content is the colour box or the item's image. A zero size means there is none, and no gap
  // is left for it.
  const TSize content = SelectorType() == stColor ? TSize{ColorBoxWidth(), ColorBoxHeight()} : ImageSize(Index);
  const int w = content.cx, h = content.cy;
  const bool hasContent = w > 0 && h > 0;
  // k holds the content area and t the caption area; both start as the cell less the item offsets.
  TRect k(r.Left + FItemOffSetX, r.Top + FItemOffSetY, r.Right - FItemOffSetX, r.Bottom - FItemOffSetY);
  TRect t = k;
  ACanvas->Font()->Assign(a->Font());
  if (Index == FItemHot) ACanvas->Font()->SetColor(a->ColorHotText());
  // The selected text colour is set after the hot one, so it wins for a hot selected item.
  if (Index == FItemIndex) ACanvas->Font()->SetColor(a->ColorSelectedText());

  const String& caption = Source()->Caption(Index);
  HWND wnd = HandleAllocated() ? Handle() : nullptr;
  TSize cs{0, 0};
  auto centreCaption = [&] {
    // The size the layout measured, else measured now (a handler sized the cells).
    cs = static_cast<size_t>(Index) < FCaptionSizes.size() ? FCaptionSizes[static_cast<size_t>(Index)]
                                                           : MeasureCaption(ACanvas, caption, Images(), wnd);
    // Centres the caption vertically in t; a caption taller than t stays at its top.
    if (t.Height() > cs.cy) t.Top += (t.Height() - cs.cy) / 2;
  };
  const int imageY = k.Top + (k.Height() - h) / 2;
  switch (ItemLayout()) {
    case ilCaptionLeft:
      if (!caption.empty()) {
        // The caption keeps clear of the content's width on the right, and the content then
        // follows the drawn caption after the gap.
        t.Right -= w;
        centreCaption();
        cs = PaintCaption(ACanvas, caption, t, Images(), wnd);
        k.Left = t.Left + cs.cx + FCaptionGap;
      }
      // Colour boxes align to the top of k; images are centred vertically.
      DrawContent(ACanvas, Index, k.Left, SelectorType() == stColor ? k.Top : imageY, w, h);
      break;
    case ilCaptionRight:
      DrawContent(ACanvas, Index, k.Left, SelectorType() == stColor ? k.Top : imageY, w, h);
      // The caption starts after the content and the gap; without content it keeps the full width.
      if (hasContent) t.Left = k.Left + w + FCaptionGap;
      if (!caption.empty()) {
        centreCaption();
        cs = PaintCaption(ACanvas, caption, t, Images(), wnd);
      }
      break;
    case ilCaptionTop:
      if (!caption.empty()) {
        // The caption stays clear of the content's height and is not centred. The content goes
        // below it after the gap, centred horizontally.
        t.Bottom -= h;
        cs = PaintCaption(ACanvas, caption, t, Images(), wnd);
        k.Top = t.Top + cs.cy + FCaptionGap;
      } else {
        k.Top += (k.Height() - h) / 2;
      }
      k.Left += (k.Width() - w) / 2;
      DrawContent(ACanvas, Index, k.Left, k.Top, w, h);
      break;
    case ilCaptionBottom:
      // Without a caption the content is centred vertically; otherwise it sits at the top and the
      // caption follows below it.
      if (caption.empty()) k.Top += (k.Height() - h) / 2;
      k.Left += (k.Width() - w) / 2;
      DrawContent(ACanvas, Index, k.Left, k.Top, w, h);
      if (hasContent) t.Top = k.Top + h + FCaptionGap;
      if (!caption.empty()) cs = PaintCaption(ACanvas, caption, t, Images(), wnd);
      break;
  }
}

// ---------------------------------------------------------------------------
// Mouse

void TCustomItemSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const int i = ItemAtPos(X, Y);
  // A click on a disabled item or on empty space leaves the selection unchanged.
  if (IsEnabledItem(i)) SetItemIndex(i);
}

void TCustomItemSelector::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const int i = ItemAtPos(X, Y);
  // Empty space and disabled items clear the hot item; moving within the hot item does nothing.
  if (i < 0) {
    SetItemHot(-1);
    return;
  }
  if (i == FItemHot) return;
  if (!IsEnabledItem(i)) {
    SetItemHot(-1);
    return;
  }
  SetItemHot(i);
  // The new item's hint shows in place of the old one's.
  SetHint(Source()->Hint(i));
  if (Application != nullptr) Application->CancelHint();
}

void TCustomItemSelector::WMMouseWheel(TWMMouseWheel& Message) {
  // The wheel belongs to the host.
  Message.SetResult(FAdvItemSelector->Perform(WM_MOUSEWHEEL, Message.M.WParam, Message.M.LParam));
}

void TCustomItemSelector::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  // Leaving the panel clears the hot item.
  SetItemHot(-1);
}

// ---------------------------------------------------------------------------
// Type-ahead

TSelectorKeySearch::TSelectorKeySearch(TComponent* AOwner) : FKeyTimer(new TTimer(AOwner)) {
  // The timer starts stopped. Key starts it, and its tick clears the search text.
  FKeyTimer->SetEnabled(false);
  FKeyTimer->SetInterval(500);
  FKeyTimer->OnTimer = [this](TObject*) { KeyTimerTick(); };
}

Char TSelectorKeySearch::SearchChar(Word Key) {
  // Letters and digits arrive as virtual-key codes equal to their upper-case characters, so the
  // typed text is always upper case, like the lookup keys. VK_NUMPAD3 gives '3', and any other key
  // gives 0.
  if ((Key >= u'A' && Key <= u'Z') || (Key >= u'0' && Key <= u'9') || Key == VK_SPACE) return static_cast<Char>(Key);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return static_cast<Char>(u'0' + (Key - VK_NUMPAD0));
  return 0;
}

bool TSelectorKeySearch::Key(TAdvCustomItemSelector* Selector, Word Key) {
  const Char c = SearchChar(Key);
  // Keys that take no part in the search return false and are left to the caller.
  if (c == 0) return false;
  FCurSearch += c;
  if (Selector != nullptr) Selector->LookupItem(FCurSearch);
  // Starting a running timer does not restart it: the search ends 500 ms after its first key.
  FKeyTimer->SetEnabled(true);
  return true;
}

void TSelectorKeySearch::KeyTimerTick() {
  FKeyTimer->SetEnabled(false);
  FCurSearch.clear();
}

// ---------------------------------------------------------------------------
// A picker's selector

TPickerSelector::TPickerSelector(TAdvCustomDropDown* DropDown, std::unique_ptr<TSelectorItemSource> Source,
                                 std::function<void(int Index)> Select)
    : FDropDown(DropDown), FSource(std::move(Source)), FSelect(std::move(Select)), FKeySearch(DropDown) {}

TPickerSelector::~TPickerSelector() {
  // Stops the timer so that no tick runs for this search after this object is gone.
  FKeySearch.KeyTimer()->SetEnabled(false);
  if (FSelector == nullptr) return;
  // The selector lives on after this object, so the handlers set on it are detached.
  FSelector->OnItemSelect = nullptr;
  FSelector->OnDrawItem = nullptr;
  FSelector->OnItemSize = nullptr;
  FSelector->OnResize = nullptr;
  // The source goes now; the selector goes later, with the drop-down's window.
  FSelector->SetItemSource(nullptr);
}

void TPickerSelector::Create(const std::function<void(TAdvCustomItemSelector*)>& Configure) {
  // The selector is created only once, and only when the drop-down has a form to hold it.
  if (FDropDown->DropDownForm() == nullptr || FSelector != nullptr) return;
  FSelector = new TAdvCustomItemSelector(FDropDown);
  FSelector->SetParent(FDropDown->DropDownForm());
  FSelector->SetSelectorType(stImage);
  FSelector->SetBounds(0, 0, FSelector->Width(), 150);
  // Configure runs before the colour and source are set, so those two always follow the drop-down
  // and this object.
  if (Configure) Configure(FSelector);
  FSelector->SetColor(FDropDown->DropDownColor());
  FSelector->SetItemSource(FSource.get());
  LayOut();
  // The drop-down then shows the selector as its control.
  FDropDown->SetControl(FSelector);
}

void TPickerSelector::LayOut() {
  FSelector->UpdateSelectorPanel();
  // FLaidOut records the item count this layout was made for.
  FLaidOut = FSource->Count();
}

void TPickerSelector::Refresh() {
  // Lays out again only when there is a selector and Stale reports true.
  if (FSelector != nullptr && Stale()) LayOut();
}

void TPickerSelector::Prepare(int Columns, TItemLayout Layout, TItemAppearance* Appearance, int ItemIndex,
                              TNotifyEvent OnSelect) {
  if (FSelector == nullptr) return;
  // The select handler is detached while the selector is set up and its index set, so the initial
  // selection fires nothing; the new handler is attached last.
  FSelector->OnItemSelect = nullptr;
  FSelector->SetColumns(Columns);
  FSelector->SetImages(FDropDown->Images());
  FSelector->SetItemLayout(Layout);
  FSelector->SetColor(FDropDown->DropDownColor());
  FSelector->SetItemAppearance(Appearance);
  LayOut();
  FSelector->SetItemIndex(ItemIndex);
  FSelector->OnItemSelect = std::move(OnSelect);
}

void TPickerSelector::Fit(const std::function<TSize()>& Default) {
  if (FSelector == nullptr) return;
  FSelector->SetAlign(alNone);
  const TSize d = Default();
  // A set DropDownWidth or DropDownHeight keeps the selector's current size on that side;
  // otherwise the size from Default is used.
  const int w = FDropDown->DropDownWidth() > 0 ? FSelector->Width() : d.cx;
  const int h = FDropDown->DropDownHeight() > 0 ? FSelector->Height() : d.cy;
  FSelector->SetBounds(FSelector->Left(), FSelector->Top(), w, h);
}

void TPickerSelector::SetColorStyle(TSelectionColorStyle Value) {
  if (FSelector != nullptr) FSelector->ItemAppearance()->SetColorStyle(Value);
}

// Steps go through FSelect, not the selector, so they work without one. They follow the panel's
// rules: the first item from no selection, and nothing at either end.
void TPickerSelector::Step(TPickerStep Step, int ItemIndex) {
  const int count = FSource->Count();
  switch (Step) {
    case pkFirst:
      if (count > 0) FSelect(0);
      break;
    case pkLast:
      if (count > 0) FSelect(count - 1);
      break;
    case pkNext:
      if (ItemIndex < 0) FSelect(0);
      else if (ItemIndex + 1 < count) FSelect(ItemIndex + 1);
      break;
    case pkPrevious:
      if (ItemIndex < 0) FSelect(0);
      else if (ItemIndex > 0) FSelect(ItemIndex - 1);
      break;
  }
}

bool TPickerSelector::SelectInternally(int Index) {
  if (FSelector == nullptr || Index < 0 || Index >= FSource->Count()) return false;
  // FInternalCall is true only while SetItemIndex runs, and the guard clears it even if the call
  // throws. Out-of-range indexes return false without touching the selector.
  TScopeGuard done([this] { FInternalCall = false; });
  FInternalCall = true;
  FSelector->SetItemIndex(Index);
  return true;
}

void TPickerSelector::RunInternally(void (TAdvCustomItemSelector::*Step)()) {
  if (FSelector == nullptr) return;
  TScopeGuard done([this] { FInternalCall = false; });
  FInternalCall = true;
  (FSelector->*Step)();
}

void TPickerSelector::StepInternally(int Delta) {
  if (FSelector == nullptr) return;
  const int i = FSelector->ItemIndex();
  // With no selection the step goes to the first item; a step past either end is refused by
  // SelectInternally.
  SelectInternally(i < 0 ? 0 : i + Delta);
}

void TPickerSelector::PageStep(bool Up) {
  if (FSelector == nullptr) return;
  Refresh();
  const int n = FSelector->GetVisibleItemCount();
  if (n <= 0) return;
  const int i = FSelector->ItemIndex();
  // Moves by one page of visible items, clamped to the list. With 18 visible, index 5 moving up
  // goes to 0; in 30 items, index 20 moving down goes to 29.
  SelectInternally(Up ? std::max(0, i - n) : std::min(i + n, FSource->Count() - 1));
}

void TPickerSelector::Search(Word Key) {
  if (FSelector == nullptr || TSelectorKeySearch::SearchChar(Key) == 0) return;
  // Lays out first if stale, so the lookup keys match the current items.
  Refresh();
  TScopeGuard done([this] { FInternalCall = false; });
  FInternalCall = true;
  // The lookup's selection runs with FInternalCall set, like the other internal moves.
  FKeySearch.Key(FSelector, Key);
}
