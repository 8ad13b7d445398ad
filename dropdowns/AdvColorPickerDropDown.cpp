// The colour picker drop-down.

#include "dropdowns/AdvColorPickerDropDown.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Colour texts

namespace {

// One entry of the web colour table: a name paired with the TColor value that WebColorName matches
// against.
struct TWebColor {
  const char16_t* Name;
  TColor Value;
};

// The web colour table, in the order it is searched.
constexpr TWebColor WebColors[] = {
    {u"clWebSnow", 0xFAFAFF}, {u"clWebFloralWhite", 0xF0FAFF}, {u"clWebLavenderBlush", 0xF5F0FF},
    {u"clWebOldLace", 0xE6F5FD}, {u"clWebIvory", 0xF0FFFF}, {u"clWebCornSilk", 0xDCF8FF}, {u"clWebBeige", 0xDCF5F5},
    {u"clWebAntiqueWhite", 0xD7EBFA}, {u"clWebWheat", 0xB3DEF5}, {u"clWebAliceBlue", 0xFFF8F0},
    {u"clWebGhostWhite", 0xFFF8F8}, {u"clWebLavender", 0xFAE6E6}, {u"clWebSeashell", 0xEEF5FF},
    {u"clWebLightYellow", 0xE0FFFF}, {u"clWebPapayaWhip", 0xD5EFFF}, {u"clWebNavajoWhite", 0xADDEFF},
    {u"clWebMoccasin", 0xB5E4FF}, {u"clWebBurlywood", 0x87B8DE}, {u"clWebAzure", 0xFFFFF0},
    {u"clWebMintcream", 0xFAFFF5}, {u"clWebHoneydew", 0xF0FFF0}, {u"clWebLinen", 0xE6F0FA},
    {u"clWebLemonChiffon", 0xCDFAFF}, {u"clWebBlanchedAlmond", 0xCDEBFF}, {u"clWebBisque", 0xC4E4FF},
    {u"clWebPeachPuff", 0xB9DAFF}, {u"clWebTan", 0x8CB4D2}, {u"clWebYellow", 0x00FFFF},
    {u"clWebDarkOrange", 0x008CFF}, {u"clWebRed", 0x0000FF}, {u"clWebDarkRed", 0x00008B}, {u"clWebMaroon", 0x000080},
    {u"clWebIndianRed", 0x5C5CCD}, {u"clWebSalmon", 0x7280FA}, {u"clWebCoral", 0x507FFF}, {u"clWebGold", 0x00D7FF},
    {u"clWebTomato", 0x4763FF}, {u"clWebCrimson", 0x3C14DC}, {u"clWebBrown", 0x2A2AA5},
    {u"clWebChocolate", 0x1E69D2}, {u"clWebSandyBrown", 0x60A4F4}, {u"clWebLightSalmon", 0x7AA0FF},
    {u"clWebLightCoral", 0x8080F0}, {u"clWebOrange", 0x00A5FF}, {u"clWebOrangeRed", 0x0045FF},
    {u"clWebFirebrick", 0x2222B2}, {u"clWebSaddleBrown", 0x13458B}, {u"clWebSienna", 0x2D52A0},
    {u"clWebPeru", 0x3F85CD}, {u"clWebDarkSalmon", 0x7A96E9}, {u"clWebRosyBrown", 0x8F8FBC},
    {u"clWebPaleGoldenrod", 0xAAE8EE}, {u"clWebLightGoldenrodYellow", 0xD2FAFA}, {u"clWebOlive", 0x008080},
    {u"clWebForestGreen", 0x228B22}, {u"clWebGreenYellow", 0x2FFFAD}, {u"clWebChartreuse", 0x00FF7F},
    {u"clWebLightGreen", 0x90EE90}, {u"clWebAquamarine", 0xD4FF7F}, {u"clWebSeaGreen", 0x578B2E},
    {u"clWebGoldenRod", 0x20A5DA}, {u"clWebKhaki", 0x8CE6F0}, {u"clWebOliveDrab", 0x238E6B},
    {u"clWebGreen", 0x008000}, {u"clWebYellowGreen", 0x32CD9A}, {u"clWebLawnGreen", 0x00FC7C},
    {u"clWebPaleGreen", 0x98FB98}, {u"clWebMediumAquamarine", 0xAACD66}, {u"clWebMediumSeaGreen", 0x71B33C},
    {u"clWebDarkGoldenRod", 0x0B86B8}, {u"clWebDarkKhaki", 0x6BB7BD}, {u"clWebDarkOliveGreen", 0x2F6B55},
    {u"clWebDarkgreen", 0x006400}, {u"clWebLimeGreen", 0x32CD32}, {u"clWebLime", 0x00FF00},
    {u"clWebSpringGreen", 0x7FFF00}, {u"clWebMediumSpringGreen", 0x9AFA00}, {u"clWebDarkSeaGreen", 0x8FBC8F},
    {u"clWebLightSeaGreen", 0xAAB220}, {u"clWebPaleTurquoise", 0xEEEEAF}, {u"clWebLightCyan", 0xFFFFE0},
    {u"clWebLightBlue", 0xE6D8AD}, {u"clWebLightSkyBlue", 0xFACE87}, {u"clWebCornFlowerBlue", 0xED9564},
    {u"clWebDarkBlue", 0x8B0000}, {u"clWebIndigo", 0x82004B}, {u"clWebMediumTurquoise", 0xCCD148},
    {u"clWebTurquoise", 0xD0E040}, {u"clWebCyan", 0xFFFF00}, {u"clWebPowderBlue", 0xE6E0B0},
    {u"clWebSkyBlue", 0xEBCE87}, {u"clWebRoyalBlue", 0xE16941}, {u"clWebMediumBlue", 0xCD0000},
    {u"clWebMidnightBlue", 0x701919}, {u"clWebDarkTurquoise", 0xD1CE00}, {u"clWebCadetBlue", 0xA09E5F},
    {u"clWebDarkCyan", 0x8B8B00}, {u"clWebTeal", 0x808000}, {u"clWebDeepskyBlue", 0xFFBF00},
    {u"clWebDodgerBlue", 0xFF901E}, {u"clWebBlue", 0xFF0000}, {u"clWebNavy", 0x800000},
    {u"clWebDarkViolet", 0xD30094}, {u"clWebDarkOrchid", 0xCC3299}, {u"clWebMagenta", 0xFF00FF},
    {u"clWebDarkMagenta", 0x8B008B}, {u"clWebMediumVioletRed", 0x8515C7}, {u"clWebPaleVioletRed", 0x9370DB},
    {u"clWebBlueViolet", 0xE22B8A}, {u"clWebMediumOrchid", 0xD355BA}, {u"clWebMediumPurple", 0xDB7093},
    {u"clWebPurple", 0x800080}, {u"clWebDeepPink", 0x9314FF}, {u"clWebLightPink", 0xC1B6FF},
    {u"clWebViolet", 0xEE82EE}, {u"clWebOrchid", 0xD670DA}, {u"clWebPlum", 0xDDA0DD}, {u"clWebThistle", 0xD8BFD8},
    {u"clWebHotPink", 0xB469FF}, {u"clWebPink", 0xCBC0FF}, {u"clWebLightSteelBlue", 0xDEC4B0},
    {u"clWebMediumSlateBlue", 0xEE687B}, {u"clWebLightSlateGray", 0x998877}, {u"clWebWhite", 0xFFFFFF},
    {u"clWebLightgrey", 0xD3D3D3}, {u"clWebGray", 0x808080}, {u"clWebSteelBlue", 0xB48246},
    {u"clWebSlateBlue", 0xCD5A6A}, {u"clWebSlateGray", 0x908070}, {u"clWebWhiteSmoke", 0xF5F5F5},
    {u"clWebSilver", 0xC0C0C0}, {u"clWebDimGray", 0x696969}, {u"clWebMistyRose", 0xE1E4FF},
    {u"clWebDarkSlateBlue", 0x8B3D48}, {u"clWebDarkSlategray", 0x4F4F2F}, {u"clWebGainsboro", 0xDCDCDC},
    {u"clWebDarkGray", 0xA9A9A9}, {u"clWebBlack", 0x000000},
};

// Keeps only the low byte and writes it as two hex digits, so any channel value gives exactly two:
// 0x1AB gives "AB", and 5 gives "05".
String Hex2(int V) { return IntToHex(static_cast<int32_t>(V & 0xFF), 2); }

// The list of Colors as the item selector reads it: every entry shows as enabled (the picker
// does not use its entries' Enabled).
class TColorItemSource : public TSelectorItemSource {
public:
  // Holds a pointer to the picker's own collection without owning it; the collection outlives the
  // selector, and entries added later show on the next read.
  explicit TColorItemSource(const TColorItems* Items) : FItems(Items) {}
  // Every read goes straight to the collection, so the selector always sees the current count,
  // captions, colours and hints.
  int Count() const override { return FItems->Count(); }
  const String& Caption(int Index) const override { return FItems->Items(Index)->Caption(); }
  TColor Color(int Index) const override { return FItems->Items(Index)->Color(); }
  const String& Hint(int Index) const override { return FItems->Items(Index)->Hint(); }

private:
  const TColorItems* FItems;
};

}  // namespace

// A linear scan that returns the first entry whose value matches, so table order decides between
// entries with equal values.
String WebColorName(TColor Color) {
  for (const TWebColor& c : WebColors)
    if (c.Value == Color) return c.Name;
  // No entry has this value; callers treat the empty result as "no web name".
  return String();
}

// ---------------------------------------------------------------------------
// Colour entries

void TColorItem::SetCaption(const String& Value) {
  // An unchanged caption returns early, so no change notification reaches the collection.
  if (Value == FCaption) return;
  FCaption = Value;
  // Notifies the owning collection, which reaches TColorItems::Update and then OnChange.
  Changed(false);
}

void TColorItem::SetColor(TColor Value) {
  // Same pattern as SetCaption: an unchanged colour sends no notification.
  if (Value == FColor) return;
  FColor = Value;
  Changed(false);
}

// Only another TColorItem is copied field by field; any other source goes to the inherited Assign.
void TColorItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TColorItem*>(Source);
  if (src == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Caption and colour go through their setters, so each can raise one change notification;
  // Enabled and Hint are written directly and raise none.
  SetCaption(src->FCaption);
  SetColor(src->FColor);
  FEnabled = src->FEnabled;
  FHint = src->FHint;
}

// ---------------------------------------------------------------------------
// The picker

TAdvColorPickerDropDown::TAdvColorPickerDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FColors(std::make_unique<TColorItems>(this)),
      FSelector(this, std::make_unique<TColorItemSource>(FColors.get()), [this](int Index) { SetItemIndex(Index); }),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
  // FSelector's item source was given FColors.get() in the initializer list. That works because
  // FColors is declared before FSelector and so is built first. The empty handler means edits to
  // Colors trigger nothing here; the list reads them live instead.
  FColors->OnChange = [](TObject*) {};
  // With the editor off, the edit shows only the painted swatch and text (PaintSelectedColor);
  // Left and Right then also move the list while it is open (WMKeyDown).
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  // Because this height is 200 and not below 1, UpdateDropDownSize keeps the list selector's own
  // height instead of the panel's.
  SetDropDownHeight(200);
  // With header and footer hidden, SizeToPanel adds only the border to the panel's height.
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  SetCursor(crArrow);
  // The base constructor made only the window; the list selector comes now.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
}

TAdvColorPickerDropDown::~TAdvColorPickerDropDown() {
  // Set first, so that DropDownFormDestroyed, if it runs during teardown, leaves the selector
  // pointers alone.
  FDestroying = true;
  // Detaches the selectors' handlers, so a late selection event cannot call back into a picker
  // being destroyed.
  if (FColorSelector != nullptr) FColorSelector->OnItemSelect = nullptr;
  if (FColorCubePanel != nullptr) FColorCubePanel->OnSelect = nullptr;
  if (FSpectrumPanel != nullptr) FSpectrumPanel->OnSelect = nullptr;
}

// Appends without checking for duplicates: calling it twice gives 32 entries, and SetSelectedColor
// then finds the first copy of each colour.
void TAdvColorPickerDropDown::AddDefaultColors() {
  static constexpr struct {
    const char16_t* Caption;
    TColor Color;
  } Defaults[] = {{u"Black", 0x000000}, {u"Maroon", 0x000080}, {u"Green", 0x008000},  {u"Olive", 0x008080},
                  {u"Navy", 0x800000},  {u"Purple", 0x800080}, {u"Teal", 0x808000},   {u"Gray", 0x808080},
                  {u"Silver", 0xC0C0C0}, {u"Red", 0x0000FF},   {u"Lime", 0x00FF00},   {u"Yellow", 0x00FFFF},
                  {u"Blue", 0xFF0000},  {u"Fuchsia", 0xFF00FF}, {u"Aqua", 0xFFFF00},  {u"White", 0xFFFFFF}};
  // Each Add, SetCaption and SetColor can raise a change notification through the collection's
  // OnChange.
  for (const auto& d : Defaults) {
    TColorItem* item = FColors->Add();
    item->SetCaption(d.Caption);
    item->SetColor(d.Color);
  }
}

String TAdvColorPickerDropDown::ColorValueToText() {
  // An entry's caption is shown only in list style with an index inside Colors; in every other
  // case the colour is written in the chosen notation.
  if (FColorSelectionStyle == csList && FItemIndex >= 0 && FItemIndex < FColors->Count())
    return FColors->Items(FItemIndex)->Caption();
  const TColor v = FSelectedColor;
  // ColorToRGB resolves system colours to plain RGB, so the channels, the web name and the HTML
  // text describe the colour actually drawn.
  const int32_t rgb = ColorToRGB(v);
  const int r = GetRValue(static_cast<COLORREF>(rgb)), g = GetGValue(static_cast<COLORREF>(rgb)),
            b = GetBValue(static_cast<COLORREF>(rgb));
  // With r = 0x12, g = 0x34 and b = 0x56 this gives "#123456"; cvtRGB would give
  // "Red:18,Green:52,Blue:86".
  const String html = u"#" + Hex2(r) + Hex2(g) + Hex2(b);
  switch (FColorValueText) {
    case cvtNone: return String();
    // The value itself: blue, green, red digits; a system colour or clNone shows all eight.
    case cvtHex: return IntToHex(static_cast<uint32_t>(v), 6);
    case cvtWebName: {
      // clNone is no colour: it has no web name (the platform resolves it to white).
      const String name = v == clNone ? String() : WebColorName(rgb);
      // With no name found, the HTML form is shown instead of an empty text.
      return name.empty() ? html : name;
    }
    case cvtRGB: return u"Red:" + IntToStr(r) + u",Green:" + IntToStr(g) + u",Blue:" + IntToStr(b);
    case cvtHTML: return html;
  }
  // Reached only for a value outside the enumeration.
  return String();
}

void TAdvColorPickerDropDown::SetColorValueText(TColorValueText Value) {
  if (Value == FColorValueText) return;
  FColorValueText = Value;
  // Repaints the edit so its text follows the new notation.
  Invalidate();
}

void TAdvColorPickerDropDown::SetShowText(bool Value) {
  if (Value == FShowText) return;
  // Repaints the edit; with the text off, PaintSelectedColor stops after the swatch.
  FShowText = Value;
  Invalidate();
}

void TAdvColorPickerDropDown::SetItemIndex(int Value) {
  // An index past the list is ignored; -1 keeps the colour.
  if (Value >= FColors->Count()) return;
  FItemIndex = Value;
  if (Value >= 0) FSelectedColor = FColors->Items(Value)->Color();
  Invalidate();
  // Fires even when the index did not change, and also for -1; ColorSelectorSelect and PanelSelect
  // depend on this to report every choice.
  if (OnSelect) OnSelect(this);
}

void TAdvColorPickerDropDown::SetSelectedColor(TColor Value) {
  // Setting the current colour again does nothing, not even OnSelect.
  if (Value == FSelectedColor) return;
  FSelectedColor = Value;
  int found = -1;
  // The loop stops at the first match: if Red is at index 9 and again at 20, index 9 is chosen.
  for (int i = 0; i < FColors->Count() && found < 0; ++i)
    if (FColors->Items(i)->Color() == Value) found = i;
  // SetItemIndex writes the same colour back and fires OnSelect.
  if (found >= 0) SetItemIndex(found);
  // A colour of no entry: the edit shows it in its notation, not the last entry's caption.
  else FItemIndex = -1;
  Invalidate();
}

// FSelector was built with a callback into SetItemIndex, so a step that chooses an entry comes
// back through it and fires OnSelect.
void TAdvColorPickerDropDown::SelectFirst() { FSelector.Step(pkFirst, FItemIndex); }
void TAdvColorPickerDropDown::SelectLast() { FSelector.Step(pkLast, FItemIndex); }
void TAdvColorPickerDropDown::SelectNext() { FSelector.Step(pkNext, FItemIndex); }
void TAdvColorPickerDropDown::SelectPrevious() { FSelector.Step(pkPrevious, FItemIndex); }

template <typename F>
void TAdvColorPickerDropDown::Internally(F Step) {
  // The guard clears the flag when Step returns or throws, so a failed step cannot leave the
  // picker treating later palette events as internal.
  TScopeGuard done([this] { FInternalCall = false; });
  FInternalCall = true;
  Step();
}

// ---------------------------------------------------------------------------
// The selectors

void TAdvColorPickerDropDown::CreateDropDownForm() {
  // The base call makes the window first; only then can the current style's control be parented to
  // it.
  TAdvCustomDropDown::CreateDropDownForm();
  // Without a window there is nothing to parent to; the control is made later through
  // PrepareStyleControl.
  if (DropDownForm() == nullptr || FColors == nullptr) return;
  // Only the current style's control is made here; the others wait until their style is chosen.
  switch (FColorSelectionStyle) {
    case csList: CreateItemSelector(); break;
    case csDiscrete: CreateColorSelector(); break;
    case csColorCube: CreateCubePanel(); break;
    case csSpectrum: CreateSpectrumPanel(); break;
  }
}

template <typename T, typename F>
void TAdvColorPickerDropDown::ReadyControl(T*& Control, F Made) {
  if (DropDownForm() == nullptr) return;
  // Control is taken by reference, so a newly made control is stored straight into the caller's
  // member pointer, and Made runs only for that new one.
  if (Control == nullptr) {
    Control = new T(this);
    Control->SetParent(DropDownForm());
    Made(Control);
  }
  // Moves the control to the window's origin while keeping its own size; the sizing code then
  // measures that size.
  Control->SetBounds(0, 0, Control->Width(), Control->Height());
  Control->SetColor(DropDownColor());
  // Every call makes this control the drop-down's control again, which matters when the style
  // switches back to an existing one.
  SetControl(Control);
}

void TAdvColorPickerDropDown::CreateItemSelector() {
  // FSelector makes and owns the list selector; the lambda puts it into colour mode when it is
  // made.
  FSelector.Create([](TAdvCustomItemSelector* S) { S->SetSelectorType(stColor); });
  TAdvCustomItemSelector* selector = ItemSelector();
  // Passed a local copy of the pointer, so ReadyControl places and registers the selector
  // FSelector holds instead of storing one of its own.
  ReadyControl(selector, [](TAdvCustomItemSelector*) {});
}

void TAdvColorPickerDropDown::CreateColorSelector() {
  ReadyControl(FColorSelector, [](TCustomColorSelector* S) {
    // Runs once, when the palette is made: the palette is loaded before its first layout.
    S->LoadDefaultPalette();
    S->UpdateLayout();
  });
}

void TAdvColorPickerDropDown::CreateCubePanel() {
  ReadyControl(FColorCubePanel, [](TAdvColorCubePanel*) {});
}

void TAdvColorPickerDropDown::CreateSpectrumPanel() {
  ReadyControl(FSpectrumPanel, [](TAdvColorSpectrumPanel*) {});
}

// Returns null when the current style's control has not been made yet; SizeToPanel then falls back
// to the edit's width.
TControl* TAdvColorPickerDropDown::StyleControl() const {
  switch (FColorSelectionStyle) {
    case csList: return ItemSelector();
    case csDiscrete: return FColorSelector;
    case csColorCube: return FColorCubePanel;
    case csSpectrum: return FSpectrumPanel;
  }
  return nullptr;
}

void TAdvColorPickerDropDown::UpdateItemSelector(bool Stale) {
  TAdvCustomItemSelector* selector = ItemSelector();
  // With Stale set, the work is skipped unless FSelector reports the colours as stale; the key
  // handler relies on this to avoid redoing the work on every key.
  if (selector == nullptr || (Stale && !FSelector.Stale())) return;
  selector->SetColorBoxHeight(FColorBoxHeight);
  selector->SetColorBoxWidth(FColorBoxWidth);
  // Hands over the layout, appearance and current index, with the choice routed to
  // SelectorItemSelect.
  FSelector.Prepare(FColumns, FLayout, FItemAppearance.get(), FItemIndex, [this](TObject* S) { SelectorItemSelect(S); });
  selector->SetShowHint(ShowHint());
}

void TAdvColorPickerDropDown::PrepareStyleControl(bool Switching) {
  // Hides every control that exists apart from the one kept, so only one selector shows in the
  // window.
  auto hideOthers = [this](TControl* Keep) {
    for (TControl* c : std::initializer_list<TControl*>{ItemSelector(), FColorSelector, FColorCubePanel, FSpectrumPanel})
      if (c != nullptr && c != Keep) c->SetVisible(false);
  };
  switch (FColorSelectionStyle) {
    case csList: {
      CreateItemSelector();
      TAdvCustomItemSelector* selector = ItemSelector();
      if (selector == nullptr) return;
      // Unaligned while switching, so UpdateDropDownSize can measure the selector's own size
      // before it is set to fill the window.
      if (Switching) selector->SetAlign(alNone);
      hideOthers(selector);
      UpdateItemSelector();
      // The wrapper checks OnDrawColor again when it runs, so clearing the event later simply
      // stops the custom drawing.
      if (OnDrawColor)
        selector->OnDrawItem = [this](TObject*, TCanvas* C, TRect R, int I) {
          if (OnDrawColor) OnDrawColor(this, C, R, I);
        };
      else selector->OnDrawItem = nullptr;
      // The index at opening, which a cancelled drop-down restores.
      FOldItemIndex = FItemIndex;
      if (Switching) selector->SetVisible(true);
      break;
    }
    case csDiscrete:
      CreateColorSelector();
      if (FColorSelector == nullptr) return;
      // Unaligned: the palette lays itself out at its own size.
      FColorSelector->SetAlign(alNone);
      hideOthers(FColorSelector);
      // Detached while the palette takes the picker's colour, so the sync does not reach
      // ColorSelectorSelect and close the window.
      FColorSelector->OnItemSelect = nullptr;
      FColorSelector->SetSelectedColor(FSelectedColor);
      FColorSelector->UpdateLayout();
      // Reattached only after the layout, so from here on only real choices are reported.
      FColorSelector->OnItemSelect = [this](TObject* S) { ColorSelectorSelect(S); };
      FColorSelector->SetItemColorStyle(SelectionColorStyle());
      FColorSelector->SetVisible(true);
      break;
    case csColorCube:
      CreateCubePanel();
      if (FColorCubePanel == nullptr) return;
      FColorCubePanel->SetAlign(alNone);
      hideOthers(FColorCubePanel);
      FColorCubePanel->SetSelectedColor(FSelectedColor);
      FColorCubePanel->InitCube();
      FColorCubePanel->ResetPanel();
      // The cube reports through PanelSelect, which always closes the window.
      FColorCubePanel->OnSelect = [this](TObject*) { PanelSelect(FColorCubePanel->SelectedColor()); };
      FColorCubePanel->SetVisible(true);
      break;
    case csSpectrum:
      CreateSpectrumPanel();
      if (FSpectrumPanel == nullptr) return;
      FSpectrumPanel->SetAlign(alNone);
      hideOthers(FSpectrumPanel);
      FSpectrumPanel->SetSelectedColor(FSelectedColor);
      FSpectrumPanel->ArrangePanel();
      FSpectrumPanel->OnSelect = [this](TObject*) { PanelSelect(FSpectrumPanel->SelectedColor()); };
      FSpectrumPanel->SetVisible(true);
      break;
  }
}

void TAdvColorPickerDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  // Prepared before the colour is saved, so the saved colour is the one the control was loaded
  // with.
  PrepareStyleControl(false);
  // The baseline that DoHideDropDown restores when the drop-down is cancelled.
  FOldSelectedColor = FSelectedColor;
}

void TAdvColorPickerDropDown::PlaceDropDownControl() {
  // The base places the control first; the size grip is turned off afterwards.
  TAdvCustomDropDown::PlaceDropDownControl();
  // The palette, cube and spectrum windows fit their control exactly: no size grip.
  if (FColorSelectionStyle != csList && DropDownForm() != nullptr) DropDownForm()->SetSizeable(false);
}

void TAdvColorPickerDropDown::SizeToPanel() {
  TDropDownForm* form = DropDownForm();
  if (form == nullptr) return;
  TControl* control = StyleControl();
  const bool shown = control != nullptr && control->Visible();
  // Unaligned before measuring, so the control reports its own size instead of the old window's
  // client area.
  if (control != nullptr) control->SetAlign(alNone);
  // With a border of 1 and a 200 by 150 panel, the window becomes 202 wide and, with header and
  // footer hidden, 152 high.
  const int w = shown ? control->Width() + 2 * DropDownBorderWidth() : Width();
  int h = 2 * DropDownBorderWidth();
  if (form->Header() != nullptr && form->Header()->Visible()) h += form->Header()->Height();
  if (form->Footer() != nullptr && form->Footer()->Visible()) h += form->Footer()->Height();
  if (shown) h += control->Height();
  // Not resizable: a size the user left an earlier window at does not apply.
  FUserDropDownWidth = -1;
  FUserDropDownHeight = -1;
  form->SetBounds(form->Left(), form->Top(), w, h);
  // Aligned to the client area again, so the control fills the window at its new size.
  if (control != nullptr) control->SetAlign(alClient);
}

void TAdvColorPickerDropDown::UpdateDropDownSize() {
  // Palette, cube and spectrum windows always fit their control exactly.
  if (FColorSelectionStyle != csList) {
    SizeToPanel();
    return;
  }
  TAdvCustomItemSelector* selector = ItemSelector();
  if (selector == nullptr) {
    // Before the list selector exists, the base sizing applies.
    TAdvCustomDropDown::UpdateDropDownSize();
    return;
  }
  // Unaligned so that GetPanelSize and the width and height reflect the selector itself, not the
  // old window.
  selector->SetAlign(alNone);
  const TSize panel = selector->GetPanelSize();
  int w = selector->Width(), h = selector->Height();
  // The window's border is inside its width: the panel fits beside it without scrolling across.
  if (DropDownWidth() < 1) w = panel.cx + 2 * DropDownBorderWidth();
  if (DropDownHeight() < 1) h = panel.cy;
  selector->SetBounds(selector->Left(), selector->Top(), w, h);
  // The base sizes the window around the selector that has just been sized.
  TAdvCustomDropDown::UpdateDropDownSize();
  TDropDownForm* form = DropDownForm();
  if (form == nullptr) return;
  // The list scrolls when the panel is taller than the window's inside (the scroll bar itself
  // follows only once the selector has been placed).
  if (selector->VertScrollBar()->IsScrollBarVisible() || panel.cy > form->ClientHeight()) {
    // Widens the window by the system's vertical scroll-bar width, so the scroll bar does not
    // cover the list's columns.
    form->SetBounds(form->Left(), form->Top(), form->Width() + GetSystemMetrics(SM_CXVSCROLL), form->Height());
  }
}

void TAdvColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle Value) {
  if (Value == FColorSelectionStyle) return;
  FColorSelectionStyle = Value;
  // While designing, or with no window yet, the style is only stored; the next CreateDropDownForm
  // or BeforeDropDown builds the control for it.
  if (ComponentState().Contains(csDesigning) || DropDownForm() == nullptr) return;
  PrepareStyleControl(true);
  // The new control fills the window, sized to it at once.
  FUserDropDownWidth = -1;
  FUserDropDownHeight = -1;
  if (Value == csList) {
    if (ItemSelector() != nullptr) {
      UpdateDropDownSize();
      // Fills the window only after UpdateDropDownSize has measured it unaligned.
      ItemSelector()->SetAlign(alClient);
    }
  } else {
    SizeToPanel();
  }
  // The colour at switching becomes the baseline, so a later cancel restores this colour rather
  // than an older one.
  FOldSelectedColor = FSelectedColor;
  DropDownForm()->Invalidate();
}

void TAdvColorPickerDropDown::DoHideDropDown(bool Cancel) {
  // The base closes the window first; only a cancel restores anything, and cube and spectrum
  // styles restore nothing.
  TAdvCustomDropDown::DoHideDropDown(Cancel);
  if (!Cancel) return;
  if (FColorSelectionStyle == csList && ItemSelector() != nullptr) {
    // Fires OnSelect; when the saved index is -1 the colour is not restored by this call, which is
    // why the next step exists.
    SetItemIndex(FOldItemIndex);
    // A free colour of the opening (no entry) comes back too, not the entry moved to.
    if (FSelectedColor != FOldSelectedColor) {
      FSelectedColor = FOldSelectedColor;
      Invalidate();
    }
  } else if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr) {
    // Runs as internal, so the palette's report of this restore does not close the window again.
    Internally([this] { FColorSelector->SetSelectedColor(FOldSelectedColor); });
    // A colour of the opening that is not in the palette comes back all the same.
    if (FSelectedColor != FOldSelectedColor) SetSelectedColor(FOldSelectedColor);
  }
}

void TAdvColorPickerDropDown::DropDownFormDestroyed() {
  TAdvCustomDropDown::DropDownFormDestroyed();
  // During the picker's own destruction the pointers are left alone.
  if (FDestroying) return;
  // They were freed with the window.
  FSelector.SelectorFreed();
  // The pointers are cleared, so the next opening makes these controls again instead of using
  // freed ones.
  FColorSelector = nullptr;
  FColorCubePanel = nullptr;
  FSpectrumPanel = nullptr;
}

void TAdvColorPickerDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
  // The base keeps the setting; the list selector gets it as well, and the palette picks it up in
  // PrepareStyleControl.
  FSelector.SetColorStyle(Value);
}

void TAdvColorPickerDropDown::SetComponentStyle(TZOLStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  // The list items' appearance follows the component style too.
  if (FItemAppearance != nullptr) ApplyItemAppearanceStyle(FItemAppearance.get(), AStyle);
}

// ---------------------------------------------------------------------------
// Choosing

void TAdvColorPickerDropDown::SelectorItemSelect(TObject*) {
  // Picks up the selector's index, which SetItemIndex turns into the colour and OnSelect.
  SetItemIndex(ItemSelector()->ItemIndex());
  // Moves the picker makes itself, such as stepping by key or search, leave the window open; a
  // click closes it.
  if (!FSelector.Internal()) DoHideDropDown(false);
}

void TAdvColorPickerDropDown::ColorSelectorSelect(TObject*) {
  // May select the first list entry with this colour; the next line then clears the index, so the
  // palette's colour stands as a free colour.
  SetSelectedColor(FColorSelector->SelectedColor());
  SetItemIndex(-1);
  // Keys, the wheel and restores run as internal and keep the window as it is; only a click closes
  // it.
  if (!FInternalCall) DoHideDropDown(false);
}

void TAdvColorPickerDropDown::PanelSelect(TColor Color) {
  SetSelectedColor(Color);
  SetItemIndex(-1);
  // Cube and spectrum choices always close the window, with no internal case.
  DoHideDropDown(false);
}

// ---------------------------------------------------------------------------
// Wheel and keys

void TAdvColorPickerDropDown::MouseWheelDownAction() {
  TAdvCustomDropDown::MouseWheelDownAction();
  // The base handles the wheel first; a disabled or read-only picker does not change its value.
  if (!Enabled() || ReadOnly()) return;
  if (FColorSelectionStyle == csList && ItemSelector() != nullptr) {
    // Closed, the list is stepped as the Down key does: the selector is laid out and synchronised
    // only at an opening.
    if (FDroppedDown) ItemSelector()->HotNext();
    else SelectNext();
  } else if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr) {
    // Open, the wheel moves only the hot box; the choice waits for Enter or a click.
    if (FDroppedDown) FColorSelector->HotNext();
    else Internally([this] {
      // Closed, the palette is synchronised first, so the step starts from the colour the edit
      // shows.
      SyncColorSelector();
      FColorSelector->SelectNext();
    });
  }
}

void TAdvColorPickerDropDown::MouseWheelUpAction() {
  TAdvCustomDropDown::MouseWheelUpAction();
  if (!Enabled() || ReadOnly()) return;
  if (FColorSelectionStyle == csList && ItemSelector() != nullptr) {
    // Mirror of the wheel-down case, one entry back.
    if (FDroppedDown) ItemSelector()->HotPrevious();
    else SelectPrevious();
  } else if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr) {
    if (FDroppedDown) FColorSelector->HotPrevious();
    else Internally([this] {
      SyncColorSelector();
      FColorSelector->SelectPrevious();
    });
  }
}

void TAdvColorPickerDropDown::SyncColorSelector() {
  // The palette takes the picker's colour (set in code since the last opening) without
  // reporting it, so that a move from the closed edit steps from the colour shown.
  TNotifyEvent report = std::move(FColorSelector->OnItemSelect);
  // Cleared explicitly rather than relying on the moved-from state, so SetSelectedColor reports
  // nothing.
  FColorSelector->OnItemSelect = nullptr;
  FColorSelector->SetSelectedColor(FSelectedColor);
  // The handler is put back unchanged.
  FColorSelector->OnItemSelect = std::move(report);
}

void TAdvColorPickerDropDown::WMKeyDown(TWMKey& Message) {
  // The key and the open state are read before the base handler, which may close the window; later
  // steps act on the state at the key press.
  const Word key = Message.CharCode();
  const bool open = FDroppedDown;
  bool handled = false;
  // 1. Enter on the hot item or box chooses it (and closes).
  if (Enabled() && open && key == VK_RETURN) {
    // Choosing through the selector fires its own event, which reaches SetItemIndex and OnSelect;
    // handled then keeps the base handler and the second OnSelect away.
    if (FColorSelectionStyle == csList && ItemSelector() != nullptr && ItemSelector()->ItemHot() >= 0) {
      ItemSelector()->SetItemIndex(ItemSelector()->ItemHot());
      handled = true;
    } else if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr && FColorSelector->ItemHot() >= 0) {
      FColorSelector->SetItemIndex(FColorSelector->ItemHot());
      handled = true;
    }
  }
  // 2. Enter closes, Escape cancels, F4 and Alt+Up/Down toggle.
  if (!handled) TAdvCustomDropDown::WMKeyDown(Message);
  // With Alt held, only the base handling (the toggle) applies.
  if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
  // 3. The list's moves choose without closing.
  if (FColorSelectionStyle == csList && ItemSelector() != nullptr) {
    switch (key) {
      case VK_RETURN:
        // Enter on no hot item still reports the current value.
        if (!handled && OnSelect) OnSelect(this);
        break;
      case VK_PRIOR:
      case VK_NEXT:
        // Colours added or removed since the opening: the list is readied again first.
        UpdateItemSelector(true);
        // PageStep receives true for Page Up and false for Page Down.
        FSelector.PageStep(key == VK_PRIOR);
        break;
      case VK_END:
        // Open, the selector moves as internal, so the window stays open; closed, the picker steps
        // its own index.
        if (open) FSelector.RunInternally(&TAdvCustomItemSelector::SelectLast);
        else SelectLast();
        break;
      case VK_HOME:
        if (open) FSelector.RunInternally(&TAdvCustomItemSelector::SelectFirst);
        else SelectFirst();
        break;
      case VK_LEFT:
      case VK_RIGHT:
        if (open && !FEditorEnabled)
          FSelector.RunInternally(key == VK_LEFT ? &TAdvCustomItemSelector::SelectPrevious : &TAdvCustomItemSelector::SelectNext);
        break;
      case VK_UP:
      case VK_DOWN:
        // Open, Up and Down move by a whole row: with 4 columns, Down moves from entry 2 to entry
        // 6.
        if (open) FSelector.StepInternally(key == VK_UP ? -FColumns : FColumns);
        else key == VK_UP ? SelectPrevious() : SelectNext();
        break;
      default:
        // Type-ahead: only keys that type a character join the search.
        if (GetKeyState(VK_CONTROL) < 0 || TSelectorKeySearch::SearchChar(key) == 0) break;
        UpdateItemSelector(true);
        FSelector.Search(key);
        break;
    }
    // List style ends here, so the palette branch below never sees list keys.
    return;
  }
  // 4. The palette's moves, also without closing.
  if (FColorSelectionStyle == csDiscrete && FColorSelector != nullptr) {
    Internally([&] {
      if (!open) SyncColorSelector();
      // Runs as internal, so the palette's key moves never close the window.
      FColorSelector->HandleKey(key, FEditorEnabled, open);
    });
    // Enter in palette style reports the value unless the hot box was already chosen.
    if (key == VK_RETURN && !handled && OnSelect) OnSelect(this);
  }
}

// ---------------------------------------------------------------------------
// The edit's content

void TAdvColorPickerDropDown::PaintNonEditable() {
  // The base paints first; the swatch and text go over it.
  TAdvCustomDropDown::PaintNonEditable();
  PaintSelectedColor();
}

void TAdvColorPickerDropDown::PaintSelectedColor() {
  // Only a paint that has a device context can draw.
  if (FPaintDC == nullptr) return;
  TCanvas canvas;
  canvas.SetHandle(FPaintDC);
  // The canvas lets go of the borrowed handle on every return path.
  TScopeGuard detach([&canvas] { canvas.SetHandle(nullptr); });
  // The area inside a 1-pixel inset, left of the drop-down button.
  const TRect R(1, 1, Width() - DropDownButtonWidth() - 2, Height() - 2);
  // A handler replaces all of the drawing, including the case of clNone.
  if (OnDrawSelectedColor) {
    OnDrawSelectedColor(this, &canvas, R);
    return;
  }
  // clNone draws neither a swatch nor text.
  if (FSelectedColor == clNone) return;
  // With a height of 22, a 14-pixel box and R.Top of 1, the swatch runs from y 5 to 19 and x 5 to
  // 19.
  const int top = (Height() - FColorBoxHeight) / 2 + R.Top;
  const TRect S(R.Left + 4, top, R.Left + 4 + FColorBoxWidth, top + FColorBoxHeight);
  canvas.Pen()->SetColor(clBlack);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(FSelectedColor);
  canvas.Rectangle(S);
  if (!FShowText) return;
  canvas.Font()->Assign(Font());
  const bool focused = Focused();
  // A focused, non-editable picker draws its text in the highlight colours.
  if (!FEditorEnabled && focused) canvas.Font()->SetColor(clHighlightText);
  const String text = ColorValueToText();
  // The text starts 4 pixels right of the swatch and is cut with an ellipsis at the button.
  RECT tr = TRect(S.Right + 4, R.Top, R.Right, R.Bottom);
  canvas.Brush()->SetColor(focused ? clHighlight : Color());
  DrawText(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &tr, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
}
