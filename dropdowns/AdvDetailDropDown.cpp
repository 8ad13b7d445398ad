// The detail drop-down.

#include "dropdowns/AdvDetailDropDown.h"

#include <algorithm>

#include "controls/HtmlText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Posted to the drop-down when an item drawn needs more height than the list's items have.
constexpr UINT CM_DETAILRELAYOUT = WM_APP + 0x0B02;
}  // namespace

// ---------------------------------------------------------------------------
// Items

void TDetailItem::Assign(TPersistent* Source) {
  if (!AssignItem(Source)) TCollectionItem::Assign(Source);
}

int TDetailItems::IndexOf(const String& AValue) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Caption() == AValue) return i;
  return -1;
}

void TDetailItems::Update(TCollectionItem* Item) {
  TPickerItems::Update(Item);
  if (auto* owner = dynamic_cast<TAdvDetailDropDown*>(GetOwner())) owner->ItemsChanged();
}

// ---------------------------------------------------------------------------
// The drop-down

TAdvDetailDropDown::TAdvDetailDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FItems(std::make_unique<TDetailItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)),
      FSelector(this, std::make_unique<TPickerItemSource>(FItems.get()), [this](int Index) { SetItemIndex(Index); }),
      FCaptionFont(std::make_unique<TFont>()),
      FNotesFont(std::make_unique<TFont>()) {
  FCaptionFont->Assign(Font());
  FNotesFont->Assign(Font());
  SetEditorEnabled(true);
  // The base constructor made only the window; the selector comes now.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
}

TAdvDetailDropDown::~TAdvDetailDropDown() = default;

void TAdvDetailDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (FItems == nullptr) return;
  FSelector.Create([this](TAdvCustomItemSelector* Selector) {
    Selector->SetTabStop(true);
    Selector->OnDrawItem = [this](TObject* S, TCanvas* C, TRect R, int I) { SelectorDrawItem(S, C, R, I); };
    Selector->OnItemSize = [this](TObject* S, TSize& Size) { SelectorItemSize(S, Size); };
    Selector->OnResize = [this](TObject*) { LayOutSelector(); };
  });
}

void TAdvDetailDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  // The items may have changed while the list was closed: their heights are measured anew.
  FTallest = 0;
  FMeasured.assign(static_cast<size_t>(FItems->Count()), false);
  FSelector.Prepare(1, FLayout, FItemAppearance.get(), FItemIndex, [this](TObject* S) { SelectorItemSelected(S); });
  FOldItemID = FItemID;
}

void TAdvDetailDropDown::Dispatch(TMessage& Message) {
  if (Message.Msg != CM_DETAILRELAYOUT) {
    TAdvCustomDropDown::Dispatch(Message);
    return;
  }
  if (FDroppedDown) LayOutSelector();
}

void TAdvDetailDropDown::DoShowDropDown() {
  TAdvCustomDropDown::DoShowDropDown();
  if (FDroppedDown && ItemSelector() != nullptr && ItemSelector()->CanFocus()) ItemSelector()->SetFocus();
}

void TAdvDetailDropDown::UpdateDropDownSize() {
  FSelector.Fit([this] { return TSize(Width(), 100); });
  TAdvCustomDropDown::UpdateDropDownSize();
  // The items take their width from the window's, which is only now final.
  LayOutSelector();
}

void TAdvDetailDropDown::LayOutSelector() {
  TAdvCustomItemSelector* selector = ItemSelector();
  if (selector == nullptr) return;
  // The item width leaves room for the scroll bar while it shows: the bar first follows the
  // selector's size, then, when the items laid out anew show or hide it, they follow it.
  selector->UpdateScrollBars();
  const bool bar = selector->VertScrollBar()->IsScrollBarVisible();
  selector->UpdateSelectorPanel();
  selector->UpdateScrollBars();
  if (selector->VertScrollBar()->IsScrollBarVisible() != bar) selector->UpdateSelectorPanel();
}

void TAdvDetailDropDown::DoHideDropDown(bool Cancel) {
  // Moving through the open list writes each caption as the value, tentatively: a cancel goes
  // back to the text of the opening, also when no item was chosen then. A cancel of the closed
  // edit (its Escape) has no opening to go back to: the item its text names stays chosen.
  const bool open = FDroppedDown;
  if (Cancel && open) FSetSinceOpening = false;
  TAdvCustomDropDown::DoHideDropDown(Cancel);
  if (!Cancel || !open || ItemSelector() == nullptr) return;
  // The item of the opening, also where items before it came or went meanwhile.
  if (const TCollectionItem* item = FOldItemID >= 0 ? FItems->FindItemID(FOldItemID) : nullptr) SetItemIndex(item->Index());
  // Nothing was selected at opening (or its item went): the restored text belongs to no item.
  else TakeItemIndex(-1);
}

void TAdvDetailDropDown::DropDownFormSizing() {
  TAdvCustomDropDown::DropDownFormSizing();
  if (ItemSelector() != nullptr) ItemSelector()->UpdateSelectorPanel();
}

void TAdvDetailDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  FSelector.SetColorStyle(Value);
}

void TAdvDetailDropDown::SetComponentStyle(TZOLStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  if (FItemAppearance != nullptr) ApplyItemAppearanceStyle(FItemAppearance.get(), AStyle);
}

// ---------------------------------------------------------------------------
// Selection

void TAdvDetailDropDown::ShowItemCaption(int Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  TScopeGuard done([this] { FCompleting = false; });
  FCompleting = true;
  SetText(FItems->Items(Index)->Caption());
  Select(0, Length(EditText()));
}

void TAdvDetailDropDown::SetItemIndex(int Value) {
  if (Value >= 0 && Value < FItems->Count() && Value != FItemIndex) {
    TakeItemIndex(Value);
    FUnannounced = false;
    ShowItemCaption(Value);
    Invalidate();
    if (ItemSelector() != nullptr) ItemSelector()->Invalidate();
    if (OnSelect) OnSelect(this);
  } else if (Value == -1 && FItemIndex != -1) {
    TScopeGuard done([this] { FCompleting = false; });
    FCompleting = true;
    SetText(String());
    TakeItemIndex(-1);
    FUnannounced = false;
  }
}

void TAdvDetailDropDown::TakeItemIndex(int Index) {
  FItemIndex = Index;
  FItemID = Index >= 0 ? FItems->Items(Index)->ID() : -1;
}

void TAdvDetailDropDown::ItemsChanged() {
  // The selection follows its item where items before it come or go; it goes (with its text)
  // when the item itself does.
  const bool moved = FItemIndex >= 0 && (FItemIndex >= FItems->Count() || FItems->Items(FItemIndex)->ID() != FItemID);
  if (moved) {
    const TCollectionItem* item = FItems->FindItemID(FItemID);
    if (item == nullptr) SetItemIndex(-1);
    else FItemIndex = item->Index();
  }
  // The item of the opening went: so did the text a cancel would give back.
  if (FOldItemID >= 0 && FItems->FindItemID(FOldItemID) == nullptr) {
    FOldItemID = -1;
    FOpenText.clear();
    FOpenEditKept = false;
  }
  if (FItemIdx >= FItems->Count()) FItemIdx = -1;
}

void TAdvDetailDropDown::SelectFirst() { FSelector.Step(pkFirst, FItemIndex); }
void TAdvDetailDropDown::SelectLast() { FSelector.Step(pkLast, FItemIndex); }
void TAdvDetailDropDown::SelectNext() { FSelector.Step(pkNext, FItemIndex); }
void TAdvDetailDropDown::SelectPrevious() { FSelector.Step(pkPrevious, FItemIndex); }

void TAdvDetailDropDown::SelectorItemSelected(TObject*) {
  const int i = ItemSelector()->ItemIndex();
  SetItemIndex(i);
  ShowItemCaption(i);
  if (!FSelector.Internal()) DoHideDropDown(false);
}

// ---------------------------------------------------------------------------
// Item size and drawing

void TAdvDetailDropDown::SelectorItemSize(TObject*, TSize& ASize) {
  int w = DropDownWidth() > 0 ? DropDownWidth() : (DropDownForm() != nullptr ? DropDownForm()->Width() : Width());
  if (ItemSelector() != nullptr && ItemSelector()->VertScrollBar()->IsScrollBarVisible()) w -= GetSystemMetrics(SM_CXVSCROLL);
  ASize.cx = std::max(0, w - 2 * GetSystemMetrics(SM_CXBORDER) - 4);
  // ItemHeight, or more where an item's caption and notes need it: no line of a note is cut.
  ASize.cy = std::max(FItemHeight, TallestText(ASize.cx));
}

int TAdvDetailDropDown::PictureShare(TDetailItem* Item) const {
  const TGraphic* g = Item->Graphic();
  if (g != nullptr && !g->Empty()) return g->Width() + 4;
  if (Images() != nullptr && Item->ImageIndex() >= 0) return Images()->Width() + 4;
  return 0;
}

int TAdvDetailDropDown::TextHeight(TCanvas* Canvas, TDetailItem* Item, int ItemWidth) {
  if (Item->Caption().empty() && Item->Notes().empty()) return 0;
  // As drawn: 2 pixels above the caption's line, the notes under it, 2 pixels below.
  Canvas->Font()->Assign(FCaptionFont.get());
  int h = 2 + Canvas->TextHeight(u"gh") + 2;
  if (!Item->Notes().empty()) {
    Canvas->Font()->Assign(FNotesFont.get());
    THtmlDrawRequest notes(Item->Notes(), TRect(0, 0, std::max(0, ItemWidth - PictureShare(Item) - 8), 0));
    notes.Images = Images();
    notes.ShadowOffset = 2;
    notes.MeasureOnly = true;
    THtmlDrawResult measured;
    DrawHtmlText(Canvas, notes, measured);
    h += measured.TextHeight;
  }
  return h;
}

int TAdvDetailDropDown::TallestText(int ItemWidth) {
  const int count = FItems->Count();
  TAdvCustomItemSelector* selector = ItemSelector();
  if (count == 0 || selector == nullptr) return FTallest;
  TBitmap measure(1, 1);
  TCanvas* c = measure.Canvas();
  // The rows in view: from the scroll position, as many as the least item height lets show;
  // and those around the selected item, which the opening scrolls into view.
  c->Font()->Assign(FCaptionFont.get());
  const int least = std::max({1, FItemHeight, 4 + c->TextHeight(u"gh")});
  const int current = std::max(least, FTallest);
  const int rows = selector->ClientHeight() / least + 2;
  if (FMeasured.size() != static_cast<size_t>(count)) FMeasured.assign(static_cast<size_t>(count), false);
  auto measureFrom = [&](int First) {
    for (int i = std::max(0, First), end = std::min(count, std::max(0, First) + rows); i < end; ++i) {
      FTallest = std::max(FTallest, TextHeight(c, FItems->Items(i), ItemWidth));
      FMeasured[static_cast<size_t>(i)] = true;
    }
  };
  measureFrom(selector->VertScrollBar()->Position() / current);
  if (FItemIndex >= 0) measureFrom(FItemIndex - rows + 1);
  return FTallest;
}

void TAdvDetailDropDown::SelectorDrawItem(TObject*, TCanvas* Canvas, TRect R, int Index) {
  if (OnDrawSelectedImage) {
    OnDrawSelectedImage(this, Canvas, R);
    return;
  }
  if (Index < 0 || Index >= FItems->Count()) return;
  const TRect cell = R;
  TDetailItem* item = FItems->Items(Index);
  TGraphic* g = item->Graphic();
  if (g != nullptr && !g->Empty()) {
    const int x = !item->Caption().empty() ? R.Left + 2 : R.Left + (R.Width() - g->Width()) / 2;
    if (TBitmap* b = AsBitmap(g)) {
      b->SetTransparentMode(tmAuto);
      b->SetTransparent(true);
    }
    Canvas->Draw(x, R.Top + (R.Height() - g->Height()) / 2, g);
  } else if (Images() != nullptr && item->ImageIndex() >= 0) {
    const int x = !item->Caption().empty() ? R.Left + 2 : R.Left + (R.Width() - Images()->Width()) / 2;
    Images()->Draw(Canvas, x, R.Top + (R.Height() - Images()->Height()) / 2, item->ImageIndex(), true);
  }
  R.Left += PictureShare(item);

  // The caption: one line ended by an ellipsis, in the hot or selected text colour.
  auto textColour = [&](TFont* Font) {
    Canvas->Font()->Assign(Font);
    if (ItemSelector() != nullptr && Index == ItemSelector()->ItemHot()) Canvas->Font()->SetColor(FItemAppearance->ColorHotText());
    if (Index == FItemIndex) Canvas->Font()->SetColor(FItemAppearance->ColorSelectedText());
  };
  textColour(FCaptionFont.get());
  Canvas->Brush()->SetStyle(bsClear);
  R.Left += 4;
  R.Top += 2;
  R.Right -= 4;
  RECT tr = R;
  DrawText(Canvas->Handle(), item->Caption().c_str(), Length(item->Caption()), &tr, DT_END_ELLIPSIS);

  if (item->Notes().empty()) return;
  R.Top += Canvas->TextHeight(u"gh");
  textColour(FNotesFont.get());
  THtmlDrawRequest notes(item->Notes(), R);
  notes.Images = Images();
  notes.ShadowOffset = 2;
  THtmlDrawResult drawn;
  DrawHtmlText(Canvas, notes, drawn);
  // An item not measured before that needs more room than the items have: the list is laid
  // out again for it once this paint is over.
  if (!HandleAllocated()) return;
  if (FMeasured.size() != static_cast<size_t>(FItems->Count())) FMeasured.assign(static_cast<size_t>(FItems->Count()), false);
  if (FMeasured[static_cast<size_t>(Index)]) return;
  FMeasured[static_cast<size_t>(Index)] = true;
  TBitmap measure(1, 1);
  const int needed = TextHeight(measure.Canvas(), item, cell.Width());
  if (needed <= cell.Height() || needed <= FTallest) return;
  FTallest = needed;
  PostMessage(Handle(), CM_DETAILRELAYOUT, 0, 0);
}

// ---------------------------------------------------------------------------
// Wheel, completion and keys

void TAdvDetailDropDown::MouseWheelDownAction() {
  TAdvCustomDropDown::MouseWheelDownAction();
  if (!FDroppedDown || ItemSelector() == nullptr) {
    SelectNext();
    return;
  }
  FSelector.StepInternally(1);
  Invalidate();
}

void TAdvDetailDropDown::MouseWheelUpAction() {
  TAdvCustomDropDown::MouseWheelUpAction();
  if (!FDroppedDown || ItemSelector() == nullptr) {
    SelectPrevious();
    return;
  }
  FSelector.StepInternally(-1);
  Invalidate();
}

void TAdvDetailDropDown::Change() {
  TAdvCustomDropDown::Change();
  // Typing completes, once the edit has taken the character (see WMChar).
  if (FInChar && FWorkMode && !FCompleting && !ComponentState().Contains(csDesigning)) FCompletePending = true;
}

void TAdvDetailDropDown::WMChar(TWMKey& Message) {
  {
    TScopeGuard done([this] { FInChar = false; });
    FInChar = true;
    FCompletePending = false;
    TAdvCustomDropDown::WMChar(Message);
  }
  if (FCompletePending) {
    FCompletePending = false;
    Complete();
  }
}

void TAdvDetailDropDown::Complete() {
  const String text = Text();
  SetModified(!text.empty());
  const int caret = std::clamp(SelStart() - Length(Prefix()), 0, Length(text));
  const String key = ApplyCaseSensitivity(text, FMatchCase).substr(0, static_cast<size_t>(caret));
  TScopeGuard done([this] { FCompleting = false; });
  FCompleting = true;
  // Completion writes the edit's text only: the point a cancel returns to stays.
  auto show = [this](const String& Value, int TypedLength) {
    if (Value != Text()) SetEditTextRaw(Prefix() + Value + Suffix());
    Select(Length(Prefix()) + TypedLength, Length(Value) - TypedLength);
  };
  if (!key.empty()) {
    for (int i = 0; i < FItems->Count(); ++i) {
      const String& caption = FItems->Items(i)->Caption();
      const String c = ApplyCaseSensitivity(caption, FMatchCase);
      if (c.size() < key.size() || c.compare(0, key.size(), key) != 0) continue;
      // The whole rest of the caption, however long.
      show(text.substr(0, key.size()) + caption.substr(key.size()), Length(key));
      FUnannounced = FUnannounced || FItemIndex != i;
      TakeItemIndex(i);
      FItemIdx = i;
      return;
    }
  }
  // No caption starts so: the text stays as typed, with what follows the caret.
}

void TAdvDetailDropDown::KeyDown(Word& Key, TShiftState Shift) {
  const bool items = FItems->Count() > 0;
  if (items) {
    switch (Key) {
      case VK_BACK:
      case VK_ESCAPE:
      case VK_DELETE: FWorkMode = false; break;
      case VK_RETURN: {
        // Only an exact caption selects; other text is left as typed.
        const int i = FItems->IndexOf(Text());
        if (i >= 0) {
          // A completion chose the item without reporting it: Enter confirms it as a choice.
          if (i == FItemIndex && FUnannounced) TakeItemIndex(-1);
          ShowItemCaption(i);
          SetItemIndex(i);
        }
        break;
      }
      default: FWorkMode = true; break;
    }
  }
  TAdvCustomDropDown::KeyDown(Key, Shift);
  if (items && Key == VK_ESCAPE) {
    const int i = FItems->IndexOf(Text());
    if (i >= 0) SetItemIndex(i);
  }
}

void TAdvDetailDropDown::KeyUp(Word& Key, TShiftState Shift) {
  TAdvCustomDropDown::KeyUp(Key, Shift);
  if (FItemIdx >= 0) SetItemIndex(FItemIdx);
  FItemIdx = -1;
}

void TAdvDetailDropDown::WMKeyDown(TWMKey& Message) {
  const Word key = Message.CharCode();
  const bool alt = GetKeyState(VK_MENU) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool open = FDroppedDown && ItemSelector() != nullptr;
  // A step of the open list taken as the list's own (no selection event back to the edit).
  auto internally = [this](Word Step) {
    switch (Step) {
      case VK_LEFT: FSelector.RunInternally(&TAdvCustomItemSelector::SelectPrevious); break;
      case VK_RIGHT: FSelector.RunInternally(&TAdvCustomItemSelector::SelectNext); break;
      case VK_HOME: FSelector.RunInternally(&TAdvCustomItemSelector::SelectFirst); break;
      default: FSelector.RunInternally(&TAdvCustomItemSelector::SelectLast); break;
    }
  };
  if (Enabled() && !alt) {
    switch (key) {
      case VK_UP:
      case VK_DOWN:
        if (open) {
          FSelector.StepInternally(key == VK_DOWN ? 1 : -1);
          Invalidate();
        } else if (key == VK_UP) {
          SelectPrevious();
        } else {
          SelectNext();
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
        if (open && !FEditorEnabled)
          internally(key);
        break;
      case VK_HOME:
      case VK_END:
        if (open) internally(key);
        else if (!FEditorEnabled) key == VK_HOME ? SelectFirst() : SelectLast();
        break;
      case VK_PRIOR:
      case VK_NEXT:
        FSelector.PageStep(key == VK_PRIOR);
        break;
      default:
        if (open && !ctrl) FSelector.Search(key);
        break;
    }
    // The open list keeps its arrows and page keys.
    if (open && (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_PRIOR || key == VK_NEXT)) {
      Message.SetCharCode(0);
      Message.SetResult(0);
      return;
    }
  }
  TAdvCustomDropDown::WMKeyDown(Message);
}
