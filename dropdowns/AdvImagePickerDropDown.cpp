// The image picker drop-down.

#include "dropdowns/AdvImagePickerDropDown.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Items

void TImageItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TImageItem*>(Source);
  if (src == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  AssignItem(src);
  FHint = src->FHint;
}

// ---------------------------------------------------------------------------
// File masks

bool MatchesFileMask(const String& Name, const String& Mask) {
  // The "*.*" and "*" masks return true before any upper-casing. This lets a name without a dot
  // match "*.*", which the loop below would reject because the mask's '.' needs a literal dot.
  if (Mask == u"*.*" || Mask == u"*") return true;
  // Both sides are upper-cased so letters compare in any case. An empty mask matches only an empty
  // name.
  const String n = AnsiUpperCase(Name), m = AnsiUpperCase(Mask);
  // Greedy match with one back-track point: linear in practice, never exponential.
  size_t i = 0, j = 0, star = String::npos, mark = 0;
  // i walks the name and j walks the mask. star keeps the position of the last '*' seen, and mark
  // keeps the name position from which that star's run currently ends.
  while (i < n.size()) {
    if (j < m.size() && (m[j] == u'?' || m[j] == n[i])) {
      ++i;
      ++j;
    } else if (j < m.size() && m[j] == u'*') {
      // A '*' first matches nothing: its position and the name position are recorded, and the mask
      // moves past it.
      star = j++;
      mark = i;
    } else if (star != String::npos) {
      // On a mismatch after a star, the star swallows one more name character and the mask
      // restarts just after it. With "AB.PNG" against "*.PNG", the star takes "", then "A", then
      // "AB", after which ".PNG" matches.
      j = star + 1;
      i = ++mark;
    } else {
      // A mismatch with no '*' seen before it cannot be recovered.
      return false;
    }
  }
  while (j < m.size() && m[j] == u'*') ++j;
  // Trailing stars match nothing, so "A" matches "A*". "A" against "AB" stops at 'B' and fails.
  return j == m.size();
}

// ---------------------------------------------------------------------------
// The drop-down

TAdvImagePickerDropDown::TAdvImagePickerDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FItems(std::make_unique<TImageItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)),
      FSelector(this,
                std::make_unique<TPickerItemSource>(
                    FItems.get(), [](const TPickerItem* Item) -> const String& { return static_cast<const TImageItem*>(Item)->Hint(); }),
                [this](int Index) { SetItemIndex(Index); }) {
  // The edit takes no typing and shows the arrow cursor; the chosen picture is painted in its
  // place.
  SetEditorEnabled(false);
  SetCursor(crArrow);
  // The base constructor made only the window; the selector comes now.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
}

TAdvImagePickerDropDown::~TAdvImagePickerDropDown() = default;

void TAdvImagePickerDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  // The selector is made after the base's pop-up, and only when the item collection exists.
  if (FItems != nullptr) FSelector.Create();
}

void TAdvImagePickerDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  if (TAdvCustomItemSelector* selector = ItemSelector()) {
    // Columns, layout, appearance and the current index are handed over at each opening, which is
    // how Columns and Layout set while closed take effect. A choice in the list comes back through
    // SelectorItemSelected.
    FSelector.Prepare(FColumns, FLayout, FItemAppearance.get(), FItemIndex, [this](TObject* S) { SelectorItemSelected(S); });
    selector->SetShowHint(ShowHint());
    // The draw event is rebound at each opening, and the lambda re-checks OnDrawItem, so a handler
    // cleared while the list is open is no longer called.
    if (OnDrawItem) {
      selector->OnDrawItem = [this](TObject*, TCanvas* C, TRect R, int I) {
        if (OnDrawItem) OnDrawItem(this, C, R, I);
      };
    } else {
      selector->OnDrawItem = nullptr;
    }
  }
  // The index at opening is kept so that a cancelled close can restore it.
  FOldItemIndex = FItemIndex;
}

void TAdvImagePickerDropDown::UpdateDropDownSize() {
  TAdvCustomItemSelector* selector = ItemSelector();
  // With no selector, as when designing, only the base sizing applies.
  if (selector == nullptr) {
    TAdvCustomDropDown::UpdateDropDownSize();
    return;
  }
  FSelector.Fit([this, selector] {
    const TSize panel = selector->GetPanelSize();
    // The window's border is inside its width as it is inside its height, so the items fit.
    return TSize(panel.cx + 2 * DropDownBorderWidth(), panel.cy);
  });
  TAdvCustomDropDown::UpdateDropDownSize();
  // After the base sizing, the form is widened by the system's vertical scroll bar width whenever
  // the list scrolls, so the bar does not cover the items.
  if (selector->VertScrollBar()->IsScrollBarVisible() && DropDownForm() != nullptr) {
    TDropDownForm* form = DropDownForm();
    form->SetBounds(form->Left(), form->Top(), form->Width() + GetSystemMetrics(SM_CXVSCROLL), form->Height());
  }
}

void TAdvImagePickerDropDown::DoHideDropDown(bool Cancel) {
  TAdvCustomDropDown::DoHideDropDown(Cancel);
  // A cancel puts back the index from opening through SetItemIndex. If moves in the open list had
  // changed the index, this repaints and fires OnChange and OnSelect again.
  if (Cancel && ItemSelector() != nullptr) SetItemIndex(FOldItemIndex);
}

void TAdvImagePickerDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  // The selector takes the same selection colour style as the drop-down.
  FSelector.SetColorStyle(Value);
}

void TAdvImagePickerDropDown::SetComponentStyle(TZOLStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  // The item appearance follows the component style too, whenever it exists.
  if (FItemAppearance != nullptr) ApplyItemAppearanceStyle(FItemAppearance.get(), AStyle);
}

// ---------------------------------------------------------------------------
// Selection

void TAdvImagePickerDropDown::SetItemIndex(int Value) {
  // Every negative value is no selection.
  if (Value < 0) Value = -1;
  // With 3 items, Value 3 is ignored and -5 becomes -1, which clears the selection unless nothing
  // was selected already. Re-selecting the current index fires nothing.
  if (Value == FItemIndex || Value >= FItems->Count()) return;
  FItemIndex = Value;
  Invalidate();
  Change();
  if (OnSelect) OnSelect(this);
}

int TAdvImagePickerDropDown::ImageIndex() const {
  // The result is -1 with no selection, and also for an index past the items.
  return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Items(FItemIndex)->ImageIndex() : -1;
}

void TAdvImagePickerDropDown::SetImageIndex(int Value) {
  // This is a linear search for the first match. With no match the selection is cleared, and Value
  // -1 selects the first item that has no image index.
  for (int i = 0; i < FItems->Count(); ++i) {
    if (FItems->Items(i)->ImageIndex() == Value) {
      SetItemIndex(i);
      return;
    }
  }
  SetItemIndex(-1);
}

// These steps go through the selector, which was given SetItemIndex as its callback at
// construction.
void TAdvImagePickerDropDown::SelectFirst() { FSelector.Step(pkFirst, FItemIndex); }
void TAdvImagePickerDropDown::SelectLast() { FSelector.Step(pkLast, FItemIndex); }
void TAdvImagePickerDropDown::SelectNext() { FSelector.Step(pkNext, FItemIndex); }
void TAdvImagePickerDropDown::SelectPrevious() { FSelector.Step(pkPrevious, FItemIndex); }

void TAdvImagePickerDropDown::SelectorItemSelected(TObject*) {
  // The selector's index becomes the value. The pop-up closes only for a choice made in the list,
  // not for moves the selector runs internally for keys and the wheel.
  SetItemIndex(ItemSelector()->ItemIndex());
  if (!FSelector.Internal()) DoHideDropDown(false);
}

// ---------------------------------------------------------------------------
// Filling

void TAdvImagePickerDropDown::AddImagesFromFolder(const String& AFolder, bool SetImageCaption) {
  String spec = AFolder;
  // Backslashes become slashes, so the spec splits into folder and mask the same way with either
  // separator.
  std::replace(spec.begin(), spec.end(), u'\\', u'/');
  const String folder = ExtractFilePath(spec), mask = ExtractFileName(spec);
  std::vector<String> names;
  std::error_code ec;
  // An empty folder part means the current directory.
  const std::filesystem::path dir(StringToUTF8(folder.empty() ? String(u".") : folder));
  // The error_code overloads keep listing failures from throwing. A failure at the start lists
  // nothing, and a failure midway keeps the names read so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const String name = UTF8ToString(it->path().filename().string());
    if (name != u"." && name != u".." && MatchesFileMask(name, mask)) names.push_back(name);
  }
  // A folder that cannot be read adds nothing; the rest in name order.
  std::sort(names.begin(), names.end());
  // Adding is batched, and the guard ends the update on every exit, including an exception from
  // Add.
  FItems->BeginUpdate();
  TScopeGuard done([this] { FItems->EndUpdate(); });
  for (const String& name : names) {
    // The item is added before loading, so a file that fails still yields an item.
    TImageItem* item = FItems->Add();
    try {
      item->Image()->LoadFromFile(folder + name);
    } catch (const std::exception&) {
      // A sub-folder, an unknown, damaged or oversized picture: the item keeps no picture.
    }
    // The caption is the whole file name, extension included.
    if (SetImageCaption) item->FCaption = name;
  }
}

void TAdvImagePickerDropDown::AddImagesFromImageList() {
  // Without an image list nothing is added. Existing items are kept either way.
  if (Images() == nullptr) return;
  FItems->BeginUpdate();
  TScopeGuard done([this] { FItems->EndUpdate(); });
  for (int i = 0; i < Images()->Count(); ++i) FItems->Add()->SetImageIndex(i);
}

// ---------------------------------------------------------------------------
// Painting, wheel and keys

void TAdvImagePickerDropDown::PaintNonEditable() {
  TAdvCustomDropDown::PaintNonEditable();
  // The picture is painted over what the base drew.
  PaintSelectedImage();
}

void TAdvImagePickerDropDown::PaintSelectedImage() {
  // Painting happens only while a painting DC is set.
  if (FPaintDC == nullptr) return;
  TCanvas canvas;
  canvas.SetHandle(FPaintDC);
  // The canvas only borrows FPaintDC; the guard detaches it on every return path.
  TScopeGuard release([&canvas] { canvas.SetHandle(nullptr); });
  const TRect r = FEditRect;
  // The handler replaces all drawing, even when nothing is selected.
  if (OnDrawSelectedImage) {
    OnDrawSelectedImage(this, &canvas, r);
    return;
  }
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return;
  TImageItem* item = FItems->Items(FItemIndex);
  TGraphic* g = item->Image()->Graphic();
  // The item's own picture wins over the image list. Both are centred: a 32-pixel graphic in a
  // 100-pixel rect starts at Left + 34.
  if (g != nullptr && !g->Empty()) {
    canvas.Draw(r.Left + (r.Width() - g->Width()) / 2, r.Top + (r.Height() - g->Height()) / 2, g);
  } else if (Images() != nullptr && item->ImageIndex() >= 0) {
    Images()->Draw(&canvas, r.Left + (r.Width() - Images()->Width()) / 2, r.Top + (r.Height() - Images()->Height()) / 2,
                   item->ImageIndex(), true);
  }
}

void TAdvImagePickerDropDown::MouseWheelDownAction() {
  TAdvCustomDropDown::MouseWheelDownAction();
  // When disabled, read-only or without a selector, the wheel does only what the base does.
  if (!Enabled() || ReadOnly() || ItemSelector() == nullptr) return;
  // While the list is open only the hot item moves, and the value waits for Enter or a click.
  // While closed, the value moves through an internal run that does not close anything.
  if (FDroppedDown) ItemSelector()->HotNext();
  else FSelector.RunInternally(&TAdvCustomItemSelector::SelectNext);
}

void TAdvImagePickerDropDown::MouseWheelUpAction() {
  TAdvCustomDropDown::MouseWheelUpAction();
  if (!Enabled() || ReadOnly() || ItemSelector() == nullptr) return;
  // This mirrors the wheel-down case in the other direction.
  if (FDroppedDown) ItemSelector()->HotPrevious();
  else FSelector.RunInternally(&TAdvCustomItemSelector::SelectPrevious);
}

void TAdvImagePickerDropDown::WMKeyDown(TWMKey& Message) {
  const Word key = Message.CharCode();
  // Whether the list is open is read before the base handling, because that handling may close it.
  const bool open = FDroppedDown && ItemSelector() != nullptr;
  // 1. Enter takes the hot item of the open list (which closes it).
  bool enterTookHot = false;
  if (Enabled() && open && key == VK_RETURN && ItemSelector()->ItemHot() >= 0) {
    ItemSelector()->SetItemIndex(ItemSelector()->ItemHot());
    enterTookHot = true;
  }
  // 2.
  TAdvCustomDropDown::WMKeyDown(Message);
  // 3.
  if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // This is read again because the base handling may have opened or closed the list.
  const bool openNow = FDroppedDown && ItemSelector() != nullptr;
  switch (key) {
    case VK_RETURN:
      // An Enter that did not take a hot item still reports OnSelect for the current choice.
      if (!enterTookHot && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      // PageStep receives true for Page Up and false for Page Down.
      FSelector.PageStep(key == VK_PRIOR);
      break;
    case VK_HOME:
    case VK_END:
      // While open, the move runs inside the selector so the list stays open. While closed, the
      // value steps directly.
      if (openNow) FSelector.RunInternally(key == VK_HOME ? &TAdvCustomItemSelector::SelectFirst : &TAdvCustomItemSelector::SelectLast);
      else key == VK_HOME ? SelectFirst() : SelectLast();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // Left and Right act only in the open list, and only when the edit is not enabled.
      if (!FEditorEnabled && openNow)
        FSelector.RunInternally(key == VK_LEFT ? &TAdvCustomItemSelector::SelectPrevious : &TAdvCustomItemSelector::SelectNext);
      break;
    case VK_UP:
    case VK_DOWN:
      if (openNow) {
        // Up and Down move by one row of FColumns items: with 4 columns, Down moves the index
        // forward by 4.
        FSelector.StepInternally(key == VK_DOWN ? FColumns : -FColumns);
      } else if (key == VK_UP) {
        SelectPrevious();
      } else {
        SelectNext();
      }
      break;
    default:
      // Any other key without Ctrl goes to the selector's search.
      if (!ctrl) FSelector.Search(key);
      break;
  }
}
