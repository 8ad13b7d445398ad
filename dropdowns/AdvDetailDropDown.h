#pragma once
// A drop-down whose pop-up lists detail items, one per row: a caption, optional notes in
// mini-HTML and a picture or image-list image. Choosing an item writes its caption into the
// edit; typing in the edit completes the text with the first caption that starts with it.
// While open, the arrows, Page Up/Down, Home and End move the selection (the edit follows) and
// letters and digits look the items up; Escape returns to the item of the moment it opened.

#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/AdvDropDown.h"
#include "dropdowns/AdvDropDownSelector.h"

class TDetailItem : public TPickerItem {
public:
  explicit TDetailItem(TCollection* Collection) : TPickerItem(Collection) {}
  String ClassName() const override { return u"TDetailItem"; }
  // Copies Caption, ImageIndex, the picture and Enabled (not the notes).
  void Assign(TPersistent* Source) override;
  // Mini-HTML.
  const String& Notes() const { return FNotes; }
  void SetNotes(const String& Value) { FNotes = Value; }

private:
  String FNotes;
};

class TDetailItems : public TPickerItems<TDetailItem> {
public:
  using TPickerItems::TPickerItems;
  String ClassName() const override { return u"TDetailItems"; }
  // The first item whose caption equals AValue exactly, -1 if none.
  int IndexOf(const String& AValue) const;

protected:
  // Tells the drop-down that owns the items of the change.
  void Update(TCollectionItem* Item) override;
};

class TAdvDetailDropDown : public TAdvCustomDropDown {
public:
  explicit TAdvDetailDropDown(TComponent* AOwner);
  ~TAdvDetailDropDown() override;
  String ClassName() const override { return u"TAdvDetailDropDown"; }

  TDetailItems* Items() const { return FItems.get(); }
  void SetItems(TDetailItems* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  // An item: its caption in the edit, all selected, then OnSelect. -1 clears the text without
  // OnSelect. The current index and other values do nothing.
  void SetItemIndex(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout Value) { FLayout = Value; }
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value) { FCaptionFont->Assign(Value); }
  TFont* NotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value) { FNotesFont->Assign(Value); }
  // Completion compares captions case-sensitively.
  bool MatchCase() const { return FMatchCase; }
  void SetMatchCase(bool Value) { FMatchCase = Value; }
  bool MatchStart() const { return FMatchStart; }
  void SetMatchStart(bool Value) { FMatchStart = Value; }
  TAdvCustomItemSelector* ItemSelector() const { return FSelector.Selector(); }

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();

  void SetSelectionColorStyle(TSelectionColorStyle Value) override;
  void SetComponentStyle(TZOLStyle AStyle) override;

  TNotifyEvent OnSelect;
  // Draws an item's content in place of the caption, notes and picture.
  TOnDrawSelectedItem OnDrawSelectedImage;

protected:
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoShowDropDown() override;
  void UpdateDropDownSize() override;
  void DoHideDropDown(bool Cancel) override;
  void DropDownFormSizing() override;
  void MouseWheelDownAction() override;
  void MouseWheelUpAction() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMKeyDown(TWMKey& Message) override;
  void WMChar(TWMKey& Message) override;
  void Dispatch(TMessage& Message) override;

private:
  // Completes the typed text with the first matching caption.
  void Complete();
  void SelectorItemSelected(TObject* Sender);
  void SelectorItemSize(TObject* Sender, TSize& ASize);
  // Lays the selector's items out for its size and its scroll bar.
  void LayOutSelector();
  void SelectorDrawItem(TObject* Sender, TCanvas* Canvas, TRect R, int Index);
  // The room an item's picture (or image-list image) takes left of its text.
  int PictureShare(TDetailItem* Item) const;
  // The height the tallest caption with its notes needs in items ItemWidth wide (0 without
  // text), of the items in view and those drawn since the list opened: a long list is not laid
  // out whole on each opening. An item drawn taller than the others lays the list out again.
  int TallestText(int ItemWidth);
  // The height an item's caption and notes need in an item ItemWidth wide.
  int TextHeight(TCanvas* Canvas, TDetailItem* Item, int ItemWidth);
  // Writes the caption of Index and selects the whole text.
  void ShowItemCaption(int Index);
  // The items changed: the selection follows its item, or goes with its text when the item
  // went.
  friend class TDetailItems;
  void ItemsChanged();
  // Sets ItemIndex alone, remembering which item it is.
  void TakeItemIndex(int Index);

  TItemLayout FLayout = ilCaptionRight;
  std::unique_ptr<TDetailItems> FItems;
  int FItemIndex = -1;
  int FItemID = -1;  // the collection's identity of the item at FItemIndex
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TPickerSelector FSelector;
  int FOldItemID = -1;  // the item at opening, by identity: a cancel returns to it wherever it stands then
  int FItemHeight = 22;
  std::unique_ptr<TFont> FCaptionFont;
  std::unique_ptr<TFont> FNotesFont;
  int FTallest = 0;              // the tallest text measured since the list opened
  std::vector<bool> FMeasured;   // the items measured since then
  bool FWorkMode = true;
  bool FCompleting = false;  // the completion's own text change does not complete again
  bool FInChar = false;      // a typed character is going into the edit
  bool FCompletePending = false;
  int FItemIdx = -1;         // the last completion's index (-1: none)
  bool FUnannounced = false; // ItemIndex was set by a completion, without OnSelect
  bool FMatchCase = false;
  bool FMatchStart = false;
};
