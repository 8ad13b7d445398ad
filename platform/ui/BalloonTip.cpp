/*
 * Shows a hint window drawn as a rounded box with a stem at its top, with an optional icon and
 * bold title above word-wrapped text. A TToolWatch filters the tool control's widget: on a mouse
 * move it asks OnNeedTip and, when told to, calls Popup at the global cursor position. Popup
 * starts the show timer, or calls ShowNow at once for a zero delay; ShowNow sizes and places the
 * window through TipSize and Place, shows it and starts the hide timer. Hide stops both timers.
 * TipSize and Paint use the same margin, stem, icon and title spacing, so the measured size fits
 * what is drawn.
 */
#include "platform/ui/BalloonTip.h"

#include <QMouseEvent>

#include <algorithm>

#include "platform/ui/Controls_p.h"

#include "platform/ui/MeasureCanvas.h"
#include "platform/ui/Timers.h"
#include "platform/win/Gdi.h"

namespace {
constexpr int Margin = 8;      // inside the box
constexpr int StemHeight = 12;  // the stem below the box's top edge
constexpr int IconSize = 16;
}  // namespace

TBalloonTip::TBalloonTip(TComponent* AOwner)
    : THintWindow(AOwner), FShowTimer(std::make_unique<TTimer>(nullptr)), FHideTimer(std::make_unique<TTimer>(nullptr)) {
  FShowTimer->SetEnabled(false);
  FHideTimer->SetEnabled(false);
  FShowTimer->OnTimer = [this](TObject*) {
    // The show timer is one-shot, so it is disabled before showing.
    FShowTimer->SetEnabled(false);
    ShowNow();
  };
  FHideTimer->OnTimer = [this](TObject*) { Hide(); };
}

// Watches the tool control's widget for the balloon.
class TBalloonTip::TToolWatch : public QObject {
public:
  // The widget may be null, and then no filter is installed; QPointer becomes null if the widget
  // is destroyed first, so the destructor does not touch a dead widget.
  TToolWatch(TBalloonTip* Tip, TWinControl* Control) : FTip(Tip), FControl(Control), FWidget(TControlHost::Widget(Control)) {
    if (FWidget) FWidget->installEventFilter(this);
  }
  ~TToolWatch() override {
    if (FWidget) FWidget->removeEventFilter(this);
  }
  TWinControl* Control() const { return FControl; }

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: {
        const QPoint q = static_cast<QMouseEvent*>(e)->position().toPoint();
        const TPoint p(q.x(), q.y());
        // Once a tip has been asked for, moves inside FArea neither hide it nor ask again.
        // PtInRect excludes the right and bottom edges, so with the 1x1 area at (10,10), a move to
        // (11,10) asks again.
        if (FAsked && PtInRect(&FArea, p)) break;
        FTip->Hide();
        FAsked = true;
        FArea = TRect(p.X, p.Y, p.X + 1, p.Y + 1);
        bool show = false;
        // The handler gets the local point and FArea, which starts as the pixel under the cursor;
        // with no handler, show stays false.
        GuardedCall([&] { show = FTip->OnNeedTip && FTip->OnNeedTip(p, FArea); });
        if (show) {
          const QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
          FTip->Popup(TPoint(g.x(), g.y()));
        }
        break;
      }
      case QEvent::Leave: case QEvent::MouseButtonPress: case QEvent::KeyPress: case QEvent::Wheel:
      case QEvent::Hide:
        // These events end the current ask, so the next mouse move asks again.
        FAsked = false;
        FTip->Hide();
        break;
      default:
        break;
    }
    // Returning false lets the widget still handle every event.
    return false;
  }

private:
  TBalloonTip* FTip;
  TWinControl* FControl;
  QPointer<QWidget> FWidget;
  bool FAsked = false;
  TRect FArea;
};

TBalloonTip::~TBalloonTip() = default;

void TBalloonTip::SetTool(TWinControl* Control) {
  // The old watch is destroyed first, which removes its filter.
  FToolWatch.reset();
  Hide();
  if (Control != nullptr) FToolWatch = std::make_unique<TToolWatch>(this, Control);
}

TWinControl* TBalloonTip::Tool() const { return FToolWatch ? FToolWatch->Control() : nullptr; }

void TBalloonTip::SetTitle(const String& Value) {
  FTitle = Value;
  Invalidate();
}
void TBalloonTip::SetTipText(const String& Value) {
  FText = Value;
  Invalidate();
}
void TBalloonTip::SetTipIcon(TBalloonTipIcon Value) {
  FIcon = Value;
  Invalidate();
}
void TBalloonTip::SetTipTextColor(TColor Value) {
  FTextColor = Value;
  Invalidate();
}
void TBalloonTip::SetTipBkColor(TColor Value) {
  FBkColor = Value;
  Invalidate();
}
// The width is kept at least 1.
void TBalloonTip::SetMaxTipWidth(int Value) { FMaxTipWidth = std::max(1, Value); }

TRect TBalloonTip::TextRect(int Width) {
  TMeasureCanvas measure(Canvas());
  TCanvas* c = measure.Canvas();
  c->Font()->Assign(Font());
  c->Font()->SetStyle(TFontStyles());
  RECT r = Rect(0, 0, Width, 0);
  // DT_CALCRECT only measures: for a fixed width, the rectangle's height grows with the wrapped
  // lines.
  DrawText(c->Handle(), FText.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  return r;
}

TSize TBalloonTip::TipSize() {
  TMeasureCanvas measure(Canvas());
  TCanvas* c = measure.Canvas();
  int width = FMaxTipWidth, titleH = 0, titleW = 0;
  // The title row exists when there is a title or an icon.
  if (!FTitle.empty() || FIcon != btiNone) {
    c->Font()->Assign(Font());
    c->Font()->SetStyle(TFontStyles{fsBold});
    TSize t = c->TextExtent(FTitle);
    // The icon adds its size plus a 6-pixel gap, and the row is capped at the maximum width.
    titleW = std::min(width, t.cx + (FIcon != btiNone ? IconSize + 6 : 0));
    // This height, including the 4-pixel gap, matches the y advance in Paint.
    titleH = std::max(t.cy, FIcon != btiNone ? IconSize : 0) + 4;
  }
  TRect tr = TextRect(width);
  // Example: a 100-pixel title and 150-pixel text give 150 + 16 = 166 wide; a 20-pixel title row
  // and 30 pixels of text give 20 + 30 + 16 + 12 = 78 high.
  int w = std::max(titleW, static_cast<int>(tr.Width())) + 2 * Margin;
  int h = titleH + tr.Height() + 2 * Margin + StemHeight;
  return TSize{w, h};
}

void TBalloonTip::Place() {
  TSize s = TipSize();
  // The stem's tip sits at the spot; the box hangs below it, its left edge 16 pixels left.
  SetBounds(FSpot.X - 16, FSpot.Y, s.cx, s.cy);
}

void TBalloonTip::Popup(TPoint Spot) {
  FSpot = Spot;
  FHideTimer->SetEnabled(false);
  // A negative delay means 500 ms; zero shows at once.
  int delay = FInitialDelay < 0 ? 500 : FInitialDelay;
  if (delay == 0) {
    ShowNow();
    return;
  }
  FShowTimer->SetInterval(delay);
  FShowTimer->SetEnabled(true);
}

void TBalloonTip::ShowNow() {
  Place();
  SetVisible(true);
  Invalidate();
  // A negative delay means 5000 ms; zero keeps the tip until Hide is called.
  int hide = FAutoHideDelay < 0 ? 5000 : FAutoHideDelay;
  if (hide > 0) {
    FHideTimer->SetInterval(hide);
    FHideTimer->SetEnabled(true);
  }
}

void TBalloonTip::Hide() {
  FShowTimer->SetEnabled(false);
  FHideTimer->SetEnabled(false);
  SetVisible(false);
}

void TBalloonTip::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  // The border is removed because Paint draws its own outline.
  Params.Style &= ~WS_BORDER;
}

void TBalloonTip::Paint() {
  TCanvas* c = Canvas();
  TRect cr = ClientRect();
  // clNone selects the system info colors.
  TColor bk = FBkColor == clNone ? clInfoBk : FBkColor;
  TColor fg = FTextColor == clNone ? clInfoText : FTextColor;
  // Box and stem.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(bk);
  c->Pen()->SetColor(fg);
  // The box starts StemHeight below the top, leaving that band for the stem.
  c->RoundRect(cr.Left, cr.Top + StemHeight, cr.Right, cr.Bottom, 10, 10);
  // The stem spans x 16 to 32, and its tip at (16, 0) lands on the spot, since Place moves the
  // window 16 pixels left.
  c->Polygon({TPoint(16, 0), TPoint(16, StemHeight + 1), TPoint(32, StemHeight + 1)});
  c->Pen()->SetColor(bk);
  // Painting over the box's top edge between the stem's sides joins the stem and the box into one
  // outline.
  c->MoveTo(17, StemHeight);
  c->LineTo(31, StemHeight);
  int y = cr.Top + StemHeight + Margin, x = cr.Left + Margin;
  c->Brush()->SetStyle(bsClear);
  if (!FTitle.empty() || FIcon != btiNone) {
    int tx = x;
    if (FIcon != btiNone) {
      // Both tables are indexed by the FIcon value.
      static const TColor colors[] = {clNone, TColor(0xC07020), TColor(0x00B0F0), TColor(0x2020D0)};
      static const char16_t* marks[] = {u"", u"i", u"!", u"x"};
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(colors[FIcon]);
      c->Pen()->SetColor(colors[FIcon]);
      c->Ellipse(x, y, x + IconSize, y + IconSize);
      c->Font()->Assign(Font());
      c->Font()->SetStyle(TFontStyles{fsBold});
      c->Font()->SetColor(clWhite);
      c->Brush()->SetStyle(bsClear);
      TSize m = c->TextExtent(marks[FIcon]);
      // The mark is centered in the icon circle.
      c->TextOut(x + (IconSize - m.cx) / 2, y + (IconSize - m.cy) / 2, marks[FIcon]);
      tx += IconSize + 6;
    }
    c->Font()->Assign(Font());
    c->Font()->SetStyle(TFontStyles{fsBold});
    c->Font()->SetColor(fg);
    TSize t = c->TextExtent(FTitle);
    c->TextOut(tx, y, FTitle);
    y += std::max(t.cy, FIcon != btiNone ? IconSize : 0) + 4;
  }
  c->Font()->Assign(Font());
  c->Font()->SetColor(fg);
  // The body text fills the space below the title, inside the margins.
  RECT r = Rect(x, y, cr.Right - Margin, cr.Bottom - Margin);
  DrawText(c->Handle(), FText.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
}
