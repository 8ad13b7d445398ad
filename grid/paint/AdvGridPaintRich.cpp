// Rich text cells painted on any canvas through the grid's rich edit.

#include <algorithm>
#include <cmath>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridRichLink_p.h"
#include "platform/ui/RichEdit.h"
#include "platform/win/Gdi.h"

// ===========================================================================
// Rich text cells

void DEreDuzeroVaro::DrawRichCell(int ACol, int ARow, TRect R, TCanvas* ACanvas) {
  // Nothing is painted while the grid is in design mode.
  if (ComponentState().Contains(csDesigning)) return;
  TCustomRichEdit* re = AsRichEdit(RichEdit());
  // The rich edit is loaded with this cell's content first, so the selection colour set below
  // recolours this cell's text and not what was loaded before.
  CellToRich(ACol, ARow, re);
  HDC dc = ACanvas->Handle();
  const bool screen = ACanvas == Canvas();  // paper keeps the rich text's own colours
  if (screen && !SelectionRTFKeep() && SelectionTextColor() != clNone) {
    const TGridRect sel = Selection();
    const int dc_ = DisplColIndex(ACol);
    // Both selection corners are ordered with min/max because the anchor may be any corner; the
    // column is compared as a shown column, the row as given.
    const bool inSel = dc_ >= std::min(sel.Left, sel.Right) && dc_ <= std::max(sel.Left, sel.Right) &&
                       ARow >= std::min(sel.Top, sel.Bottom) && ARow <= std::max(sel.Top, sel.Bottom);
    const bool focusedCurrent = dc_ == Col() && ARow == Row() && Focused() && !Options().Contains(goDrawFocusSelected);
    const bool rowMarked = DisplRowMarked(TDisplRow(ARow));
    const bool colMarked = ACol >= 0 && ACol < static_cast<int>(FColSelect.size()) && FColSelect[ACol];
    if ((inSel && !focusedCurrent && !FMouseActions->DisjunctRowSelect()) ||
        (FMouseActions->DisjunctRowSelect() && rowMarked) || (FMouseActions->DisjunctColSelect() && colMarked)) {
      // Selecting 65535 characters covers all text up to that length, so the whole cell text takes
      // the selection text colour.
      re->SetSelStart(0);
      re->SetSelLength(65535);
      re->SelAttributes()->SetColor(SelectionTextColor());
    }
  }
  // Twips are 1440 per inch, so pixels become twips through the device's pixels per inch; at 96
  // dpi, 10 pixels give 150 twips. The offset is kept in 96-dpi pixels and scaled, so an offset of
  // 2 is 3 pixels at 144 dpi.
  const int resX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), resY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  const int offX = FXYOffset.X * resX / 96, offY = FXYOffset.Y * resY / 96;
  auto twips = [](int Pixels, int Res) { return static_cast<LONG>(std::lround(Pixels * 1440.0 / Res)); };
  FORMATRANGE fr;
  fr.hdc = dc;
  fr.hdcTarget = dc;
  fr.rc.Left = twips(R.Left + offX, resX);
  fr.rc.Top = twips(R.Top + offY, resY);
  fr.rc.Right = fr.rc.Left + twips(R.Width() - 2 * offX, resX);
  fr.rc.Bottom = fr.rc.Top + twips(R.Height() - 2 * offY, resY);
  fr.rcPage = fr.rc;
  fr.chrg.cpMin = 0;
  // A cpMax of -1 formats up to the end of the text.
  fr.chrg.cpMax = -1;
  // A wParam of 1 renders into the rectangle rather than only measuring.
  re->Perform(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
  // A call with wParam and lParam both zero frees the formatting information the control cached
  // for the previous call.
  re->Perform(EM_FORMATRANGE, 0, 0);
}
