#pragma once
// The columns and items of the table drop-downs: the multi-column drop-down and the grid
// drop-down describe their columns and hold their rows with these collections. They live in the
// namespace AdvDropDownColumns, which each drop-down's namespace takes in: they are
// AdvMultiColumnDropDown::TDropDownColumn and AdvCustomGridDropDown::TDropDownColumn alike.

#include <cstdint>
#include <memory>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

namespace AdvDropDownColumns {

enum TColumnType : uint8_t { ctText, ctImage };

class TDropDownColumn : public TCollectionItem {
public:
  explicit TDropDownColumn(TCollection* Collection);
  ~TDropDownColumn() override;
  String ClassName() const override { return u"TDropDownColumn"; }
  // Copies all nine settings (the font by assignment).
  void Assign(TPersistent* Source) override;

  // The row height grows to the wrapped text.
  bool Wordwrap() const { return FWordwrap; }
  void SetWordwrap(bool v) { FWordwrap = v; }
  int Width() const { return FWidth; }
  void SetWidth(int v) { FWidth = v; }
  // The width is measured from the contents.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v) { FAutoSize = v; }
  const String& Header() const { return FHeader; }
  void SetHeader(const String& v) { FHeader = v; }
  // The cells' horizontal alignment and background.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v) { FAlignment = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  // ctImage: the item's image belongs to this column.
  TColumnType ColumnType() const { return FColumnType; }
  void SetColumnType(TColumnType v) { FColumnType = v; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* v) { FFont->Assign(v); }
  // A text too wide for its cell ends in an ellipsis (the grid drop-down only stores it).
  bool Ellipsis() const { return FEllipsis; }
  void SetEllipsis(bool v) { FEllipsis = v; }

private:
  bool FWordwrap = false;
  int FWidth = 80;
  bool FAutoSize = false;
  String FHeader;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = 0xFFFFFF;
  TColumnType FColumnType = ctText;
  std::unique_ptr<TFont> FFont;
  bool FEllipsis = false;
};

class TDropDownColumns : public TCollection {
public:
  explicit TDropDownColumns(TPersistent* AOwner);
  String ClassName() const override { return u"TDropDownColumns"; }
  TPersistent* GetOwner() const override { return FMyOwner; }
  TDropDownColumn* Add() { return static_cast<TDropDownColumn*>(TCollection::Add()); }
  TDropDownColumn* Insert(int Index) { return static_cast<TDropDownColumn*>(TCollection::Insert(Index)); }
  TDropDownColumn* Items(int Index) const { return static_cast<TDropDownColumn*>(TCollection::Items(Index)); }
  void SetItem(int Index, TDropDownColumn* Value) { TCollection::SetItem(Index, Value); }
  TNotifyEvent OnChange;

private:
  TPersistent* FMyOwner;
};

class TDropDownItem : public TCollectionItem {
public:
  explicit TDropDownItem(TCollection* Collection);
  ~TDropDownItem() override;
  String ClassName() const override { return u"TDropDownItem"; }
  // Copies the image index and the column texts.
  void Assign(TPersistent* Source) override;

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v) { FImageIndex = v; }
  // Entry i is the text of column i.
  TStringList* Text() const { return FText.get(); }
  void SetText(TStrings* v) { FText->Assign(v); }
  // The text of column Column; empty when the item has no text for it.
  String ColumnText(int Column) const;

private:
  int FImageIndex = -1;
  std::unique_ptr<TStringList> FText;
};

class TDropDownItems : public TCollection {
public:
  explicit TDropDownItems(TPersistent* AOwner);
  String ClassName() const override { return u"TDropDownItems"; }
  TPersistent* GetOwner() const override { return FMyOwner; }
  TDropDownItem* Add() { return static_cast<TDropDownItem*>(TCollection::Add()); }
  TDropDownItem* Insert(int Index) { return static_cast<TDropDownItem*>(TCollection::Insert(Index)); }
  TDropDownItem* Items(int Index) const { return static_cast<TDropDownItem*>(TCollection::Items(Index)); }
  void SetItem(int Index, TDropDownItem* Value) { TCollection::SetItem(Index, Value); }
  // The first item whose text in Column equals Value exactly; -1 when none.
  int IndexInColumn(int Column, const String& Value) const;
  TNotifyEvent OnChange;

protected:
  // The class of the items made by Add and Insert.
  static TCollectionItemClass GetItemClass();

private:
  TPersistent* FMyOwner;
};

}  // namespace AdvDropDownColumns
