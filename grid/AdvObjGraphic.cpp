// The cell graphic record and the grid's helper persistents: node look, size while typing,
// column sizes, HTML and print settings.

#include "grid/AdvObj.h"
#include "grid/AdvObjPrint.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Controls.h"

// ---------------------------------------------------------------------------
// TCellGraphic: ownership

TCellGraphic::~TCellGraphic() { ReleaseOwned(); }

// Reports whether FCellBitmap is owned by this graphic, judged by the current FCellType. A null
// pointer is never owned. Bitmap, radio, picture, file picture and bit button kinds own it only
// when FCellCreated is set. Image and balloon kinds always own it. Check box, data check box and
// radio button kinds own it only when FCellAngle is 1. Every other kind, ctInterface included,
// never owns it.
bool TCellGraphic::OwnsObject() const {
  if (!FCellBitmap) return false;
  switch (FCellType) {
    case ctBitmap:
    case ctRadio:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
      return FCellCreated;
    case ctImages:
    case ctBalloon:
      return true;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctRadioButton:
      return FCellAngle == 1;  // a balloon's list
    default:
      return false;
  }
}

// The icon is owned only by a ctIcon graphic with FCellCreated set. Otherwise it stays the
// caller's.
bool TCellGraphic::OwnsIcon() const { return FCellIcon && FCellType == ctIcon && FCellCreated; }

// Both fields are cleared first. Each owned pointer is then deleted when its unique_ptr leaves
// scope at return. Keep is spared, so a caller that passes the object it is about to store again
// does not lose it. Ownership is tested before the fields change, so the old kind decides what is
// freed.
void TCellGraphic::ReleaseOwned(const TObject* Keep) {
  std::unique_ptr<TObject> object(OwnsObject() && FCellBitmap != Keep ? FCellBitmap : nullptr);
  std::unique_ptr<TIcon> icon(OwnsIcon() && FCellIcon != Keep ? FCellIcon : nullptr);
  FCellBitmap = nullptr;
  FCellIcon = nullptr;
}

// Release must run before FCellType changes, because OwnsObject and OwnsIcon read the current
// kind. FCellCreated is left alone, so each caller sets it afterwards.
void TCellGraphic::Become(TCellType Kind, TCellHAlign hal, TCellVAlign val, const TObject* Keep) {
  ReleaseOwned(Keep);
  FCellType = Kind;
  FCellHAlign = hal;
  FCellVAlign = val;
}

// Storing the held pointer again returns early, so it is not deleted while still in use. An owned
// old object is deleted at return, after the new pointer is in place. FCellCreated is not changed
// here.
void TCellGraphic::PutObject(TObject* Value) {
  if (Value == FCellBitmap) return;
  std::unique_ptr<TObject> old(OwnsObject() ? FCellBitmap : nullptr);
  FCellBitmap = Value;
}

void TCellGraphic::SetCellIcon(TIcon* Value) {
  if (Value == FCellIcon) return;
  std::unique_ptr<TIcon> old(OwnsIcon() ? FCellIcon : nullptr);
  FCellIcon = Value;
}

void TCellGraphic::SetCellType(TCellType Value) {
  if (Value == FCellType) return;
  // What the old kind owned goes; references it did not own stay for the new kind.
  if (OwnsObject()) PutObject(nullptr);
  if (OwnsIcon()) SetCellIcon(nullptr);
  // FCellType is set last because the ownership tests above must see the old kind.
  FCellType = Value;
}

// A source that is not a TCellGraphic goes to the base Assign. Self-assignment returns before
// ReleaseOwned, which would otherwise free what is about to be copied. The object and icon
// pointers are not copied. They stay null after ReleaseOwned, so OwnsObject and OwnsIcon report
// false whatever FCellCreated holds.
void TCellGraphic::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TCellGraphic*>(Source);
  if (!Src) {
    TPersistent::Assign(Source);
    return;
  }
  if (Src == this) return;
  ReleaseOwned();
  FCellType = Src->FCellType;
  FCellHAlign = Src->FCellHAlign;
  FCellVAlign = Src->FCellVAlign;
  FCellIndex = Src->FCellIndex;
  FCellTransparent = Src->FCellTransparent;
  FCellValue = Src->FCellValue;
  FCellAngle = Src->FCellAngle;
  FCellBoolean = Src->FCellBoolean;
  FCellErrFrom = Src->FCellErrFrom;
  FCellErrLen = Src->FCellErrLen;
  FCellText = Src->FCellText;
  FCellCreated = Src->FCellCreated;
}

// ---------------------------------------------------------------------------
// TCellGraphic: kinds

void TCellGraphic::SetInterfacedCell(TPersistent* AObject) {
  // AObject is passed as Keep, so it survives the release if it was already held. ctInterface
  // never owns, so the caller keeps the object.
  Become(ctInterface, FCellHAlign, FCellVAlign, AObject);
  FCellBitmap = AObject;
  FCellCreated = false;
}

void TCellGraphic::SetBitmap(TBitmap* ABmp, bool Transparent, TCellHAlign hal, TCellVAlign val) {
  // kept is taken before Become clears the fields. Re-setting a bitmap the graphic already owns
  // keeps that ownership. Any other bitmap stays the caller's, because FCellCreated ends false.
  bool kept = ABmp && ABmp == FCellBitmap && OwnsObject();
  Become(ctBitmap, hal, val, ABmp);
  FCellBitmap = ABmp;
  FCellTransparent = Transparent;
  FCellCreated = kept;
}

void TCellGraphic::SetButton(int bw, int bh, const String& Caption, TCellHAlign hal, TCellVAlign val) {
  Become(ctButton, hal, val);
  // Width goes in the low 16 bits and height in the high 16 bits. For example, bw 80 and bh 24
  // give (24 << 16) | 80 = 1572944.
  FCellIndex = static_cast<int32_t>((static_cast<uint32_t>(bh) << 16) | (static_cast<uint32_t>(bw) & 0xFFFF));
  FCellBoolean = false;
  FCellText = Caption;
}

void TCellGraphic::SetBitButton(int bw, int bh, const String& Caption, TBitmap* Glyph, TCellHAlign hal,
                                TCellVAlign val) {
  // The glyph is released with Keep before SetButton runs. SetButton's Become has no Keep argument
  // and would delete an owned glyph. After this call both fields are null, so that Become frees
  // nothing.
  bool kept = Glyph && Glyph == FCellBitmap && OwnsObject();
  ReleaseOwned(Glyph);
  SetButton(bw, bh, Caption, hal, val);
  // This overrides the ctButton kind that SetButton set, while keeping its packed size and
  // caption.
  FCellType = ctBitButton;
  FCellBitmap = Glyph;
  FCellCreated = kept;
}

// FCellAngle holds the stretch mode and FCellIndex the padding, and GetPictureSize reads both
// back. Ownership carries over only when the same owned picture is set again.
void TCellGraphic::SetPictureKind(TCellType Kind, TObject* APicture, bool Transparent, TStretchMode StretchMode,
                                  int Padding, TCellHAlign hal, TCellVAlign val) {
  bool kept = APicture && APicture == FCellBitmap && OwnsObject();
  Become(Kind, hal, val, APicture);
  FCellBitmap = APicture;
  FCellTransparent = Transparent;
  FCellAngle = StretchMode;
  FCellIndex = Padding;
  FCellCreated = kept;
}

void TCellGraphic::SetPicture(TPicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                              TCellHAlign hal, TCellVAlign val) {
  SetPictureKind(ctPicture, APicture, Transparent, StretchMode, Padding, hal, val);
}

void TCellGraphic::SetFilePicture(TFilePicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                                  TCellHAlign hal, TCellVAlign val) {
  SetPictureKind(ctFilePicture, APicture, Transparent, StretchMode, Padding, hal, val);
}

void TCellGraphic::SetCheckBox(bool Value, bool Data, bool Flat, TCellHAlign hal, TCellVAlign val) {
  Become(Data ? ctDataCheckBox : ctCheckBox, hal, val);
  // FCellAngle is reset to 0, so OwnsObject's check-box case, which needs 1, reports no ownership.
  FCellAngle = 0;
  FCellBoolean = Value;
  FCellTransparent = Flat;
}

void TCellGraphic::SetCheckBox(TCheckBoxState State, bool Flat, TCellHAlign hal, TCellVAlign val) {
  // ctTriStateCheckBox is absent from OwnsObject's cases, so this kind never owns an object.
  Become(ctTriStateCheckBox, hal, val);
  FCellCheckBoxState = State;
  FCellBoolean = false;
  FCellTransparent = Flat;
}

void TCellGraphic::SetRadioButton(bool Value, bool Flat, TCellHAlign hal, TCellVAlign val) {
  Become(ctRadioButton, hal, val);
  FCellAngle = 0;
  FCellBoolean = Value;
  FCellTransparent = Flat;
}

void TCellGraphic::SetIcon(TIcon* aicon, TCellHAlign hal, TCellVAlign val) {
  // Same rule as SetBitmap, applied to the icon field: ownership survives only when the same owned
  // icon is set again.
  bool kept = aicon && aicon == FCellIcon && OwnsIcon();
  Become(ctIcon, hal, val, aicon);
  FCellIcon = aicon;
  FCellCreated = kept;
}

void TCellGraphic::SetDataImage(int Idx, TCellHAlign hal, TCellVAlign val) {
  Become(ctDataImage, hal, val);
  FCellIndex = Idx;
}

void TCellGraphic::SetImageIdx(int Idx, TCellHAlign hal, TCellVAlign val) {
  Become(ctImageList, hal, val);
  FCellIndex = Idx;
}

// The new TIntList belongs to the graphic because OwnsObject always returns true for ctImages. The
// next release or kind change deletes it. FCellBoolean is true only when dir is 0.
void TCellGraphic::SetMultiImage(int Col, int Row, int dir, TCellHAlign hal, TCellVAlign val,
                                 TImageChangeEvent Notifier) {
  Become(ctImages, hal, val);
  auto list = std::make_unique<TIntList>(Col, Row);
  list->OnChange = std::move(Notifier);
  FCellBitmap = list.release();  // owned by the graphic from here on (ctImages)
  FCellBoolean = dir == 0;
  FCellCreated = true;
}

// Wraps the angle into 0..360 inclusive. For example, -90 becomes 270 and 450 becomes 90, while
// 360 and 720 both end as 360.
void TCellGraphic::SetAngle(int16_t AAngle) {
  Become(ctRotated, FCellHAlign, FCellVAlign);
  int angle = AAngle;
  while (angle < 0) angle += 360;
  while (angle > 360) angle -= 360;
  FCellAngle = angle;
}

// Returns the drawn size of a picture or file picture, and (0,0) for other kinds or a missing
// picture. The room is the cell size minus the padding in FCellIndex, taken off once per axis.
TPoint TCellGraphic::GetPictureSize(int cw, int rh, bool /*hastext*/) const {
  int W = 0, H = 0;
  if (FCellType == ctPicture) {
    auto* p = CellPicture();
    if (!p) return {};
    W = p->Width();
    H = p->Height();
  } else if (FCellType == ctFilePicture) {
    auto* p = CellFilePicture();
    if (!p) return {};
    W = p->Width();
    H = p->Height();
  } else {
    return {};
  }
  const int roomW = cw - FCellIndex;
  const int roomH = rh - FCellIndex;
  // fits decides whether the shrink modes may keep the natural size.
  const bool fits = W <= roomW && H <= roomH;
  // Scales by the smaller ratio so that the picture keeps its aspect.
  auto aspect = [&](bool capAtOne) {
    // A zero-sized side gets ratio 1. The smaller ratio wins and fills its whole axis. For
    // example, 200x100 in a 100x100 room gives rx 0.5 and ry 1, so the result is (100, 50).
    double rx = W < 1 ? 1.0 : double(roomW) / W;
    double ry = H < 1 ? 1.0 : double(roomH) / H;
    // With the cap, a picture is never enlarged. For example, 50x200 in 100x100 gives rx 1 (capped
    // from 2) and ry 0.5, so the result is (25, 100).
    if (capAtOne) {
      rx = std::min(rx, 1.0);
      ry = std::min(ry, 1.0);
    }
    if (rx >= ry) return TPoint(static_cast<int32_t>(std::lrint(W * ry)), roomH);
    return TPoint(roomW, static_cast<int32_t>(std::lrint(H * rx)));
  };
  // The stretch mode sits in FCellAngle. An unknown mode returns the natural size.
  switch (static_cast<TStretchMode>(FCellAngle)) {
    case Stretch:
      return {roomW, roomH};
    case StretchWithAspectRatio:
      return aspect(false);
    case Shrink:
      return fits ? TPoint(W, H) : TPoint(roomW, roomH);
    case ShrinkWithAspectRatio:
      return fits ? TPoint(W, H) : aspect(true);
    default:
      return {W, H};
  }
}

// ---------------------------------------------------------------------------
// TCellNode

TCellNode::TCellNode(TControl* AOwner)
    : FOwner(AOwner), FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {}

TCellNode::~TCellNode() = default;

// The owner is repainted only when the value really changes. With no owner, the value is just
// stored.
template <class T>
void TCellNode::StoreAndRepaint(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  if (FOwner) FOwner->Invalidate();
}

void TCellNode::SetNodeType(TNodeType Value) { StoreAndRepaint(FNodeType, Value); }
void TCellNode::SetNodeIndent(int Value) { StoreAndRepaint(FNodeIndent, Value); }
void TCellNode::SetShowTree(bool Value) { StoreAndRepaint(FShowTree, Value); }
void TCellNode::SetShowTreeFull(bool Value) { StoreAndRepaint(FShowTreeFull, Value); }
void TCellNode::SetTreeColor(TColor Value) { StoreAndRepaint(FTreeColor, Value); }

namespace {

// Copies Value into the owned bitmap; nothing given empties it.
void CopyBitmap(std::unique_ptr<TBitmap>& Owned, TBitmap* Value) {
  // The same pointer returns early, so Assign does not copy a bitmap onto itself. A null value
  // swaps in a new empty bitmap instead.
  if (Value == Owned.get()) return;
  if (Value)
    Owned->Assign(Value);
  else
    Owned = std::make_unique<TBitmap>();
}

// Unlike CopyBitmap, a null font leaves the owned font unchanged.
void CopyFont(TFont& Owned, TFont* Value) {
  if (Value) Owned.Assign(Value);
}

}  // namespace

void TCellNode::SetExpandGlyph(TBitmap* Value) { CopyBitmap(FExpandGlyph, Value); }
void TCellNode::SetContractGlyph(TBitmap* Value) { CopyBitmap(FContractGlyph, Value); }

// A source of another class, or this node itself, is ignored without calling the base Assign.
// Glyphs are copied by content into this node's own bitmaps. FOwner is not copied, and no repaint
// is requested.
void TCellNode::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TCellNode*>(Source);
  if (!Src || Src == this) return;
  FColor = Src->FColor;
  FExpandOne = Src->FExpandOne;
  FNodeType = Src->FNodeType;
  FNodeColor = Src->FNodeColor;
  FNodeIndent = Src->FNodeIndent;
  FExpandGlyph->Assign(Src->FExpandGlyph.get());
  FContractGlyph->Assign(Src->FContractGlyph.get());
  FShowTree = Src->FShowTree;
  FShowTreeFull = Src->FShowTreeFull;
  FTreeColor = Src->FTreeColor;
}

// ---------------------------------------------------------------------------
// TSizeWhileTyping, TColumnSize, THTMLSettings

void TSizeWhileTyping::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TSizeWhileTyping*>(Source);
  if (!Src) return;
  FHeight = Src->FHeight;
  FWidth = Src->FWidth;
}

void TColumnSize::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TColumnSize*>(Source);
  if (!Src) return;
  // The stored fields are copied by the macro. FStretch is copied directly, so OnStretch does not
  // fire.
  TCOLUMNSIZE_STORED(ADVOBJ_COPY)
  FStretch = Src->FStretch;
}

// The value is always stored. OnStretch fires only when the owner is a TControl that has a parent
// and a handler is set.
void TColumnSize::SetStretch(bool Value) {
  FStretch = Value;
  auto* grid = dynamic_cast<TControl*>(FOwner);
  if (grid && grid->Parent() && OnStretch) OnStretch(this);
}

THTMLSettings::THTMLSettings() : FColWidths(std::make_unique<TIntList>(0, 0)) {}

THTMLSettings::~THTMLSettings() = default;

void THTMLSettings::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<THTMLSettings*>(Source);
  if (!Src) return;
  THTMLSETTINGS_STORED(ADVOBJ_COPY)
}

// ---------------------------------------------------------------------------
// TPrintSettings

TPrintSettings::TPrintSettings(TComponent* AGrid)
    : FGrid(AGrid),
      FTitleLines(std::make_unique<TStringList>()),
      FFont(std::make_unique<TFont>()),
      FFixedFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()) {}

TPrintSettings::~TPrintSettings() = default;

void TPrintSettings::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TPrintSettings*>(Source);
  if (!Src) throw EInvalidCast(u"Invalid class typecast");
  if (Src == this) return;
  // The TPRINTSETTINGS_STORED list copies each listed field. Title lines and fonts are then copied
  // by content, so this object keeps its own instances.
  TPRINTSETTINGS_STORED(ADVOBJ_COPY)
  FTitleLines->Assign(*Src->FTitleLines);
  FFont->Assign(Src->FFont.get());
  FFixedFont->Assign(Src->FFixedFont.get());
  FHeaderFont->Assign(Src->FHeaderFont.get());
  FFooterFont->Assign(Src->FFooterFont.get());
}

void TPrintSettings::SetTitleLines(TStrings* Value) {
  // A null list clears the title lines.
  if (Value)
    FTitleLines->Assign(*Value);
  else
    FTitleLines->Clear();
}

// A null font leaves the current font as it is.
void TPrintSettings::SetFont(TFont* Value) { CopyFont(*FFont, Value); }
void TPrintSettings::SetFixedFont(TFont* Value) { CopyFont(*FFixedFont, Value); }
void TPrintSettings::SetHeaderFont(TFont* Value) { CopyFont(*FHeaderFont, Value); }
void TPrintSettings::SetFooterFont(TFont* Value) { CopyFont(*FFooterFont, Value); }
