// The columns and items of the table drop-downs.

#include "dropdowns/AdvDropDownColumns.h"

namespace AdvDropDownColumns {

// The column owns its font through a unique_ptr for its whole life; SetFont and Assign copy into
// that font rather than replacing it, so a pointer from Font() stays valid.
TDropDownColumn::TDropDownColumn(TCollection* Collection)
    : TCollectionItem(Collection), FFont(std::make_unique<TFont>()) {}

TDropDownColumn::~TDropDownColumn() = default;

void TDropDownColumn::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDropDownColumn*>(Source);
  // A source of any other class goes to the base Assign, which decides how to handle it; only
  // another column is copied field by field.
  if (src == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  FWordwrap = src->FWordwrap;
  FWidth = src->FWidth;
  FAutoSize = src->FAutoSize;
  FHeader = src->FHeader;
  FAlignment = src->FAlignment;
  FColor = src->FColor;
  FColumnType = src->FColumnType;
  FFont->Assign(src->FFont.get());
  FEllipsis = src->FEllipsis;
}

// Add and Insert on this collection make TDropDownColumn items, and GetOwner hands back AOwner.
TDropDownColumns::TDropDownColumns(TPersistent* AOwner)
    : TCollection(ItemClassOf<TDropDownColumn>()), FMyOwner(AOwner) {}

TDropDownItem::TDropDownItem(TCollection* Collection)
    : TCollectionItem(Collection), FText(std::make_unique<TStringList>()) {}

TDropDownItem::~TDropDownItem() = default;

void TDropDownItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDropDownItem*>(Source);
  if (src == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  FImageIndex = src->FImageIndex;
  FText->Assign(src->FText.get());
}

String TDropDownItem::ColumnText(int Column) const {
  // An index outside the list gives an empty string instead of indexing out of range: with three
  // texts, ColumnText(3) and ColumnText(-1) both return empty.
  return Column >= 0 && Column < FText->Count() ? FText->Strings(Column) : String();
}

TCollectionItemClass TDropDownItems::GetItemClass() { return ItemClassOf<TDropDownItem>(); }

TDropDownItems::TDropDownItems(TPersistent* AOwner) : TCollection(GetItemClass()), FMyOwner(AOwner) {}

int TDropDownItems::IndexInColumn(int Column, const String& Value) const {
  // The scan runs in item order, so among duplicates the lowest index wins; an item with fewer
  // than Column + 1 texts is skipped, not matched.
  for (int i = 0; i < Count(); ++i) {
    const TStringList* t = Items(i)->Text();
    if (Column >= 0 && Column < t->Count() && t->Strings(Column) == Value) return i;
  }
  return -1;
}

}  // namespace AdvDropDownColumns
