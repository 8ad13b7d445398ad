// The graphic step of the cell painter: a cell's graphic placed by its alignments (also
// relative to the text drawn before it) and drawn in the look of ControlLook.ControlStyle;
// the check box and radio group painters that printing reuses; node glyphs.

#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/UxTheme.h"
#include "platform/win/WinUser.h"

namespace {

// Subtracts each channel of the resolved RGB value from 255, so system colours are turned into
// real colours first; e.g. 0x102030 gives 0xEFDFCF.
TColor Inverse(TColor C) {
  TColor rgb = ColorToRGB(C);
  return static_cast<TColor>((255 - (rgb & 0xFF)) | ((255 - ((rgb >> 8) & 0xFF)) << 8) |
                             ((255 - ((rgb >> 16) & 0xFF)) << 16));
}

// The cell types placed and unmirrored as check boxes; ctRadioButton is tested beside this set
// wherever it is used.
const TCellTypes kCheckKinds{ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox};

}  // namespace

bool DEreDuzeroVaro::VisualStylesActive() { return IsThemed() && IsThemeActive(); }

// Look codes passed to DrawButtonFace: 2 for flat buttons, else 0 with visual styles or 1 without;
// a Flat grid with a background tone colour overrides all of them with 3, whose caption colour
// PaintCellButton takes from the tones.
uint8_t DEreDuzeroVaro::CellButtonLook() {
  uint8_t look = FControlLook->FlatButton() ? 2 : VisualStylesActive() ? 0 : 1;
  if (Flat() && FColorTones.Background.BrushColor != clNone) look = 3;
  return look;
}

// NaN and negatives give 0 and anything over 100 gives 100; e.g. 150 gives 100, 42.5 stays 42.5.
double DEreDuzeroVaro::LimitPercent(double Value) {
  if (std::isnan(Value) || Value < 0) return 0;
  return Value > 100 ? 100 : Value;
}

// The cell's number as Floats reads it ("50%", "(12)" and "1,200" included); a text that is no
// number paints as 0.
double DEreDuzeroVaro::PaintNumber(TRealCol RCol, TDisplRow ARow) {
  double v = 0;
  // Any exception from Floats and any infinite result both give 0, so the callers never see a
  // non-finite value.
  try {
    v = Floats(RCol.Value(), ARow.Value());
  } catch (const Exception&) {
    return 0;
  }
  return std::isfinite(v) ? v : 0;
}

// ===========================================================================
// Check boxes and radio groups

void DEreDuzeroVaro::DrawCheckBox(TRect R, bool Checked, bool Enabled, bool Grayed, TCellControlStyle Style,
                                  bool TriState, TCheckBoxState State) {
  TCanvas* c = Canvas();
  TControlLook* cl = FControlLook.get();
  // Either option makes every box draw as enabled, whatever the caller passed.
  if (cl->NoDisabledCheckRadioLook() || cl->CheckAlwaysActive()) Enabled = true;
  // Without active visual styles the themed look is drawn as classic, so the csTheme case only
  // opens theme data when styles are on.
  if (Style == csTheme && !VisualStylesActive()) Style = csClassic;
  // For a tri-state box State replaces Checked, and cbGrayed can only switch Grayed on, never off.
  if (TriState) {
    Checked = State == cbChecked;
    if (State == cbGrayed) Grayed = true;
  }
  const int size = cl->CheckSize();
  switch (Style) {
    case csWinXP:
    case csZOL: {
      static const char16_t* names[2][4] = {{u"ASGCHK05", u"ASGCHK07", u"ASGCHK06", u"ASGCHK08"},
                                            {u"ASGCHK01", u"ASGCHK03", u"ASGCHK02", u"ASGCHK04"}};
      // Row 1 of the table holds the soft glyphs (01..04), row 0 the system ones; the column is
      // (Checked ? 0 : 2) + (Enabled ? 0 : 1), matching the registration order, so an unchecked
      // disabled soft box reads [1][3] = ASGCHK04. The glyph is drawn at R's top-left, not
      // centred.
      DrawTransparent(c, R.Left, R.Top, GlyphBitmap(names[Style == csZOL][(Checked ? 0 : 2) + (Enabled ? 0 : 1)]));
      break;
    }
    case csGlyph:
      DrawTransparent(c, R.Left, R.Top, Checked ? cl->CheckedGlyph() : cl->UnCheckedGlyph());
      break;
    case csTheme: {
      HTHEME theme = OpenThemeData(Handle(), u"button");
      if (theme) {
        // Standard button theme states: mixed 9 or 12, checked 5 or 8, unchecked 1 or 4 (normal or
        // disabled); Grayed wins over Checked.
        int state = Grayed ? (Enabled ? 9 : 12) : Checked ? (Enabled ? 5 : 8) : (Enabled ? 1 : 4);
        // The themed box is size x size at R's top-left, unlike the classic case, which centres
        // it.
        RECT r(R.Left, R.Top, R.Left + size, R.Top + size);
        DrawThemeBackground(theme, c->Handle(), BP_CHECKBOX, state, &r, nullptr);
        CloseThemeData(theme);
        break;
      }
      // When the theme cannot be opened the box is drawn as a classic frame control.
      [[fallthrough]];
    }
    case csClassic:
    case csFlat: {
      // Centres a size-square in R: a 20-pixel-wide R with size 13 puts its left at R.Left + 3.
      RECT r(R.Left + (R.Width() - size) / 2, R.Top + (R.Height() - size) / 2, 0, 0);
      r.Right = r.Left + size;
      r.Bottom = r.Top + size;
      UINT flags = DFCS_BUTTONCHECK;
      if (Checked) flags |= DFCS_CHECKED;
      // Grayed adds the checked and three-state flags, so the indeterminate mark shows even when
      // Checked is false.
      if (Grayed) flags |= DFCS_BUTTON3STATE | DFCS_CHECKED;
      if (Style == csFlat) flags |= DFCS_FLAT;
      if (!Enabled) flags |= DFCS_INACTIVE;
      DrawFrameControl(c->Handle(), &r, DFC_BUTTON, flags);
      break;
    }
    case csPellow: {
      // Drawn by hand: a face-filled rectangle with a highlight along the left and top edges and a
      // shadow along the right and bottom.
      c->Brush()->SetColor(Enabled ? clBtnFace : clBtnShadow);
      c->Pen()->SetColor(clBtnFace);
      c->Rectangle(R);
      c->Pen()->SetColor(clBtnHighlight);
      c->MoveTo(R.Left, R.Bottom);
      c->LineTo(R.Left, R.Top);
      c->LineTo(R.Right, R.Top);
      c->Pen()->SetColor(clBtnShadow);
      c->LineTo(R.Right, R.Bottom);
      c->LineTo(R.Left, R.Bottom);
      if (Checked) {
        // The disabled tick is grey; where the disabled fill is that grey already, it takes
        // the face colour so that a checked read-only box does not read as unchecked.
        TColor tick = Enabled ? cl->Color() : static_cast<TColor>(0x808080);
        if (!Enabled && ColorToRGB(clBtnShadow) == tick) tick = clBtnFace;
        c->Pen()->SetColor(tick);
        c->Pen()->SetWidth(1);
        // R is a copy and is moved up one pixel; the first stroke still starts from the original
        // top. Two doubled strokes form the tick: a short one down the left side and a long one
        // rising to the right.
        const int oldTop = R.Top;
        R.Top -= 1;
        R.Bottom -= 1;
        c->MoveTo(R.Left + 2, oldTop + size / 2);
        c->LineTo(R.Left + 2, R.Bottom - 1);
        c->MoveTo(R.Left + 3, R.Top + size / 2);
        c->LineTo(R.Left + 3, R.Bottom - 2);
        c->MoveTo(R.Left + 2, R.Bottom - 1);
        c->LineTo(R.Right - 2, R.Top + 3);
        c->MoveTo(R.Left + 3, R.Bottom - 1);
        c->LineTo(R.Right - 1, R.Top + 3);
      }
      break;
    }
  }
}

void DEreDuzeroVaro::DrawRadioGroup(TCanvas* ACanvas, TRect R, int Count, int Index, bool SideBySide,
                                    bool Disabled, TStrings* Captions, bool Selected, int ACol, int ARow,
                                    TCellControlStyle Style, double Scale, bool Print) {
  TControlLook* cl = FControlLook.get();
  // Same override as for check boxes: the options make every item draw as enabled.
  if (cl->NoDisabledCheckRadioLook() || cl->RadioAlwaysActive()) Disabled = false;
  if (Style == csTheme && !VisualStylesActive()) Style = csClassic;
  // Transparent mode keeps captions from filling their background over the cell; the old mode is
  // restored at the end.
  int oldMode = SetBkMode(ACanvas->Handle(), TRANSPARENT);
  const bool frameLook = Style == csClassic || Style == csFlat;
  const bool bitmapLook = Style == csWinXP || Style == csZOL || Style == csGlyph;
  // Frame looks scale RadioSize, plus 2 for flat, by Scale: RadioSize 13, flat, Scale 1.5 gives
  // lround(22.5) = 23. Every other look uses the fixed 16-pixel glyph.
  const int glyph = frameLook ? static_cast<int>(std::lround((cl->RadioSize() + (Style == csFlat ? 2 : 0)) * Scale)) : 16;
  // The row step is the text height, at least 16 for the bitmap and themed looks; when printing it
  // is negated, so the items stack towards smaller y.
  int step = ACanvas->TextHeight(u"gh");
  if (!frameLook) step = std::max(step, 16);
  if (Print) step = -step;
  // Index -1 means the checked item is the one whose caption equals the cell's text, so the text
  // is read once, and only in that case.
  const String cellText = Index == -1 ? Cells(ACol, ARow) : String();
  int x = R.Left + 2;
  for (int u = 0; u < Count; ++u) {
    // Items beyond the captions get an empty caption, draw no text and can never be checked by a
    // text match.
    String caption = Captions && u < Captions->Count() ? Captions->Strings(u) : String();
    // The selection text colour is set on the canvas font and is not restored here.
    if (Selected && ShowSelection() && SelectionTextColor() != clNone) ACanvas->Font()->SetColor(SelectionTextColor());
    const bool checked = u == Index || (Index == -1 && Captions && u < Captions->Count() && caption == cellText);
    int gx, gy;
    // Side by side, the items run along one row centred vertically; stacked, each takes a row of
    // step pixels, and with no captions at all the single column is centred horizontally.
    if (SideBySide) {
      gx = x;
      gy = R.Top + (R.Height() - glyph) / 2;
    } else {
      gx = R.Left + 2;
      gy = R.Top + u * step + 2;
      if (!Captions || Captions->Count() == 0) gx = R.Left + (R.Width() - glyph) / 2;
    }
    switch (Style) {
      case csTheme: {
        HTHEME theme = OpenThemeData(Handle(), u"button");
        if (theme) {
          // Themed radios are a fixed 16 x 16 with the standard radio states 1, 4, 5 and 8; when
          // the theme cannot be opened nothing is drawn for the item.
          RECT r(gx, gy, gx + 16, gy + 16);
          DrawThemeBackground(theme, ACanvas->Handle(), BP_RADIOBUTTON,
                              checked ? (Disabled ? 8 : 5) : (Disabled ? 4 : 1), &r, nullptr);
          CloseThemeData(theme);
        }
        break;
      }
      case csClassic:
      case csFlat: {
        RECT r(gx, gy, gx + glyph, gy + glyph);
        UINT flags = DFCS_BUTTONRADIO;
        if (checked) flags |= DFCS_CHECKED;
        if (Disabled) flags |= DFCS_INACTIVE;
        if (Style == csFlat) flags |= DFCS_FLAT;
        DrawFrameControl(ACanvas->Handle(), &r, DFC_BUTTON, flags);
        break;
      }
      case csPellow: {
        // A diamond inside a 16-pixel square around (gx + 8, gy + 8): its upper edges are white
        // and its lower edges grey when unchecked, swapped when checked so it looks pressed in.
        TPoint d[4] = {TPoint(gx + 2, gy + 8), TPoint(gx + 8, gy + 2), TPoint(gx + 14, gy + 8), TPoint(gx + 8, gy + 14)};
        ACanvas->Brush()->SetColor(clBtnFace);
        ACanvas->Pen()->SetColor(clBtnFace);
        ACanvas->Polygon(d, 4);
        ACanvas->Pen()->SetColor(checked ? static_cast<TColor>(0x808080) : clWhite);
        ACanvas->MoveTo(d[0].X, d[0].Y);
        ACanvas->LineTo(d[1].X, d[1].Y);
        ACanvas->LineTo(d[2].X, d[2].Y);
        ACanvas->Pen()->SetColor(checked ? clWhite : static_cast<TColor>(0x808080));
        ACanvas->LineTo(d[3].X, d[3].Y);
        ACanvas->LineTo(d[0].X, d[0].Y);
        if (checked) {
          // The checked mark is a small diamond two pixels from the centre, in the ControlLook
          // colour.
          TPoint s[4] = {TPoint(gx + 6, gy + 8), TPoint(gx + 8, gy + 6), TPoint(gx + 10, gy + 8), TPoint(gx + 8, gy + 10)};
          ACanvas->Brush()->SetColor(cl->Color());
          ACanvas->Pen()->SetColor(cl->Color());
          ACanvas->Polygon(s, 4);
        }
        break;
      }
      case csWinXP:
      case csZOL: {
        static const char16_t* names[2][4] = {{u"ASGRAD05", u"ASGRAD07", u"ASGRAD06", u"ASGRAD08"},
                                              {u"ASGRAD01", u"ASGRAD03", u"ASGRAD02", u"ASGRAD04"}};
        // Same table layout as the check boxes, with Disabled adding 1 to the column.
        DrawTransparent(ACanvas, gx, gy, GlyphBitmap(names[Style == csZOL][(checked ? 0 : 2) + (Disabled ? 1 : 0)]));
        break;
      }
      case csGlyph:
        DrawTransparent(ACanvas, gx, gy, checked ? cl->RadioOnGlyph() : cl->RadioOffGlyph());
        break;
    }
    if (!caption.empty()) {
      int tx, ty;
      if (frameLook) {
        // Frame looks: side by side the caption starts right after the glyph; stacked it starts at
        // lround((RadioSize + 4) * Scale), e.g. 17 for RadioSize 13 at scale 1.
        tx = gx + static_cast<int>(std::lround(SideBySide ? glyph : (cl->RadioSize() + 4) * Scale));
        ty = gy - 2;
      } else if (bitmapLook) {
        tx = gx + (SideBySide ? 16 : 18);
        ty = gy + 1;
      } else {
        tx = gx + (SideBySide ? 16 : 20);
        ty = gy - 2;
      }
      if (!SideBySide || frameLook || bitmapLook || true) ACanvas->TextOut(tx, ty, caption);
    }
    // The next item starts after this caption's width, the glyph and 2 pixels, even when the
    // caption is empty.
    if (SideBySide) x += ACanvas->TextWidth(caption) + glyph + 2;
  }
  SetBkMode(ACanvas->Handle(), oldMode);
}

// ===========================================================================
// Node glyphs

void DEreDuzeroVaro::PaintNodeGlyph(TCellPaint& P, const TRect& R) {
  TCanvas* c = P.Canvas;
  TCellNode* cn = FCellNode.get();
  const int indent = cn->NodeIndent();
  const int nodeIndent = GetNodeIndent(P.ARow.Value());
  const bool collapsed = P.Graphic->CellBoolean();
  if (cn->ShowTree() && P.ARow.Value() >= FixedRows()) {
    c->Pen()->SetColor(cn->TreeColor());
    c->Pen()->SetWidth(1);
    // The tree line runs through the middle of the previous level's indent: nodeIndent 40 and
    // indent 20 give 40 - 20 + 2 + 10 = 32.
    const int x = nodeIndent - indent + 2 + indent / 2;
    const int m = R.Top + R.Height() / 2;
    if (P.ARow.Value() + 1 < RowCount()) {
      const int next = GetNodeIndent(P.ARow.Value() + 1);
      // A line goes down from the middle when the next row is a node, except below a collapsed
      // node whose next row lies at a smaller indent.
      if (next >= 1 && !(collapsed && next < nodeIndent)) {
        c->MoveTo(x, m);
        c->LineTo(x, R.Bottom);
      }
    }
    // A short stub comes down from the top when the row above lies at the same or a deeper indent.
    if (P.ARow.Value() > 0 && GetNodeIndent(P.ARow.Value() - 1) >= nodeIndent) {
      c->MoveTo(x, R.Top);
      c->LineTo(x, R.Top + 6);
    }
  }
  // Left edge of the node area: nodeIndent 40 and indent 20 give 40 - 10 - 4 = 26.
  const int L = nodeIndent - indent / 2 - 4;
  // The colour passed to transparent bitmap drawing: the brush colour, or the grid or fixed colour
  // when the brush is clNone, or the selection colour when the row shows as selected.
  TColor back = c->Brush()->Color();
  if (back == clNone) back = FixedCols() == 0 ? Color() : FixedColor();
  const TGridRect sel = Selection();
  const bool rowSel = P.ARow.Value() >= std::min(sel.Top, sel.Bottom) && P.ARow.Value() <= std::max(sel.Top, sel.Bottom);
  // Without disjunct row selection the cell's own selected state counts; with it, under
  // goRowSelect, any row between the selection's top and bottom counts.
  if (ShowSelection() && ((P.State.Contains(gdSelected) && !FMouseActions->DisjunctRowSelect()) ||
                          (rowSel && Options().Contains(goRowSelect) && FMouseActions->DisjunctRowSelect())))
    back = SelectionColor();

  const TNodeType type = cn->NodeType();
  // The 3D type fills a raised panel from L to the cell's right edge, then carries on to the edged
  // box drawn below.
  if (type == cn3D) {
    c->Brush()->SetColor(cn->Color());
    c->FillRect(TRect(L, R.Top, R.Right, R.Bottom));
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(clWhite);
    c->MoveTo(L, R.Bottom - 1);
    c->LineTo(L, R.Top);
    c->LineTo(R.Right - 1, R.Top);
    c->Pen()->SetColor(static_cast<TColor>(0x808080));
    c->LineTo(R.Right - 1, R.Bottom - 1);
    c->LineTo(L, R.Bottom - 1);
  }
  // Leaf and XP glyphs are centred on a height of 12 or 10 and end the method; a glyph that cannot
  // be loaded draws nothing.
  if (type == cnLeaf || type == cnXP) {
    TBitmap* g = type == cnLeaf ? GlyphBitmap(collapsed ? u"ASGLEAFCLOSE" : u"ASGLEAFOPEN")
                                : GlyphBitmap(collapsed ? u"XPNODEC" : u"XPNODEO");
    if (g) {
      int x = type == cnLeaf ? L : L + 4;
      int y = R.Top + (R.Height() - (type == cnLeaf ? 12 : 10)) / 2;
      const TUnmirroredDC upright(c->Handle());
      DrawBitmapTransparent(c, g, back, upright.Flip(TRect(x, y, x + g->Width(), y + g->Height())));
    }
    return;
  }
  const bool glyphs = !cn->ExpandGlyph()->Empty() && !cn->ContractGlyph()->Empty();
  // Custom glyphs are used only when both are present; otherwise cnGlyph falls back to the edged
  // box below.
  if (type == cnGlyph && glyphs) {
    TBitmap* g = collapsed ? cn->ContractGlyph() : cn->ExpandGlyph();
    int y = R.Top + (R.Height() - g->Height()) / 2;
    const TUnmirroredDC upright(c->Handle());
    DrawBitmapTransparent(c, g, back, upright.Flip(TRect(L, y, L + g->Width(), y + g->Height())));
    return;
  }
  c->Brush()->SetColor(cn->Color());
  // The 8-pixel box is centred vertically; max keeps it at R.Top in rows lower than 8 pixels.
  const int top = R.Top + std::max(0, R.Height() - 8) / 2;
  TRect box(L + 4, top, L + 12, top + 8);
  // 3D and fallback glyph nodes get a raised edge when collapsed and a sunken one when expanded;
  // every other type gets a 9 x 9 outline with a minus from L + 6 to L + 10 and, when collapsed, a
  // vertical stroke at L + 8 making a plus.
  if (type == cn3D || type == cnGlyph) {
    RECT r = box;
    DrawEdge(c->Handle(), &r, collapsed ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT | BF_SOFT | BF_MIDDLE);
  } else {
    c->Pen()->SetColor(cn->NodeColor());
    c->Rectangle(TRect(box.Left, box.Top, box.Right + 1, box.Bottom + 1));
    c->MoveTo(L + 6, top + 4);
    c->LineTo(L + 11, top + 4);
    if (collapsed) {
      c->MoveTo(L + 8, top + 2);
      c->LineTo(L + 8, top + 7);
    }
  }
}

// ===========================================================================
// The graphic step

void DEreDuzeroVaro::PaintCellGraphic(TCellPaint& P, TRect& R) {
  TCanvas* c = P.Canvas;
  const TCellType kind = P.Graphic->CellType();
  const TRect whole = R;
  // Every kind except node, progress, range indicator and XP progress is inset by the text offset
  // less one on each side: an offset of 2 takes 1 pixel off each side.
  if (kind != ctNode && kind != ctProgress && kind != ctRangeIndicator && kind != ctXPProgress) {
    R.Left += FXYOffset.X - 1;
    R.Right -= FXYOffset.X - 1;
    R.Top += FXYOffset.Y - 1;
    R.Bottom -= FXYOffset.Y - 1;
  }
  TGraphicPlace G;
  G.E = P.TextExtent;
  // When there is text, its extent is widened by 2 so a graphic placed beside the text leaves a
  // gap.
  if (G.E >= 1) G.E += 2;
  // Placement must come before unmirroring, which flips the G.X..G.X2 span computed here.
  PlaceGraphicHorizontally(P, R, G);
  PlaceGraphicVertically(P, R, G);

  // Pictures, glyphs and their captions are drawn the right way round at their mirrored place
  // on a mirrored canvas.
  std::optional<TUnmirroredDC> unmirrored;
  // For these kinds the unmirrored DC stays alive until the method returns, so the case below
  // draws on it at the flipped span; the cases that dereference it are all in this list.
  if (kind == ctBitmap || kind == ctIcon || kind == ctImageList || kind == ctDataImage || kind == ctImages ||
      kind == ctPicture || kind == ctFilePicture || kind == ctRadio || kCheckKinds.Contains(kind) ||
      kind == ctRadioButton || kind == ctButton || kind == ctBitButton || kind == ctProgress || kind == ctXPProgress) {
    unmirrored.emplace(c->Handle());
    const TRect f = unmirrored->Flip(TRect(G.X, G.Y, G.X2, G.Y2));
    G.X = f.Left;
    G.X2 = f.Right;
  }
  // The cell where the unmirrored drawing goes (progress bars draw their text the right way round).
  const TRect RU = unmirrored ? unmirrored->Flip(R) : R;
  TCellGraphic* g = P.Graphic;
  switch (kind) {
    case ctBitmap:
    case ctIcon:
    case ctImageList:
    case ctDataImage:
    case ctImages:
    case ctPicture:
    case ctFilePicture:
      PaintCellPicture(P, G, *unmirrored);
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
    case ctRadioButton:
      PaintCellCheckBox(P, R, G, *unmirrored);
      break;
    case ctRadio: PaintCellRadioGroup(P, R, *unmirrored); break;
    case ctRotated: PaintCellRotatedText(P, R, G); break;
    case ctNode: PaintNodeGlyph(P, R); break;
    case ctProgress: PaintCellProgress(P, RU); break;
    // The comment triangle uses the whole, un-inset cell rectangle so it sits in the real corner.
    case ctComment: PaintCellComment(P, whole); break;
    case ctButton:
    case ctBitButton:
    case ctExpand:
      PaintCellButton(P, R, G);
      break;
    case ctProgressPie:
      // A 20 x 20 pie at the placed top-left; CellAngle is taken as a percentage and limited to
      // 0..100.
      DrawProgressPie(c, TRect(G.X, G.Y, G.X + 20, G.Y + 20), g->CellBitmapColor(),
                      static_cast<int>(LimitPercent(g->CellAngle())), false);
      break;
    case ctRangeIndicator: PaintCellRangeIndicator(P, R); break;
    case ctXPProgress: PaintCellStyledProgress(P, RU); break;
    case ctShape:
      // CellAngle holds the shape kind and CellIndex its colour; the size is the placed span less
      // one.
      DrawCellShape(c, G.X, G.Y, G.X2 - G.X - 1, G.Y2 - G.Y - 1, static_cast<TCellShape>(g->CellAngle()),
                    static_cast<TColor>(g->CellIndex()), g->CellBitmapColor());
      break;
    case ctRating: PaintCellRating(P, G); break;
    // Only objects that do not draw as the background are drawn at this step, over the text.
    case ctInterface: PaintInterfaceGraphic(P, R, false); break;
    default:
      break;
  }
}

// Sets G.X and G.X2 from the graphic's alignment; X2 is X + GW unless the case sets it itself.
// Before right-justified text in a 0..100 cell with E 30 and GW 16: X = 100 - 30 - 16 = 54, X2 =
// 70, ending where the text begins.
void DEreDuzeroVaro::PlaceGraphicHorizontally(const TCellPaint& P, const TRect& R, TGraphicPlace& G) {
  const int GW = P.GraphicWidth, E = G.E;
  const int rw = R.Width();
  int X = R.Left + 1, X2 = 0;
  bool x2Set = false;
  switch (P.GraphicHAlign) {
    case haLeft:
      X = R.Left + 1;
      break;
    case haRight:
      X2 = R.Right - 1;
      X = X2 - GW;
      x2Set = true;
      break;
    case haCenter:
      // A graphic as wide as the cell or wider is pinned one pixel in from the left instead of
      // centred.
      X = GW >= rw ? R.Left + 1 : R.Left + (rw - GW) / 2;
      break;
    case haBeforeText:
      X = P.HAText == taRightJustify ? R.Right - E - GW
          : P.HAText == taCenter     ? R.Left + (rw - E - GW) / 2
                                     : R.Left + 1;
      // When the text and graphic together are wider than the cell, the graphic is pinned one
      // pixel in from the left.
      if (X < R.Left) X = R.Left + 1;
      break;
    case haAfterText:
      if (P.HAText == taRightJustify) {
        X2 = R.Right - 1;
        X = X2 - GW;
        x2Set = true;
      } else {
        // After left text the graphic starts E pixels in; after centred text it starts E further
        // than a centred graphic of the remaining width.
        X = P.HAText == taCenter ? R.Left + E + (rw - E - GW) / 2 : R.Left + E;
      }
      if (X < R.Left) X = R.Left + 1;
      break;
    case haFull:
      X = R.Left;
      X2 = R.Right;
      x2Set = true;
      break;
  }
  if (!x2Set) X2 = X + GW;
  G.X = X;
  G.X2 = X2;
}

void DEreDuzeroVaro::PlaceGraphicVertically(const TCellPaint& P, const TRect& R, TGraphicPlace& G) {
  const TCellType kind = P.Graphic->CellType();
  const int GH = P.GraphicHeight;
  // Check boxes and radio buttons follow the cell's own vertical alignment.
  TCellVAlign va = P.GraphicVAlign;
  // When the cell's vertical alignment differs from the grid's, check boxes and radios follow the
  // cell: top and centre map across, and anything else means bottom.
  if ((kCheckKinds.Contains(kind) || kind == ctRadioButton) && P.VA != VAlignment())
    va = P.VA == vtaTop ? vaTop : P.VA == vtaCenter ? vaCenter : vaBottom;
  const int rh = R.Height();
  int Y = R.Top + 1, Y2 = 0;
  bool y2Set = false;
  switch (va) {
    case vaTop:
    case vaAboveText:
      Y = R.Top + 1;
      break;
    case vaBottom:
      Y2 = R.Bottom - 1;
      Y = Y2 - GH;
      y2Set = true;
      break;
    case vaCenter:
      Y = GH >= rh ? R.Top + 1 : R.Top + (rh - GH) / 2;
      break;
    case vaUnderText:
      // Under the text the graphic sits flush with the bottom, without the one-pixel margin that
      // vaBottom keeps.
      Y = R.Bottom - GH;
      Y2 = R.Bottom;
      y2Set = true;
      break;
    case vaFull:
      Y = R.Top;
      Y2 = R.Bottom;
      y2Set = true;
      break;
  }
  if (!y2Set) Y2 = Y + GH;
  G.Y = Y;
  G.Y2 = Y2;
}

void DEreDuzeroVaro::PaintCellPicture(const TCellPaint& P, const TGraphicPlace& G, const TUnmirroredDC& U) {
  TCellGraphic* g = P.Graphic;
  TCanvas* c = P.Canvas;
  int X = G.X, Y = G.Y;
  const int X2 = G.X2, Y2 = G.Y2;
  switch (g->CellType()) {
    case ctBitmap:
      if (TBitmap* b = g->CellBitmap()) {
        if (g->CellTransparent())
          DrawTransparent(c, X, Y, b);
        else
          c->Draw(X, Y, b);
      }
      break;
    case ctIcon:
      if (TIcon* i = g->CellIcon()) c->Draw(X, Y, i);
      break;
    case ctImageList:
      // An index outside the image list draws nothing.
      if (TCustomImageList* il = GetImageList(); il && g->CellIndex() >= 0 && g->CellIndex() < il->Count())
        il->Draw(c, X, Y, g->CellIndex(), true);
      break;
    case ctDataImage:
      if (TCustomImageList* il = GetImageList()) {
        double v = PaintNumber(P.RCol, P.ARow);
        // The image index is the cell's number truncated towards zero plus CellIndex, then
        // range-checked: value 2.7 with CellIndex 3 gives image 5.
        long long idx = static_cast<long long>(v) + g->CellIndex();
        if (idx >= 0 && idx < il->Count()) il->Draw(c, X, Y, static_cast<int>(idx), true);
      }
      break;
    case ctImages:
      if (TCustomImageList* il = GetImageList(); il && g->CellIntList()) {
        TIntList* list = g->CellIntList();
        // Side by side, the images follow one another from the right on a mirrored canvas.
        const int step = U.Mirrored() ? -il->Width() : il->Width();
        if (U.Mirrored() && g->CellBoolean()) X = X2 - il->Width();
        for (int i = 0; i < list->Count(); ++i) {
          int idx = list->Items(i);
          if (idx >= 0 && idx < il->Count()) il->Draw(c, X, Y, idx, true);
          if (g->CellBoolean())
            X += step;
          else
            Y += il->Height();
        }
      }
      break;
    case ctPicture:
      if (TPicture* pic = g->CellPicture()) {
        // CellAngle holds the stretch mode; any mode other than noStretch stretches into the
        // placed rectangle.
        if (static_cast<TStretchMode>(g->CellAngle()) != noStretch)
          c->StretchDraw(TRect(X, Y, X2, Y2), pic->Graphic());
        else if (pic->Graphic())
          c->Draw(X, Y, pic->Graphic());
      }
      break;
    case ctFilePicture:
      if (TFilePicture* fp = g->CellFilePicture()) fp->DrawPicture(c, TRect(X, Y, X2, Y2));
      break;
    default:
      break;
  }
}

void DEreDuzeroVaro::PaintCellCheckBox(const TCellPaint& P, const TRect& R, const TGraphicPlace& G,
                                       const TUnmirroredDC& U) {
  TCellGraphic* g = P.Graphic;
  const TCellType kind = g->CellType();
  const int GW = P.GraphicWidth, E = G.E, rw = R.Width();
  const int Y = G.Y, Y2 = G.Y2;
  int X = G.X;
  // Data-bound kinds place the box without allowing for the text extent.
  const bool data = kind == ctDataCheckBox || kind == ctVirtCheckBox || kind == ctRowCheckBox;
  // X is recomputed from the text alignment rather than taken from G. Centred with text, the box
  // ends where centred text starts: rw 100, E 40, GW 15 gives R.Left + 30 - 15 = R.Left + 15.
  if (P.HAText == taLeftJustify) {
    X = R.Left + 1;
  } else if (P.HAText == taRightJustify) {
    X = data ? R.Right - GW - 1 : R.Right - E - GW - 1;
  } else {
    X = data || E < 1 ? R.Left + std::max(0, rw - GW) / 2 : R.Left + std::max(0, rw - E) / 2 - GW;
  }
  if (X < R.Left) X = R.Left + 1;
  const int X2 = X + GW;
  bool allow = true;
  // CellEditAllowed may clear allow; a cell that cannot be edited draws its box disabled.
  CellEditAllowed(P.RCol.Value(), P.ARow.Value(), allow);
  const TCellControlStyle style = FControlLook->ControlStyle();
  // A CellAngle of 1 or more marks the box as grayed.
  const bool grayed = g->CellAngle() >= 1;
  TRect box = U.Flip(TRect(X, Y, X2, Y2));
  X = box.Left;
  if (kind == ctCheckBox || kind == ctRowCheckBox) {
    DrawCheckBox(box, g->CellBoolean(), allow, grayed, style, false, cbUnchecked);
  } else if (kind == ctTriStateCheckBox) {
    DrawCheckBox(box, false, allow, grayed, style, true, g->CellCheckBoxState());
  } else if (kind == ctRadioButton) {
    // The radio is moved right by the text offset and drawn as a one-item group; with no captions,
    // index -1 leaves it unchecked because no caption can match the cell text.
    X += FXYOffset.X;
    const int rs = FControlLook->RadioSize();
    DrawRadioGroup(P.Canvas, TRect(X, Y, X + rs, Y + rs), 1, g->CellBoolean() ? 0 : -1, false, !allow, nullptr, false,
                   P.RCol.Value(), P.ARow.Value(), style, 1.0, false);
  } else {
    String checkTrue;
    // The remaining kinds, data and virtual boxes, are checked when the cell's text equals the
    // check-true text.
    GetCheckTrue(P.RCol.Value(), P.ARow.Value(), checkTrue);
    DrawCheckBox(box, Cells(P.RCol.Value(), P.ARow.Value()) == checkTrue, allow, grayed, style, false, cbUnchecked);
  }
}

void DEreDuzeroVaro::PaintCellRadioGroup(const TCellPaint& P, const TRect& R, const TUnmirroredDC& U) {
  TCellGraphic* g = P.Graphic;
  bool allow = true;
  CellEditAllowed(P.RCol.Value(), P.ARow.Value(), allow);
  TStrings* captions = GetRadioStrings(P.RCol.Value(), P.ARow.Value());
  // The group fills the whole inset cell, flipped for a mirrored canvas, rather than the placed
  // span; CellIndex is the checked item and CellBoolean lays the items side by side.
  DrawRadioGroup(P.Canvas, U.Flip(R), captions ? captions->Count() : 0, g->CellIndex(), g->CellBoolean(), !allow,
                 captions, P.State.Contains(gdSelected), P.RCol.Value(), P.ARow.Value(), FControlLook->ControlStyle(), 1.0, false);
}

void DEreDuzeroVaro::PaintCellRotatedText(const TCellPaint& P, const TRect& R, const TGraphicPlace& G) {
  TCellGraphic* g = P.Graphic;
  TCanvas* c = P.Canvas;
  TFont saved;
  saved.Assign(c->Font());
  LOGFONTW lf{};
  GetObjectW(c->Font()->Handle(), sizeof(lf), &lf);
  // Escapement and orientation are in tenths of a degree: 45 degrees gives 450.
  lf.lfEscapement = g->CellAngle() * 10;
  lf.lfOrientation = g->CellAngle() * 10;
  // The canvas font takes the turned font's description; the handle stays ours to free.
  HFONT turned = CreateFontIndirectW(&lf);
  c->Font()->SetHandle(turned);
  DeleteObject(turned);
  const String s = Cells(P.RCol.Value(), P.ARow.Value());
  const double a = g->CellAngle() * M_PI / 180.0;
  // Both extents are measured with the turned font and one extra "w" as a margin.
  const int tw = c->TextWidth(s + u"w"), th = c->TextHeight(s + u"w");
  std::optional<TUnmirroredDC> upright(std::in_place, c->Handle());
  TRect in = upright->Flip(TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2));
  // The turned text's box, placed by the cell's alignments; the origin is its start point.
  const double cs = std::cos(a), sn = std::sin(a);
  // The bounding box of the turned text: tw 100, th 20 at 90 degrees gives bw = 20 and bh = 100.
  const int bw = static_cast<int>(std::lround(std::fabs(tw * cs) + std::fabs(th * sn)));
  const int bh = static_cast<int>(std::lround(std::fabs(tw * sn) + std::fabs(th * cs)));
  int bx = P.HAText == taRightJustify ? in.Right - bw : P.HAText == taCenter ? in.Left + (in.Width() - bw) / 2 : in.Left;
  int by = P.VA == vtaBottom ? in.Bottom - bh : P.VA == vtaCenter ? in.Top + (in.Height() - bh) / 2 : in.Top;
  // Start point of the baseline-top of the text within its box.
  int ox = bx + static_cast<int>(std::lround(std::max(0.0, -tw * cs) + std::max(0.0, -th * sn)));
  int oy = by + static_cast<int>(std::lround(std::max(0.0, tw * sn) + std::max(0.0, -th * cs)));
  SetTextAlign(c->Handle(), TA_LEFT | TA_TOP);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(ox, oy, s);
  // Unmirroring ends before the font is put back; the text alignment set above is left as it is.
  upright.reset();
  c->Brush()->SetStyle(bsSolid);
  c->Font()->Assign(&saved);
  int pos = -1;
  // The turned text takes no graphic width, so its span ends at the cell's right edge: the
  // indicator goes there rather than left of the cell.
  if (IsSortedHeader(P.RCol, P.ARow, pos) && RowCount() >= 3)
    DrawSortIndicator(c, P.RCol.Value(), std::max(G.X2, R.Right) - 10, G.Y + 8);
}

void DEreDuzeroVaro::PaintCellProgress(const TCellPaint& P, const TRect& RU) {
  TCellGraphic* g = P.Graphic;
  TCanvas* c = P.Canvas;
  const double value = PaintNumber(P.RCol, P.ARow);
  const TCellControlStyle style = FControlLook->ControlStyle();
  // The themed bar is drawn only for the XP or theme style with ProgressXP on and visual styles
  // active; otherwise, or when the theme cannot be opened, the plain bar is drawn.
  HTHEME theme = (style == csWinXP || style == csTheme) && FControlLook->ProgressXP() && VisualStylesActive()
                     ? OpenThemeData(Handle(), u"Progress")
                     : nullptr;
  if (theme) {
    RECT b(RU.Left + FControlLook->ProgressMarginX(), RU.Top + FControlLook->ProgressMarginY(),
           RU.Right - FControlLook->ProgressMarginX(), RU.Bottom - FControlLook->ProgressMarginY());
    DrawThemeBackground(theme, c->Handle(), 1, 0, &b, nullptr);
    RECT k(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2);
    // The value is taken directly as a percentage of the inner width: an inner width of 80 and a
    // value of 25 give a fill 20 pixels wide.
    k.Right = k.Left + static_cast<int>(std::lround((k.Right - k.Left) * LimitPercent(value) / 100.0));
    DrawThemeBackground(theme, c->Handle(), 3, 1, &k, nullptr);
    CloseThemeData(theme);
  } else {
    DrawProgressGraphic(c, TRect(RU.Left + 2, RU.Top + 2, RU.Right - 2, RU.Bottom - 2), g, value);
  }
}

void DEreDuzeroVaro::DrawProgressGraphic(TCanvas* C, const TRect& B, TCellGraphic* G, double Value) {
  const TColor done = G->CellBitmapColor(), rest = G->CellIconColor();
  // With CellBoolean the text colours are stored in CellIndex and CellAngle; otherwise each is the
  // inverse of the colour it is drawn on.
  const TColor doneText = G->CellBoolean() ? static_cast<TColor>(G->CellIndex()) : Inverse(done);
  const TColor restText = G->CellBoolean() ? static_cast<TColor>(G->CellAngle()) : Inverse(rest);
  int lo = G->CellErrFrom(), hi = G->CellErrLen();
  if (hi == lo) hi = lo + 100;  // an empty range shows nothing done instead of dividing by 0
  // The value is clamped into the range whichever way it runs: lo 0 and hi 200 turn 250 into 200.
  double shown = std::clamp(Value, static_cast<double>(std::min(lo, hi)), static_cast<double>(std::max(lo, hi)));
  try {
    DrawCellProgressBar(C, B, done, doneText, rest, restText, shown, FControlLook->ProgressMarginX(),
                        FControlLook->ProgressMarginY(), lo, hi, G->CellText(), FControlLook->ProgressBorderColor(),
                        false);
  } catch (const Exception&) {
    // a format the value does not fit draws the bar without its text
    DrawCellProgressBar(C, B, done, doneText, rest, restText, shown, FControlLook->ProgressMarginX(),
                        FControlLook->ProgressMarginY(), lo, hi, String(), FControlLook->ProgressBorderColor(), false);
  }
}

void DEreDuzeroVaro::PaintCellComment(const TCellPaint& P, const TRect& Whole) {
  // With no comment colour set nothing is drawn, even when the cell has a colour of its own.
  if (FControlLook->CommentColor() == clNone) return;
  TCanvas* c = P.Canvas;
  TColor cc = static_cast<TColor>(P.Graphic->CellIndex());
  if (cc == clNone) cc = FControlLook->CommentColor();
  c->Brush()->SetColor(cc);
  c->Pen()->SetColor(cc);
  // A 5-pixel triangle in the top-right corner, two pixels in from the right edge.
  TPoint t[3] = {TPoint(Whole.Right - 7, Whole.Top), TPoint(Whole.Right - 2, Whole.Top),
                 TPoint(Whole.Right - 2, Whole.Top + 5)};
  c->Polygon(t, 3);
  // The brush is left in the grid colour afterwards.
  c->Brush()->SetColor(Color());
}

void DEreDuzeroVaro::PaintCellButton(const TCellPaint& P, const TRect& R, const TGraphicPlace& G) {
  TCellGraphic* g = P.Graphic;
  TCanvas* c = P.Canvas;
  const TCellType kind = g->CellType();
  const int X = G.X, X2 = G.X2, Y = G.Y, Y2 = G.Y2;
  TRect cell = CellRect(P.ACol.Value(), P.ARow.Value());
  // Packs the button's offset within its cell as x + y * 65536: an offset of (10, 3) stores
  // 196618.
  g->SetCellValue((X - cell.Left) + (Y - cell.Top) * 65536.0);
  c->Brush()->SetColor(clBtnFace);
  bool enabled = true;
  if (!FControlLook->NoDisabledButtonLook()) {
    bool allow = true;
    CellEditAllowed(P.RCol.Value(), P.ARow.Value(), allow);
    enabled = allow;
  }
  const uint8_t look = CellButtonLook();
  // State 2 when CellBoolean is set, 1 when this cell is the pushed button, else 0; a cell that
  // cannot be edited gives 3, except for expand buttons.
  uint8_t state = g->CellBoolean() ? 2 : (FCellButtonPushed.X == P.RCol.Value() && FCellButtonPushed.Y == P.ARow.Value()) ? 1 : 0;
  if (!enabled && kind != ctExpand) state = 3;
  // Expand buttons always take a 13 x 13 square at the cell's top-right corner, whatever the
  // placement.
  TRect face = kind == ctExpand ? TRect(R.Right - 13, R.Top, R.Right, R.Top + 13) : TRect(X, Y, X2, Y2);
  DrawButtonFace(c, Handle(), face, look, state, FColorTones);
  if (kind == ctExpand) {
    PaintExpandChevron(P, R);
    return;
  }
  // A pressed button shifts its glyph and caption one pixel right and down.
  const int shift = state == 2 ? 1 : 0;
  int tx = X;
  if (kind == ctBitButton) {
    if (TBitmap* glyph = g->CellBitmap(); glyph && !glyph->Empty()) {
      DrawTransparent(c, X + 1 + shift, Y + 1 + shift, glyph);
      tx += glyph->Width() + 2;
    }
  }
  const String caption = g->CellText();
  if (caption.empty()) return;
  if (look == 3) {
    const TColorTone& tone = state == 1 ? FColorTones.Hover : state == 2 ? FColorTones.Selected
                             : state == 3 ? FColorTones.Disabled : FColorTones.Background;
    c->Font()->SetColor(tone.TextColor);
  }
  int oldMode = SetBkMode(c->Handle(), TRANSPARENT);
  RECT tr(tx + 1 + shift, Y + shift, X2 + shift, Y2 + shift);
  UINT flags = DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS;
  // A caption containing a carriage return wraps; any other is a single centred line cut with an
  // ellipsis.
  flags |= caption.find(u'\r') != String::npos ? DT_WORDBREAK : DT_SINGLELINE;
  DrawTextW(c->Handle(), caption.c_str(), static_cast<int>(caption.size()), &tr, flags);
  SetBkMode(c->Handle(), oldMode);
}

void DEreDuzeroVaro::PaintExpandChevron(const TCellPaint& P, const TRect& R) {
  TCanvas* c = P.Canvas;
  c->Pen()->SetColor(clBlack);
  const bool* expanded = std::get_if<bool>(&P.Graphic->CellVar());
  // A CellVar that does not hold true, a non-bool one included, draws the downward chevron.
  if (!(expanded && *expanded)) {
    c->MoveTo(R.Right - 10, R.Top + 5);
    c->LineTo(R.Right - 7, R.Top + 8);
    c->LineTo(R.Right - 3, R.Top + 4);
  } else {
    c->MoveTo(R.Right - 10, R.Top + 8);
    c->LineTo(R.Right - 7, R.Top + 5);
    c->LineTo(R.Right - 3, R.Top + 9);
  }
}

void DEreDuzeroVaro::PaintCellRangeIndicator(const TCellPaint& P, const TRect& R) {
  TCellGraphic* g = P.Graphic;
  TRect b(R.Left + FControlLook->ProgressMarginX(), R.Top + FControlLook->ProgressMarginY(),
          R.Right - FControlLook->ProgressMarginX(), R.Bottom - FControlLook->ProgressMarginY());
  // A CellIndex of 0 draws nothing; the cell's number is truncated to an int before drawing.
  if (g->CellIndex() != 0)
    DrawBalanceBar(P.Canvas, b, static_cast<int>(PaintNumber(P.RCol, P.ARow)), g->CellIndex(), g->CellBoolean(),
                   g->CellBitmapColor(), g->CellIconColor());
}

void DEreDuzeroVaro::PaintCellStyledProgress(const TCellPaint& P, const TRect& RU) {
  TCellGraphic* g = P.Graphic;
  TGridProgressAppearance* pa = FProgressAppearance.get();
  TProgressAppearanceInfo look;
  look.Level0Color = pa->Level0Color();
  look.Level0ColorTo = pa->Level0ColorTo();
  look.Level1Color = pa->Level1Color();
  look.Level1ColorTo = pa->Level1ColorTo();
  look.Level2Color = pa->Level2Color();
  look.Level2ColorTo = pa->Level2ColorTo();
  look.Level3Color = pa->Level3Color();
  look.Level3ColorTo = pa->Level3ColorTo();
  look.Level1Perc = pa->Level1Perc();
  look.Level2Perc = pa->Level2Perc();
  look.ShowBorder = pa->ShowBorder();
  look.BorderColor = pa->BorderColor();
  look.Stacked = pa->Stacked();
  look.ShowPercentage = pa->ShowPercentage();
  look.CompletionSmooth = pa->CompletionSmooth();
  look.ShowGradient = pa->ShowGradient();
  look.Font = Font();
  look.FontColor = pa->CompleteFontColor();
  look.Steps = pa->Steps();
  // With no uncomplete colour set, the cell's saved brush colour is used as the background.
  look.BackgroundColor = pa->UnCompleteColor() != clNone ? pa->UnCompleteColor() : P.SavedBrush;
  TRect b(RU.Left + FControlLook->ProgressMarginX(), RU.Top + FControlLook->ProgressMarginY(),
          RU.Right - FControlLook->ProgressMarginX() - 1, RU.Bottom - FControlLook->ProgressMarginY() - 1);
  const int lo = g->CellErrFrom(), hi = g->CellErrLen();
  // The value's share of the range, which may run downwards; below its start nothing is done.
  double percent = hi == lo ? 0 : (PaintNumber(P.RCol, P.ARow) - lo) / (hi - lo) * 100.0;
  // lo 10, hi 20 and value 15 give 50 percent; with the range reversed (lo 20, hi 10) a value of
  // 25 gives -50, which is limited to 0.
  DrawStyledProgressBar(P.Canvas, b, static_cast<int>(std::lround(LimitPercent(percent))), look);
}

void DEreDuzeroVaro::PaintCellRating(const TCellPaint& P, const TGraphicPlace& G) {
  // 16-pixel stars placed every 18 pixels from the graphic's top-left.
  DrawRatingStars(P.Canvas, G.X, G.Y, 16, 18, P.Graphic, PaintNumber(P.RCol, P.ARow));
}

void DEreDuzeroVaro::DrawRatingStars(TCanvas* C, int X, int Y, int Size, int Step, TCellGraphic* G, double Value) {
  // The value is rounded to the nearest half: 2.3 gives 2.5. With 2.5, stars 1 and 2 are full,
  // star 3 is empty with a half star over it, and star 4 is empty; CellAngle sets how many stars
  // are drawn.
  const double value = std::round(Value * 2) / 2;
  const TColor full = static_cast<TColor>(G->CellIndex()), empty = G->CellBitmapColor();
  for (int i = 1; i <= G->CellAngle(); ++i) {
    const int sx = X + (i - 1) * Step;
    if (i > value) {
      DrawCellShape(C, sx, Y, Size, Size, csStar, empty, empty);
      if (i - 1 < value) DrawCellShape(C, sx, Y, Size, Size, csHalfStar, full, full);
    } else {
      DrawCellShape(C, sx, Y, Size, Size, csStar, full, full);
    }
  }
}
