#pragma once
// The item selector of the picker drop-downs. It belongs to the drop-down unit and is kept in a
// header of its own beside AdvDropDown.h: TAdvCustomItemSelector is a scrolling window that owns
// the items, their colours and the layout settings; its one inner panel, TCustomItemSelector,
// lays the items out in rows and columns, paints them with hot and selected states, follows the
// mouse and moves the selection. A picker creates the selector with its drop-down window as
// parent, fills the items, makes it its control (SetControl) and reacts to OnItemSelect; it may
// take over the cell size (OnItemSize) and the drawing of the cell content (OnDrawItem).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/AdvDropDown.h"
#include "dropdowns/PrefixIndex.h"
#include "platform/ui/Timers.h"

enum TSelectorType : uint8_t { stImage, stColor };
// Where the caption stands relative to the image or colour box.
enum TItemLayout : uint8_t { ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom };

// (The class library's list boxes already name their own owner-draw event TDrawItemEvent.)
using TSelectorDrawItemEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R, int Index)>;
// The pickers' own drawing: an item's content (detail drop-down) or the choice in the edit
// (image picker).
using TOnDrawSelectedItem = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R)>;
// The handler sets both cx and cy.
using TItemSizeEvent = std::function<void(TObject* Sender, TSize& ASize)>;

// What the pickers' items share: a caption, an image-list index, a picture and the enabled
// flag. Caption and ImageIndex report a change to the collection; the picture does not.
class TPickerItem : public TCollectionItem {
public:
  explicit TPickerItem(TCollection* Collection);
  ~TPickerItem() override;
  String ClassName() const override { return u"TPickerItem"; }

  // Mini-HTML allowed in the item selector.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // The item's own picture, made on first use: a list of many items without pictures keeps no
  // picture object per item.
  TPicture* Image() const;
  // Copies into the owned picture.
  void SetImage(TPicture* Value) { Image()->Assign(Value); }
  // The picture's graphic, null without one (without making the picture).
  TGraphic* Graphic() const { return FImage ? FImage->Graphic() : nullptr; }

protected:
  // Copies Caption and ImageIndex (through the setters), the picture and Enabled from another
  // picker item; false for any other source.
  bool AssignItem(TPersistent* Source);
  String FCaption;
  int FImageIndex = -1;
  bool FEnabled = true;
  mutable std::unique_ptr<TPicture> FImage;
};

// The item list of a picker: items of class T, OnChange fired by every change.
template <typename T>
class TPickerItems : public TCollection {
public:
  explicit TPickerItems(TPersistent* AOwner) : TCollection(ItemClassOf<T>()), FMyOwner(AOwner) {}
  TPersistent* GetOwner() const override { return FMyOwner; }
  T* Add() { return static_cast<T*>(TCollection::Add()); }
  T* Insert(int Index) { return static_cast<T*>(TCollection::Insert(Index)); }
  T* Items(int Index) const { return static_cast<T*>(TCollection::Items(Index)); }
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem*) override {
    if (OnChange) OnChange(this);
  }

private:
  TPersistent* FMyOwner;
};

// What a selector shows, read item by item where the items are kept: the selector's own items or
// a picker's list. A picker's long list is shown without being copied into the selector.
class TSelectorItemSource {
public:
  virtual ~TSelectorItemSource() = default;
  virtual int Count() const = 0;
  // Mini-HTML allowed.
  virtual const String& Caption(int Index) const = 0;
  virtual int ImageIndex(int /*Index*/) const { return -1; }
  // The item's picture, null without one.
  virtual TGraphic* Graphic(int /*Index*/) const { return nullptr; }
  virtual bool Enabled(int /*Index*/) const { return true; }
  // The box colour of a colour selector; clNone draws the box outline only.
  virtual TColor Color(int /*Index*/) const { return clNone; }
  virtual const String& Hint(int Index) const;
};

class TSelectorItem : public TPickerItem {
public:
  explicit TSelectorItem(TCollection* Collection) : TPickerItem(Collection) {}
  String ClassName() const override { return u"TSelectorItem"; }
  // Copies Caption, Color, ImageIndex, the picture, Enabled and Hint.
  void Assign(TPersistent* Source) override;

  // The box colour of a colour selector; clNone draws the box outline only.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The item's cell in panel coordinates, as the selector's last layout placed it.
  TRect Rect() const;
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }

private:
  TColor FColor = clNone;
  String FHint;
};

class TSelectorItems : public TPickerItems<TSelectorItem> {
public:
  using TPickerItems::TPickerItems;
  String ClassName() const override { return u"TSelectorItems"; }
};

class TCustomItemSelector;

class TAdvCustomItemSelector : public TScrollingWinControl {
public:
  explicit TAdvCustomItemSelector(TComponent* AOwner);
  ~TAdvCustomItemSelector() override;
  String ClassName() const override { return u"TAdvCustomItemSelector"; }

  // The selector's own items, shown unless an item source is set.
  TSelectorItems* Items() const { return FItems.get(); }
  void SetItems(TSelectorItems* Value) { FItems->Assign(Value); }
  // What the selector shows: its own items, or Value's (not owned; it outlives its use here, and
  // its owner lays the selector out again after changing the items). Null: the own items again.
  void SetItemSource(TSelectorItemSource* Value);
  const TSelectorItemSource* ItemSource() const { return FSource; }
  TSelectorType SelectorType() const { return FSelectorType; }
  void SetSelectorType(TSelectorType Value);
  // Stored only; the owner lays the selector out again after changing it.
  TItemLayout ItemLayout() const { return FItemLayout; }
  void SetItemLayout(TItemLayout Value) { FItemLayout = Value; }
  int Columns() const { return FColumns; }
  // Values below 1 are ignored.
  void SetColumns(int Value);
  int ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(int Value);
  int ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }
  TCustomItemSelector* ItemSelectorPanel() const { return FItemSelectorPanel; }

  // The panel's selection (-1 without one); writing selects and scrolls the item into view.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int ItemHot() const;

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  // Selects the first item whose plain, trimmed, upper-cased caption starts with S.
  bool LookupItem(const String& S);
  void ScrollItemInView(int Index);
  // Items in one page of the window (0 without items or for cells less than a pixel high).
  int GetVisibleItemCount() const;
  // The panel's size, 100 x 50 without a panel.
  TSize GetPanelSize() const;
  // Lays the panel out again.
  void UpdateSelectorPanel();

  // Fired with the selector as sender whenever the panel's selection is set.
  TNotifyEvent OnItemSelect;
  TSelectorDrawItemEvent OnDrawItem;
  TItemSizeEvent OnItemSize;

protected:
  virtual void CreateSelectorPanel();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void WMMouseWheel(TWMMouseWheel& Message) override;

private:
  // A move of the panel's selection (or hot item), then that item scrolled into view.
  void PanelStep(void (TCustomItemSelector::*Step)(), bool Hot);
  std::unique_ptr<TSelectorItems> FItems;
  std::unique_ptr<TSelectorItemSource> FOwnSource;  // the view of FItems
  const TSelectorItemSource* FSource;              // FOwnSource or the one set
  TSelectorType FSelectorType = stImage;
  TItemLayout FItemLayout = ilCaptionRight;
  int FColumns = 1;
  int FColorBoxWidth = 14;
  int FColorBoxHeight = 14;
  TCustomImageList* FImages = nullptr;
  TCustomItemSelector* FItemSelectorPanel = nullptr;
  std::unique_ptr<TItemAppearance> FItemAppearance;
};

// The inner panel; its owner must be a TAdvCustomItemSelector ("Invalid parent" otherwise).
class TCustomItemSelector : public TCustomControl {
public:
  explicit TCustomItemSelector(TComponent* AOwner);
  String ClassName() const override { return u"TCustomItemSelector"; }

  int ItemIndex() const { return FItemIndex; }
  // Selects Value and fires OnItemSelect (also for the current item); a disabled item is
  // ignored; -1 and any index outside the items clear the selection and fire nothing.
  void SetItemIndex(int Value);
  int ItemHot() const { return FItemHot; }
  // Nothing for the current hot item or a disabled one.
  void SetItemHot(int Index);
  TAdvCustomItemSelector* AdvItemSelector() const { return FAdvItemSelector; }

  // Views of the host's settings.
  int Columns() const { return FAdvItemSelector->Columns(); }
  TSelectorItems* Items() const { return FAdvItemSelector->Items(); }
  const TSelectorItemSource* Source() const { return FAdvItemSelector->ItemSource(); }
  TSelectorType SelectorType() const { return FAdvItemSelector->SelectorType(); }
  TItemLayout ItemLayout() const { return FAdvItemSelector->ItemLayout(); }
  TCustomImageList* Images() const { return FAdvItemSelector->Images(); }
  TItemAppearance* Appearance() const { return FAdvItemSelector->ItemAppearance(); }
  TSelectionColorStyle ItemColorStyle() const { return Appearance()->ColorStyle(); }
  TColor ItemColorHot() const { return Appearance()->ColorHot(); }
  TColor ItemColorHotTo() const { return Appearance()->ColorHotTo(); }
  TColor ItemColorSelected() const { return Appearance()->ColorSelected(); }
  TColor ItemColorSelectedTo() const { return Appearance()->ColorSelectedTo(); }
  int ColorBoxWidth() const { return FAdvItemSelector->ColorBoxWidth(); }
  int ColorBoxHeight() const { return FAdvItemSelector->ColorBoxHeight(); }

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool LookupItem(const String& S);
  // (-1, -1, -1, -1) outside the items. The cells are all of one size, placed row by row from
  // the inner rectangle's corner: each is computed from its index, none is stored.
  TRect GetItemRect(int Index) const;
  int ItemAtPos(int X, int Y) const;
  // Draws the items in view that the canvas's clip touches.
  void DrawItems(TCanvas* ACanvas);
  // The part of the panel the host shows, in the panel's coordinates.
  TRect VisibleRect() const;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TNotifyEvent OnItemSelect;

  // The panel's margin and the padding inside each cell.
  int FOffSetX = 2, FOffSetY = 2;
  int FItemOffSetX = 4, FItemOffSetY = 4;
  int FCaptionGap = 4;

  virtual void DrawItem(int Index, TCanvas* ACanvas);
  virtual void GetInnerRect(TRect& R);
  virtual void GetItemSize(TSize& Size);
  virtual void InvalidateItem(int Index);
  virtual void UpdateLayout();

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void CMMouseLeave(TMessage& Message) override;
  void WMMouseWheel(TWMMouseWheel& Message) override;

private:
  bool IsEnabledItem(int Index) const;
  // The content size of one item: its picture, else its image-list image, else nothing.
  TSize ImageSize(int Index) const;
  void DrawContent(TCanvas* ACanvas, int Index, int X, int Y, int W, int H);

  int FItemIndex = -1;
  int FItemHot = -1;
  TAdvCustomItemSelector* FAdvItemSelector;
  // The last layout: the first cell's corner, the cell size and the columns.
  TPoint FCellOrigin{0, 0};
  TSize FCellSize{0, 0};
  int FCellColumns = 1;
  // The plain upper-case captions LookupItem compares with, made on first need after a layout.
  TPrefixIndex FLookupKeys;
  // Each caption's size as the layout measured it (empty when a handler sized the cells).
  std::vector<TSize> FCaptionSizes;
};

// The type-ahead of the picker drop-downs: each key's printable character (letters and digits
// as their upper-case characters, numpad digits, space) is added to the search text and the
// selector looks the text up; other keys (Shift, function keys, punctuation codes) add
// nothing. The search text is forgotten 500 ms after the key that began it.
class TSelectorKeySearch {
public:
  explicit TSelectorKeySearch(TComponent* AOwner);
  // True when Key added a character (the lookup then ran).
  bool Key(TAdvCustomItemSelector* Selector, Word Key);
  const String& Search() const { return FCurSearch; }
  TTimer* KeyTimer() const { return FKeyTimer; }
  // The character a virtual key types into a search, 0 for none.
  static Char SearchChar(Word Key);

private:
  void KeyTimerTick();
  TTimer* FKeyTimer;  // owned by AOwner
  String FCurSearch;
};

// A picker's item list (TPickerItem descendants) as its selector reads it. Every item shows as
// enabled: the pickers do not use their items' Enabled. HintOf gives the hint of an item class
// that has one.
class TPickerItemSource : public TSelectorItemSource {
public:
  using THintOf = const String& (*)(const TPickerItem* Item);
  explicit TPickerItemSource(const TCollection* Items, THintOf HintOf = nullptr) : FItems(Items), FHintOf(HintOf) {}
  int Count() const override { return FItems->Count(); }
  const String& Caption(int Index) const override { return Item(Index)->Caption(); }
  int ImageIndex(int Index) const override { return Item(Index)->ImageIndex(); }
  TGraphic* Graphic(int Index) const override { return Item(Index)->Graphic(); }
  const String& Hint(int Index) const override;

private:
  const TPickerItem* Item(int Index) const { return static_cast<const TPickerItem*>(FItems->Items(Index)); }
  const TCollection* FItems;
  THintOf FHintOf;
};

// The picker's own selection steps, taken with its list closed.
enum TPickerStep : uint8_t { pkFirst, pkLast, pkNext, pkPrevious };

// The item selector as a picker drop-down (detail, image, colour list) uses it: made in the
// drop-down's window and made its control, showing the picker's items where they are, laid out
// before each opening, sized with the window, and stepped by the keys and the wheel. A step
// taken "internally" selects in the open list without closing it: the picker's OnItemSelect
// handler asks Internal() before it closes the window.
class TPickerSelector {
public:
  // Source reads the picker's items and Select is its SetItemIndex; the picker outlives the
  // selector's events, which the destructor unhooks.
  TPickerSelector(TAdvCustomDropDown* DropDown, std::unique_ptr<TSelectorItemSource> Source,
                  std::function<void(int Index)> Select);
  ~TPickerSelector();
  TPickerSelector(const TPickerSelector&) = delete;
  TPickerSelector& operator=(const TPickerSelector&) = delete;

  // Null until Create has run with the drop-down's window.
  TAdvCustomItemSelector* Selector() const { return FSelector; }
  bool Internal() const { return FInternalCall; }

  // Makes the selector (once, and only when the window exists): an image selector 150 high in the
  // window; Configure sets what the picker adds before the first layout.
  void Create(const std::function<void(TAdvCustomItemSelector*)>& Configure = nullptr);
  // The selector went with the drop-down's window: forgets it.
  void SelectorFreed() { FSelector = nullptr; }
  // The settings of an opening: the drop-down's images and colour, the items laid out, then
  // ItemIndex selected before OnSelect becomes the selector's OnItemSelect.
  void Prepare(int Columns, TItemLayout Layout, TItemAppearance* Appearance, int ItemIndex, TNotifyEvent OnSelect);
  // Whether the items' count changed since the last layout.
  bool Stale() const { return FLaidOut != FSource->Count(); }
  // Lays the items out again where they are stale.
  void Refresh();
  // Before the window takes its size: the selector keeps its own width or height where the
  // drop-down sets one, and takes Default's otherwise.
  void Fit(const std::function<TSize()>& Default);
  void SetColorStyle(TSelectionColorStyle Value);
  // A step of the picker's ItemIndex over its items; next and previous select the first item
  // where nothing is selected.
  void Step(TPickerStep Step, int ItemIndex);

  // Steps of the open list (nothing without a selector).
  bool SelectInternally(int Index);
  void RunInternally(void (TAdvCustomItemSelector::*Step)());
  // Delta items on from the selection, the first item without one.
  void StepInternally(int Delta);
  // A page of the selector up or down, after laying the items out again if their count changed.
  void PageStep(bool Up);
  // The type-ahead (a key that types no character does nothing).
  void Search(Word Key);

private:
  void LayOut();
  TAdvCustomDropDown* FDropDown;
  std::unique_ptr<TSelectorItemSource> FSource;
  std::function<void(int Index)> FSelect;
  TAdvCustomItemSelector* FSelector = nullptr;  // owned by FDropDown
  int FLaidOut = -1;                            // the item count of the last layout
  bool FInternalCall = false;
  TSelectorKeySearch FKeySearch;
};
