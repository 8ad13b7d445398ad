// The string grid's cell objects: putting a graphic into a cell, reading and changing it and
// taking it out again (pictures, images, progress displays, comments, markers, balloons, cell
// scroll bars, buttons and radio groups). Check boxes and radio buttons are in
// AdvGridCellChecks.cpp.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The graphic object in the cell's own record when it is a cell graphic.
TCellGraphic* OwnGraphic(DEreDuzeroVaro& Grid, int ACol, int ARow) {
  // Negative indexes give nullptr without touching the store. Otherwise the slot's object is cast,
  // so an application's object of another class in the slot also gives nullptr.
  if (ACol < 0 || ARow < 0) return nullptr;
  return dynamic_cast<TCellGraphic*>(Grid.GetGraphicObjectEx(ACol, ARow));
}

// The grid's graphic of a kind, or nullptr.
TCellGraphic* GraphicOfKind(DEreDuzeroVaro& Grid, int ACol, int ARow, TCellType Kind) {
  // Reads through GetCellGraphic, which is a different lookup from OwnGraphic's
  // GetGraphicObjectEx. A graphic of any other kind is treated as none, so the getters below
  // return their empty value instead of reading fields that another kind uses for other data.
  TCellGraphic* g = Grid.GetCellGraphic(ACol, ARow);
  return g && g->CellType() == Kind ? g : nullptr;
}

// A new object of type T attached by Attach to the graphic, which owns it from then on.
template <class T, class Attach>
T* AttachOwned(TCellGraphic* g, Attach attach) {
  // The unique_ptr frees the object if attach throws. Ownership passes only after the graphic has
  // taken the object and been marked as created.
  auto object = std::make_unique<T>();
  attach(g, object.get());
  g->SetCellCreated(true);
  return object.release();
}

// The cells of the stored area (ColCount x RowCount) whose graphic passes Test; collected
// first so that the caller may change the cells afterwards.
template <class Test>
std::vector<TPoint> GraphicCells(DEreDuzeroVaro& Grid, Test test) {
  std::vector<TPoint> cells;
  // An empty grid gives an empty list. This also keeps ColCount() - 1 or RowCount() - 1 from
  // becoming -1 in the rectangle.
  if (Grid.ColCount() < 1 || Grid.RowCount() < 1) return cells;
  Grid.ForEachObject(TGridRect{0, 0, Grid.ColCount() - 1, Grid.RowCount() - 1}, [&](int c, int r, TObject* obj) {
    // Only property records that hold a cell graphic are tested; any other object in the area is
    // skipped.
    auto* p = dynamic_cast<TCellProperties*>(obj);
    auto* g = p ? dynamic_cast<TCellGraphic*>(p->GraphicObject()) : nullptr;
    if (g && test(*g)) cells.emplace_back(c, r);
  });
  return cells;
}

}  // namespace

// ===========================================================================
// Shared steps

TCellGraphic* DEreDuzeroVaro::CreateCellGraphic(int ACol, int ARow) {
  // The old object is read before the slot is overwritten, because afterwards it can no longer be
  // reached through the cell.
  TObject* old = GetGraphicObjectEx(ACol, ARow);
  auto made = std::make_unique<TCellGraphic>();
  // The new graphic is attached before the old one goes, so that nothing reached from the
  // text bracket of the attach sees a freed graphic.
  SetGraphicObjectEx(ACol, ARow, made.get());
  // If the store did not keep the new graphic, the throw lets the unique_ptr free it, and the old
  // object is neither freed nor replaced.
  if (GetGraphicObjectEx(ACol, ARow) != made.get()) throw EInvalidGridOperation(u"Invalid cell");
  // Only the grid's own graphics are freed; an application's object in the slot stays its.
  if (old && old->ClassName() == u"TCellGraphic") delete old;
  // A repaint is issued here only when columns are hidden, at the display column that ACol maps
  // to.
  if (NumHiddenColumns() > 0) RepaintCell(DisplColIndex(ACol), ARow);
  // The cell record holds the graphic from now on. The caller gets it to fill in the kind and the
  // data.
  return made.release();
}

bool DEreDuzeroVaro::RemoveCellGraphicOfType(int ACol, int ARow, TCellType Kind) {
  TCellGraphic* g = OwnGraphic(*this, ACol, ARow);
  // True only when the cell's own graphic is of Kind and was removed; a graphic of another kind
  // stays in place.
  return g && g->CellType() == Kind && RemoveCellGraphic(ACol, ARow);
}

bool DEreDuzeroVaro::RemoveCellGraphic(int ACol, int ARow) {
  TCellGraphic* g = OwnGraphic(*this, ACol, ARow);
  if (!g) return false;
  // The slot is cleared before anything is freed, so the record never points at a deleted graphic.
  SetGraphicObjectEx(ACol, ARow, nullptr);
  // Virtual and row check boxes are shared by the column; only the grid's own graphics go.
  if (g->CellType() != ctVirtCheckBox && g->CellType() != ctRowCheckBox && g->ClassName() == u"TCellGraphic") delete g;
  // No repaint while the grid is being destroyed. The real column is mapped to its display index
  // for the repaint.
  if (!IsDestroying()) RepaintCell(DisplColIndex(ACol), ARow);
  return true;
}

bool DEreDuzeroVaro::HasCellTypeIn(int ACol, int ARow, const TCellTypes& Kinds) {
  if (ACol < 0 || ARow < 0) return false;
  // Merged cells resolve to their base cell, so every cell of a merged area reports the base
  // cell's graphic.
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && Kinds.Contains(g->CellType());
}

bool DEreDuzeroVaro::HasCheckBox(int ACol, int ARow) {
  // Counts the five check box kinds. Radio groups and radio buttons are not included.
  return HasCellTypeIn(ACol, ARow, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox});
}

bool DEreDuzeroVaro::HasCellControl(int ACol, int ARow) {
  // The check box kinds, without the tri-state check box's data variant, plus radio groups,
  // buttons and radio buttons.
  return HasCellTypeIn(ACol, ARow, {ctCheckBox, ctDataCheckBox, ctRadio, ctButton, ctVirtCheckBox, ctRowCheckBox,
                                    ctRadioButton, ctTriStateCheckBox});
}

bool DEreDuzeroVaro::IsDataCell(int ACol, int ARow) {
  // Data check boxes, data images, and virtual and row check boxes.
  return HasCellTypeIn(ACol, ARow, {ctDataCheckBox, ctDataImage, ctVirtCheckBox, ctRowCheckBox});
}

TCellProperties* DEreDuzeroVaro::GetRealCellObject(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return nullptr;
  // A hidden row's cells are read from its hidden row item by column instead of from the display
  // store.
  if (const TGridItem* h = HiddenRowOf(TRealRow(ARow))) return dynamic_cast<TCellProperties*>(h->Object(ACol));
  // Visible rows are stored by display index, so ARow is mapped only when some row is hidden.
  int displ = NumHiddenRows() > 0 ? DisplRowIndex(ARow) : ARow;
  // HasCellProperties is checked first, so a cell without a properties record gives nullptr.
  return HasCellProperties(ACol, displ) ? GetCellProperties(ACol, displ) : nullptr;
}

// ===========================================================================
// Pictures and objects

void DEreDuzeroVaro::AddInterfacedCell(int ACol, int ARow, TPersistent* AObject) {
  // CreateCellGraphic replaces any earlier graphic in the cell, so adding always starts from a
  // fresh graphic.
  CreateCellGraphic(ACol, ARow)->SetInterfacedCell(AObject);
}

TPersistent* DEreDuzeroVaro::GetInterfacedCell(int ACol, int ARow) {
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctInterface);
  return g ? g->CellInterface() : nullptr;
}

void DEreDuzeroVaro::AddBitmap(int ACol, int ARow, TBitmap* ABmp, bool Transparent, TCellHAlign hal,
                               TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetBitmap(ABmp, Transparent, hal, val);
}

TBitmap* DEreDuzeroVaro::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign hal, TCellVAlign val) {
  // The grid makes the bitmap and the graphic owns it. The caller gets the empty bitmap to draw
  // into.
  return AttachOwned<TBitmap>(CreateCellGraphic(ACol, ARow),
                              [&](TCellGraphic* g, TBitmap* b) { g->SetBitmap(b, Transparent, hal, val); });
}

TBitmap* DEreDuzeroVaro::GetBitmap(int ACol, int ARow) {
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctBitmap);
  return g ? g->CellBitmap() : nullptr;
}

void DEreDuzeroVaro::AddPicture(int ACol, int ARow, TPicture* APicture, bool Transparent, TStretchMode StretchMode,
                                int Padding, TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetPicture(APicture, Transparent, StretchMode, Padding, hal, val);
}

TPicture* DEreDuzeroVaro::CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                                        TCellHAlign hal, TCellVAlign val) {
  return AttachOwned<TPicture>(CreateCellGraphic(ACol, ARow), [&](TCellGraphic* g, TPicture* p) {
    g->SetPicture(p, Transparent, StretchMode, Padding, hal, val);
  });
}

TPicture* DEreDuzeroVaro::GetPicture(int ACol, int ARow) {
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctPicture);
  return g ? g->CellPicture() : nullptr;
}

void DEreDuzeroVaro::AddFilePicture(int ACol, int ARow, TFilePicture* APicture, bool Transparent,
                                    TStretchMode StretchMode, int Padding, TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetFilePicture(APicture, Transparent, StretchMode, Padding, hal, val);
}

TFilePicture* DEreDuzeroVaro::CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode,
                                                int Padding, TCellHAlign hal, TCellVAlign val) {
  return AttachOwned<TFilePicture>(CreateCellGraphic(ACol, ARow), [&](TCellGraphic* g, TFilePicture* p) {
    g->SetFilePicture(p, Transparent, StretchMode, Padding, hal, val);
  });
}

TFilePicture* DEreDuzeroVaro::GetFilePicture(int ACol, int ARow) {
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctFilePicture);
  return g ? g->CellFilePicture() : nullptr;
}

void DEreDuzeroVaro::AddIcon(int ACol, int ARow, TIcon* AIcon, TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetIcon(AIcon, hal, val);
}

TIcon* DEreDuzeroVaro::CreateIcon(int ACol, int ARow, TCellHAlign hal, TCellVAlign val) {
  return AttachOwned<TIcon>(CreateCellGraphic(ACol, ARow), [&](TCellGraphic* g, TIcon* i) { g->SetIcon(i, hal, val); });
}

void DEreDuzeroVaro::AddImageIdx(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val) {
  // Without a grid image list nothing is added, and the cell keeps its current graphic.
  if (!GridImages()) return;
  CreateCellGraphic(ACol, ARow)->SetImageIdx(Aidx, hal, val);
}

bool DEreDuzeroVaro::GetImageIdx(int ACol, int ARow, int& idx) {
  // idx is written only when true is returned; otherwise the caller's value is left unchanged.
  if (!GridImages()) return false;
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctImageList);
  if (!g) return false;
  idx = g->CellIndex();
  return true;
}

void DEreDuzeroVaro::SetImageIdx(int ACol, int ARow, int Idx) {
  if (!GridImages()) return;
  // Only an existing image list graphic changes. No repaint is issued here.
  if (TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctImageList)) g->SetCellIndex(Idx);
}

void DEreDuzeroVaro::AddDataImage(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val) {
  // Like AddImageIdx, nothing happens without a grid image list. The cell text is also left alone
  // in that case.
  if (!GridImages()) return;
  CreateCellGraphic(ACol, ARow)->SetDataImage(Aidx, hal, val);
  // The shown image is the cell's integer value: an empty cell starts at Aidx.
  if (Cells(ACol, ARow).empty()) SetCells(ACol, ARow, IntToStr(Aidx));
}

void DEreDuzeroVaro::AddMultiImage(int ACol, int ARow, int Dir, TCellHAlign hal, TCellVAlign val) {
  if (!GridImages()) return;
  // The graphic is made first so that the repaint callback can capture it along with the grid.
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  // The list names the cell it was made in; its record may show elsewhere by now.
  g->SetMultiImage(ACol, ARow, Dir, hal, val, [this, g](TObject*, int c, int r) { RepaintGraphicCell(c, r, g); });
}

TIntList* DEreDuzeroVaro::GetCellImages(int ACol, int ARow) {
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctImages);
  return g ? g->CellIntList() : nullptr;
}

void DEreDuzeroVaro::AddRotated(int ACol, int ARow, int16_t AAngle, const String& s) {
  CreateCellGraphic(ACol, ARow)->SetAngle(AAngle);
  SetCells(ACol, ARow, s);
}

void DEreDuzeroVaro::SetRotated(int ACol, int ARow, int16_t AAngle) {
  // Any own graphic, of whatever kind, takes the angle. A new graphic is made only when the cell
  // has none.
  TCellGraphic* g = OwnGraphic(*this, ACol, ARow);
  if (!g) g = CreateCellGraphic(ACol, ARow);
  g->SetAngle(AAngle);
  RepaintCell(DisplColIndex(ACol), ARow);
}

bool DEreDuzeroVaro::IsRotated(int ACol, int ARow, int& aAngle) {
  // aAngle is written only when the cell's graphic is a rotated one.
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctRotated);
  if (!g) return false;
  aAngle = g->CellAngle();
  return true;
}

// ===========================================================================
// Progress and value displays

namespace {

// Fields are reused for the progress data. BitmapColor holds the bar colour and IconColor the
// background; Index and Angle hold the text colours for the bar and background parts. ErrFrom is
// Min, ErrLen is Max, Text is the format and Boolean says whether the text colours apply.
void SetProgress(TCellGraphic* g, TColor FGColor, TColor FGTextColor, TColor BKColor, TColor BKTextColor,
                 const String& Fmt, int Min, int Max, bool TextColors) {
  g->SetCellType(ctProgress);
  g->SetCellBitmapColor(FGColor);
  g->SetCellIconColor(BKColor);
  g->SetCellIndex(FGTextColor);
  g->SetCellAngle(BKTextColor);
  g->SetCellErrFrom(Min);
  g->SetCellErrLen(Max);
  g->SetCellText(Fmt);
  g->SetCellBoolean(TextColors);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
}

}  // namespace

void DEreDuzeroVaro::AddProgress(int ACol, int ARow, TColor FGColor, TColor BKColor) {
  // Plain progress bar: no text colours (clNone), range 0 to 100, empty format, and TextColors
  // false.
  SetProgress(CreateCellGraphic(ACol, ARow), FGColor, clNone, BKColor, clNone, String(), 0, 100, false);
  // With FAutoNumAlign set, the cell's text is right-justified. This is done through the cell's
  // properties after the graphic is in place.
  if (FAutoNumAlign) CellProperties(ACol, ARow)->SetAlignment(taRightJustify);
}

void DEreDuzeroVaro::AddProgressEx(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                   TColor BKTextColor) {
  // Same as AddProgressFormatted with no format and a range of 0 to 100. Unlike AddProgress, the
  // text colours are switched on.
  AddProgressFormatted(ACol, ARow, FGColor, FGTextColor, BKColor, BKTextColor, String(), 0, 100);
}

void DEreDuzeroVaro::AddProgressFormatted(int ACol, int ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                          TColor BKTextColor, const String& Fmt, int Min, int Max) {
  // The only difference from AddProgress's SetProgress call is TextColors true plus the caller's
  // format and range.
  SetProgress(CreateCellGraphic(ACol, ARow), FGColor, FGTextColor, BKColor, BKTextColor, Fmt, Min, Max, true);
  if (FAutoNumAlign) CellProperties(ACol, ARow)->SetAlignment(taRightJustify);
}

void DEreDuzeroVaro::AddAdvProgress(int ACol, int ARow, int Min, int Max) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctXPProgress);
  // Min and Max are stored in ErrFrom and ErrLen, as for the plain bar. No colours are kept.
  g->SetCellErrFrom(Min);
  g->SetCellErrLen(Max);
  g->SetCellBoolean(false);
  g->SetCellText(String());
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
}

void DEreDuzeroVaro::AddProgressPie(int ACol, int ARow, TColor Color, int Value) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctProgressPie);
  g->SetCellBitmapColor(Color);
  // The pie's value is kept in CellAngle; SetProgressPie changes only this field.
  g->SetCellAngle(Value);
  g->SetCellHAlign(haBeforeText);
  g->SetCellVAlign(vaTop);
}

void DEreDuzeroVaro::SetProgressPie(int ACol, int ARow, int Value) {
  // Only an existing pie changes, and the repaint goes to the display column of ACol.
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctProgressPie);
  if (!g) return;
  g->SetCellAngle(Value);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void DEreDuzeroVaro::AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor,
                                       bool ShowValue) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctRangeIndicator);
  // Index holds the range, BitmapColor the negative colour, IconColor the positive colour and
  // Boolean whether the value is shown.
  g->SetCellIndex(Range);
  g->SetCellBitmapColor(NegColor);
  g->SetCellIconColor(PosColor);
  g->SetCellBoolean(ShowValue);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
}

void DEreDuzeroVaro::AddShape(int ACol, int ARow, TCellShape Shape, TColor FillColor, TColor LineColor,
                              TCellHAlign hal, TCellVAlign val) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctShape);
  // Angle holds the shape, Index the fill colour and BitmapColor the line colour. SetShapeColor
  // and GetShapeColor use Index.
  g->SetCellAngle(Shape);
  g->SetCellIndex(FillColor);
  g->SetCellBitmapColor(LineColor);
  g->SetCellHAlign(hal);
  g->SetCellVAlign(val);
}

void DEreDuzeroVaro::SetShapeColor(int ACol, int ARow, TColor FillColor) {
  if (TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctShape)) g->SetCellIndex(FillColor);
}

TColor DEreDuzeroVaro::GetShapeColor(int ACol, int ARow) {
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctShape);
  // clNone when the cell holds no shape graphic.
  return g ? g->CellIndex() : clNone;
}

void DEreDuzeroVaro::AddRating(int ACol, int ARow, int Scale, TColor FillColor, TColor EmptyColor) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctRating);
  // Angle holds the scale, Index the fill colour and BitmapColor the empty colour. Only the
  // horizontal alignment is set.
  g->SetCellAngle(Scale);
  g->SetCellIndex(FillColor);
  g->SetCellBitmapColor(EmptyColor);
  g->SetCellHAlign(haFull);
}

// ===========================================================================
// Comments, markers, balloons

void DEreDuzeroVaro::AddComment(int ACol, int ARow, const String& Comment) {
  // Takes its colour from the control look's comment colour.
  AddColorComment(ACol, ARow, Comment, FControlLook->CommentColor());
}

void DEreDuzeroVaro::AddColorComment(int ACol, int ARow, const String& Comment, TColor Color) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctComment);
  g->SetCellText(Comment);
  // The comment's colour is kept in CellIndex.
  g->SetCellIndex(Color);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
}

bool DEreDuzeroVaro::IsComment(int ACol, int ARow, String& comment) {
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctComment);
  if (!g) return false;
  // comment is written only when true is returned.
  comment = g->CellText();
  return true;
}

String DEreDuzeroVaro::GetComment(int ACol, int ARow) {
  String comment;
  // An empty string results both when there is no comment and when the comment itself is empty.
  IsComment(ACol, ARow, comment);
  return comment;
}

void DEreDuzeroVaro::SetComment(int ACol, int ARow, const String& Value) {
  // With no own graphic a new comment is added. An own comment has its text replaced and is
  // repainted. Any other kind of graphic is left as it is, and no comment is set.
  TCellGraphic* g = OwnGraphic(*this, ACol, ARow);
  if (!g) {
    AddComment(ACol, ARow, Value);
  } else if (g->CellType() == ctComment) {
    g->SetCellText(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
  }
}

void DEreDuzeroVaro::RemoveAllComments() {
  // The cells are collected before any removal, so removing comments does not change the area
  // while it is being walked.
  for (TPoint c : GraphicCells(*this, [](const TCellGraphic& g) { return g.CellType() == ctComment; }))
    RemoveComment(c.X, c.Y);
}

void DEreDuzeroVaro::AddMarker(int ACol, int ARow, int ErrPos, int ErrLen) {
  // An existing own graphic of any kind carries the marker. Otherwise a ctEmpty graphic is made
  // just to hold it.
  TCellGraphic* g = OwnGraphic(*this, ACol, ARow);
  if (!g) {
    g = CreateCellGraphic(ACol, ARow);
    g->SetCellType(ctEmpty);
  }
  g->SetCellErrFrom(ErrPos);
  g->SetCellErrLen(ErrLen);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void DEreDuzeroVaro::GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // Both values are 0 when the cell has no graphic, the same as a graphic without a marker.
  ErrPos = g ? g->CellErrFrom() : 0;
  ErrLen = g ? g->CellErrLen() : 0;
}

void DEreDuzeroVaro::RemoveMarker(int ACol, int ARow) {
  TCellGraphic* g = OwnGraphic(*this, ACol, ARow);
  if (!g) return;
  // A ctEmpty graphic exists only for the marker, so it is removed whole. Any other kind keeps its
  // graphic and only has its marker fields zeroed.
  if (g->CellType() == ctEmpty) {
    RemoveCellGraphicOfType(ACol, ARow, ctEmpty);
    return;
  }
  g->SetCellErrFrom(0);
  g->SetCellErrLen(0);
  RepaintCell(DisplColIndex(ACol), ARow);
}

void DEreDuzeroVaro::RemoveAllMarkers() {
  for (TPoint c : GraphicCells(*this, [](const TCellGraphic& g) {
         // Matches marker-only graphics and any graphic whose marker fields are set. For example,
         // a comment with ErrLen 4 has its marker cleared but stays a comment.
         return g.CellType() == ctEmpty || g.CellErrFrom() != 0 || g.CellErrLen() != 0;
       }))
    RemoveMarker(c.X, c.Y);
}

namespace {

// The kinds a balloon can be attached to (the graphic keeps it with CellAngle 1).
bool CarriesBalloon(TCellType Kind) { return Kind == ctCheckBox || Kind == ctDataCheckBox || Kind == ctRadioButton; }

}  // namespace

void DEreDuzeroVaro::AddBalloon(int ACol, int ARow, const String& Title, const String& Text, TBalloonIcon Icon) {
  TCellGraphic* g = OwnGraphic(*this, ACol, ARow);
  // A cell holding some other kind of graphic gets no balloon, and nothing changes.
  if (g && !CarriesBalloon(g->CellType())) return;
  auto lines = std::make_unique<TStringList>();
  lines->Add(Title);
  lines->Add(Text);
  if (!g) {
    g = CreateCellGraphic(ACol, ARow);
    // A cell without a graphic gets a balloon-only graphic. Its Angle of 0 tells it apart from a
    // balloon riding on a control.
    g->SetCellType(ctBalloon);
    g->SetCellAngle(0);
  } else {
    g->SetCellAngle(1);  // the graphic owns the list from here on; a former balloon goes
  }
  g->SetCellStrings(lines.release());
  // The icon is kept in CellIndex; IsBalloon casts it back.
  g->SetCellIndex(Icon);
}

void DEreDuzeroVaro::RemoveBalloon(int ACol, int ARow) {
  TCellGraphic* g = OwnGraphic(*this, ACol, ARow);
  if (!g) return;
  // A balloon on a check box or radio button is cleared field by field, so the control itself
  // stays. Otherwise only a balloon-only graphic is removed.
  if (CarriesBalloon(g->CellType()) && g->CellAngle() == 1) {
    g->SetCellStrings(nullptr);
    g->SetCellAngle(0);
    g->SetCellIndex(0);
    return;
  }
  RemoveCellGraphicOfType(ACol, ARow, ctBalloon);
}

bool DEreDuzeroVaro::IsBalloon(int ACol, int ARow, String& Title, String& Text, TBalloonIcon& Icon) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  // Either a balloon-only graphic, or a carrier kind flagged with Angle 1. A missing list also
  // gives false.
  bool balloon = g->CellType() == ctBalloon || (CarriesBalloon(g->CellType()) && g->CellAngle() == 1);
  TStrings* lines = g->CellStrings();
  if (!balloon || !lines) return false;
  // Title and Text fall back to empty strings when the list has fewer than one or two lines.
  Title = lines->Count() > 0 ? lines->Strings(0) : String();
  Text = lines->Count() > 1 ? lines->Strings(1) : String();
  Icon = static_cast<TBalloonIcon>(g->CellIndex());
  return true;
}

// ===========================================================================
// Cell scroll bars (base cells)

namespace {

TCellGraphic* BaseScrollBar(DEreDuzeroVaro& Grid, int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return nullptr;
  // Scroll bars live on the base cell, so any cell of a merged area reaches the same bar.
  TPoint b = Grid.BaseCell(ACol, ARow);
  return GraphicOfKind(Grid, b.X, b.Y, ctScrollbar);
}

}  // namespace

void DEreDuzeroVaro::AddScrollBar(int ACol, int ARow, bool AutoRange) {
  // The bar goes on the base cell. There is no negative-index check here, unlike the other scroll
  // bar methods.
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = CreateCellGraphic(b.X, b.Y);
  g->SetCellType(ctScrollbar);
  // Index holds the position (0), Angle the page size (0), ErrFrom the range (100) and Boolean
  // whether the range follows the text.
  g->SetCellIndex(0);
  g->SetCellAngle(0);
  g->SetCellErrFrom(100);
  g->SetCellBoolean(AutoRange);
  // An automatic range is the text's from the start, and follows its changes.
  if (AutoRange) CellTextChanged(b.X, b.Y);
}

bool DEreDuzeroVaro::HasAutoRangeScrollBar(int ACol, int ARow) {
  TCellGraphic* g = BaseScrollBar(*this, ACol, ARow);
  return g && g->CellBoolean();
}

void DEreDuzeroVaro::SetScrollPosition(int ACol, int ARow, int Pos) {
  TCellGraphic* g = BaseScrollBar(*this, ACol, ARow);
  if (!g) return;
  g->SetCellIndex(Pos);
  // The repaint uses ACol's own display column, not the base cell's. The live bar is moved only if
  // it shows over the same base cell, and the position is clamped to its range: Pos 150 with Min 0
  // and Max 100 sets 100.
  RepaintCell(DisplColIndex(ACol), ARow);
  // The live bar shown over this cell moves along, so the user's next step starts from here.
  if (FScrollBar != nullptr && FScrollBar->Visible() && FScrollRow.Value() >= 0 && FScrollRow.Value() < RowCount() &&
      BaseCell(FScrollCol.Value(), FScrollRow.Value()) == BaseCell(ACol, ARow))
    FScrollBar->SetPosition(std::clamp(Pos, FScrollBar->Min(), FScrollBar->Max()));
}

int DEreDuzeroVaro::GetScrollPosition(int ACol, int ARow) {
  TCellGraphic* g = BaseScrollBar(*this, ACol, ARow);
  // -1 when no scroll bar is found.
  return g ? g->CellIndex() : -1;
}

void DEreDuzeroVaro::SetScrollProp(int ACol, int ARow, TScrollProp Prop) {
  TCellGraphic* g = BaseScrollBar(*this, ACol, ARow);
  if (!g) return;
  // PageSize goes to Angle and Range to ErrFrom, the fields that AddScrollBar set.
  g->SetCellAngle(Prop.PageSize);
  g->SetCellErrFrom(Prop.Range);
}

TScrollProp DEreDuzeroVaro::GetScrollProp(int ACol, int ARow) {
  TCellGraphic* g = BaseScrollBar(*this, ACol, ARow);
  // {-1, -1} when no scroll bar is found.
  if (!g) return TScrollProp{-1, -1};
  return TScrollProp{g->CellAngle(), g->CellErrFrom()};
}

void DEreDuzeroVaro::RemoveScrollBar(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return;
  // Resolves the base cell so that the bar is removed from where AddScrollBar put it.
  TPoint b = BaseCell(ACol, ARow);
  RemoveCellGraphicOfType(b.X, b.Y, ctScrollbar);
}

// ===========================================================================
// Buttons

void DEreDuzeroVaro::AddButton(int ACol, int ARow, int bw, int bh, const String& Caption, TCellHAlign hal,
                               TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetButton(bw, bh, Caption, hal, val);
}

void DEreDuzeroVaro::AddBitButton(int ACol, int ARow, int bw, int bh, const String& Caption, TBitmap* Glyph,
                                  TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetBitButton(bw, bh, Caption, Glyph, hal, val);
}

TBitmap* DEreDuzeroVaro::CreateBitButton(int ACol, int ARow, int bw, int bh, const String& Caption, TCellHAlign hal,
                                         TCellVAlign val) {
  // The grid makes the glyph bitmap and the graphic owns it. The caller gets it to draw the glyph.
  return AttachOwned<TBitmap>(CreateCellGraphic(ACol, ARow), [&](TCellGraphic* g, TBitmap* b) {
    g->SetBitButton(bw, bh, Caption, b, hal, val);
  });
}

void DEreDuzeroVaro::SetButtonText(int ACol, int ARow, const String& Caption) {
  // ACol is a display column: the graphic is read at its real column and the repaint goes to ACol
  // itself. The text is set on any graphic there, whatever its kind.
  TCellGraphic* g = GetCellGraphic(RealColIndex(ACol), ARow);
  if (!g) return;
  g->SetCellText(Caption);
  RepaintCell(ACol, ARow);
}

String DEreDuzeroVaro::GetButtonText(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(RealColIndex(ACol), ARow);
  return g ? g->CellText() : String();
}

void DEreDuzeroVaro::PushButton(int ACol, int ARow, bool push) {
  TCellGraphic* g = GetCellGraphic(RealColIndex(ACol), ARow);
  // Node graphics are not pushed. Any other kind has its Boolean set to push and is repainted.
  if (!g || g->CellType() == ctNode) return;
  g->SetCellBoolean(push);
  RepaintCell(ACol, ARow);
}

void DEreDuzeroVaro::RemoveButton(int ACol, int ARow) {
  // Both kinds are tried; each call removes only a graphic of its own kind.
  RemoveCellGraphicOfType(ACol, ARow, ctButton);
  RemoveCellGraphicOfType(ACol, ARow, ctBitButton);
}

void DEreDuzeroVaro::RemoveAllButtons() {
  for (TPoint c : GraphicCells(*this, [](const TCellGraphic& g) {
         // Plain buttons and bit buttons are collected first, then each is removed.
         return g.CellType() == ctButton || g.CellType() == ctBitButton;
       }))
    RemoveButton(c.X, c.Y);
}

// ACol a display column, ARow a display row: the cell's graphic is read at the real column ACol
// shows, the rectangle where it shows.
TRect DEreDuzeroVaro::GetExpandButtonRect(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return TRect();
  const int rc = RealColIndex(TDisplCol(ACol)).Value();  // for the int cell members
  // Only a base cell with an expand graphic has a rectangle; every other case gives an empty
  // TRect.
  if (!IsBaseCell(rc, ARow) || !GraphicOfKind(*this, rc, ARow, ctExpand)) return TRect();
  TRect r = CellRect(ACol, ARow);
  // An 11 by 11 box at the cell's top right. A cell with Right 100 and Top 20 gives (87, 22, 98,
  // 33).
  return TRect(r.Right - 13, r.Top + 2, r.Right - 2, r.Top + 13);
}

TRect DEreDuzeroVaro::GetCellButtonRect(int ACol, int ARow) {
  // ACol is a display column, read at its real column. Any graphic there gives a rectangle; no
  // graphic gives an empty TRect.
  TCellGraphic* g = ACol < 0 || ARow < 0 ? nullptr : GetCellGraphic(RealColIndex(ACol), ARow);
  if (!g) return TRect();
  TRect cell = CellRect(ACol, ARow);
  // The offset is packed into the rounded value (X low, Y high 16 bits), the size into the
  // index (width low, height high 16 bits).
  const auto offset = static_cast<uint32_t>(std::lrint(g->CellValue()));
  const auto size = static_cast<uint32_t>(g->CellIndex());
  TRect r;
  // For example, a value of 327685 (5 * 65536 + 5) places the button at 5, 5 from the cell's
  // corner. An index of 1310784 (20 * 65536 + 64) makes it 64 wide and 20 high.
  r.Left = cell.Left + static_cast<int>(offset & 0xFFFF);
  r.Top = cell.Top + static_cast<int>(offset >> 16);
  r.Right = r.Left + static_cast<int>(size & 0xFFFF);
  r.Bottom = r.Top + static_cast<int>(size >> 16);
  // Full alignment overrides the packed values and stretches the rectangle to the cell's height or
  // width.
  if (g->CellVAlign() == vaFull) {
    r.Top = cell.Top;
    r.Bottom = cell.Bottom;
  }
  if (g->CellHAlign() == haFull) {
    r.Left = cell.Left;
    r.Right = cell.Right;
  }
  return r;
}

// ===========================================================================
// Radio groups

void DEreDuzeroVaro::AddRadio(int ACol, int ARow, int DirRadio, int IdxRadio, TStrings* sl) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctRadio);
  g->SetCellStrings(sl);
  // Created stays false, so the caller's list is not marked as made by the grid, unlike in
  // CreateRadio.
  g->SetCellCreated(false);
  g->SetCellIndex(IdxRadio);
  g->SetCellBoolean(DirRadio != 0);
  // Angle holds the number of items, or 0 when no list is given. Boolean is true for any nonzero
  // DirRadio.
  g->SetCellAngle(sl ? sl->Count() : 0);
}

TStrings* DEreDuzeroVaro::CreateRadio(int ACol, int ARow, int DirRadio, int IdxRadio) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  // The grid makes the list and the graphic is marked as its creator. The caller fills it in.
  auto* list = new TStringList;
  g->SetCellType(ctRadio);
  g->SetCellStrings(list);
  g->SetCellCreated(true);
  g->SetCellIndex(IdxRadio);
  g->SetCellBoolean(DirRadio != 0);
  // The count starts at 0 because the list is still empty.
  g->SetCellAngle(0);
  return list;
}

namespace {

TCellGraphic* BaseGraphic(DEreDuzeroVaro& Grid, int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return nullptr;
  // Radio group reads and writes go through the base cell, so a merged area shares one group.
  TPoint b = Grid.BaseCell(ACol, ARow);
  return Grid.GetCellGraphic(b.X, b.Y);
}

}  // namespace

bool DEreDuzeroVaro::GetRadioIdx(int ACol, int ARow, int& IdxRadio) {
  TCellGraphic* g = BaseGraphic(*this, ACol, ARow);
  if (!g) return false;
  // IdxRadio is written whenever the base cell has a graphic, but the result is true only for a
  // radio group.
  IdxRadio = g->CellIndex();
  return g->CellType() == ctRadio;
}

bool DEreDuzeroVaro::SetRadioIdx(int ACol, int ARow, int IdxRadio) {
  TCellGraphic* g = BaseGraphic(*this, ACol, ARow);
  // Only a radio group's index is written: the same slot is another kind's size or image.
  if (!g || g->CellType() != ctRadio) return false;
  g->SetCellIndex(IdxRadio);
  // Index -1 also clears the cell's text.
  if (IdxRadio == -1) SetCells(ACol, ARow, String());
  RepaintCell(DisplColIndex(ACol), ARow);
  return true;
}

TStrings* DEreDuzeroVaro::GetRadioStrings(int ACol, int ARow) {
  TCellGraphic* g = BaseGraphic(*this, ACol, ARow);
  return g && g->CellType() == ctRadio ? g->CellStrings() : nullptr;
}

bool DEreDuzeroVaro::SelectNextRadio(int ACol, int ARow, bool CheckEdit) {
  TCellGraphic* g = GraphicOfKind(*this, ACol, ARow, ctRadio);
  TStrings* items = g ? g->CellStrings() : nullptr;
  if (!items) return false;
  // The edit check is skipped when CheckEdit is false or when the control look keeps radio groups
  // always active.
  if (CheckEdit && !FControlLook->RadioAlwaysActive()) {
    bool allow = true;
    CellEditAllowed(ACol, ARow, allow);
    if (!allow) return false;
  }
  if (items->Count() == 0) return false;
  int selected = g->CellIndex();
  // The next item follows the stored index. Without one, it follows the item matching the cell's
  // text; text that matches no item gives IndexOf -1, so the first item is chosen.
  int next = selected >= 0 ? selected + 1 : items->IndexOf(Cells(ACol, ARow)) + 1;
  // Wraps around: with three items and index 2, next becomes 3 and then 0.
  if (next >= items->Count()) next = 0;
  // The stored index changes only when it is -1 or more. The variant and the text are set in every
  // case.
  if (selected >= -1) g->SetCellIndex(next);
  g->SetCellVar(TCellVariant(int32_t(next)));
  SetCells(ACol, ARow, items->Strings(next));
  return false;
}
