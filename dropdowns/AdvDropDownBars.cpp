// The drop-down window's header and footer bars, their buttons and the button list.

#include "dropdowns/AdvDropDownBars.h"
#include "dropdowns/AdvDropDown_p.h"

#include <algorithm>

#include "controls/HtmlText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/win/Gdi.h"

// ---------------------------------------------------------------------------
// TWindowDCCanvas

TWindowDCCanvas::TWindowDCCanvas(HWND Wnd) : FWnd(Wnd), FDC(GetDC(Wnd)) { SetHandle(FDC); }

// Detaches the canvas from the DC before handing the DC back with ReleaseDC, so the GetDC from the
// constructor and this release stay paired to the object's lifetime.
TWindowDCCanvas::~TWindowDCCanvas() {
  SetHandle(nullptr);
  ReleaseDC(FWnd, FDC);
}

// ---------------------------------------------------------------------------
// TDbgList

namespace {
// Shared by Items and SetItems and marked noreturn, so callers need no return after it; the
// message carries the bad index, e.g. Items(5) on a three-item list reports "(5)".
[[noreturn]] void ListIndexError(int Index) {
  throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}
}  // namespace

// Bounds-checked read: a negative index or one at or past Count raises EListError before FList is
// touched.
void* TDbgList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

void TDbgList::SetItems(int Index, void* Value) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FList[static_cast<size_t>(Index)] = Value;
}

// Clears first and then Adds each of ListA's items in order, so the result holds exactly ListA's
// items.
void TDbgList::AssignList(const TDbgList& ListA) {
  Clear();
  for (void* item : ListA.FList) Add(item);
}

// Checks only the upper bound, with its own message; a negative index passes here and is then
// rejected by Items with EListError. With Count 3, index 3 raises Exception and index -1 raises
// EListError.
void* TDbgList::GetItemsEx(int Index) const {
  if (Index >= Count()) throw Exception(u"Index out of bounds in list read access");
  return Items(Index);
}

// Same split as GetItemsEx: the upper bound raises Exception here, and a negative index is left to
// SetItems.
void TDbgList::SetItemsEx(int Index, void* Value) {
  if (Index >= Count()) throw Exception(u"Index out of bounds in list write access");
  SetItems(Index, Value);
}

// ---------------------------------------------------------------------------
// TAdvButton

TAdvButton::TAdvButton(TComponent* AOwner) : TCustomControl(AOwner) {
  // Default size before any content sizing; SizeToContent or the bar's description sizes replace
  // it.
  TCustomControl::SetBounds(0, 0, 23, 22);
  // Mouse capture lets MouseUp arrive even when the button is released outside, so MouseUp can
  // test Inside to decide whether the press counts.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
  SetParentFont(true);
  Font()->SetName(u"Tahoma");
  SetShowHint(false);
  // The mouse leaving is also seen by CM_MOUSELEAVE; the timer is a backstop for a leave the
  // window system does not report (a window opened over the button), so it need not be fast.
  FUnHotTimer = new TTimer(this);
  // Starts off; CMMouseEnter turns it on, and CMMouseLeave or a tick that finds the cursor outside
  // turns it off again.
  FUnHotTimer->SetEnabled(false);
  FUnHotTimer->SetInterval(15);
  FUnHotTimer->SetOnTimer([this](TObject* S) { UnHotTimerTick(S); });
}

TAdvButton::~TAdvButton() = default;

// FreeNotification makes Notification run when the list is destroyed; passing nullptr simply
// clears the images.
void TAdvButton::SetImages(TCustomImageList* List) {
  FImages = List;
  if (FImages != nullptr) FImages->FreeNotification(this);
  Invalidate();
}

void TAdvButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Drops the pointer when the image list goes away, so later sizing and painting do not use a
  // destroyed list.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// While loading, SetDown stores each requested value in FInitialDown; here that value is applied
// again if FDown ended up different.
void TAdvButton::Loaded() {
  TCustomControl::Loaded();
  if (FInitialDown != FDown) SetDown(FInitialDown);
}

void TAdvButton::SizeToContent() {
  if (FAppearance == nullptr) return;
  // A null window makes GetDC return the screen DC, which is enough for measuring text without a
  // handle of our own.
  TWindowDCCanvas c(nullptr);
  c.Font()->Assign(FAppearance->Font());
  TSize s = GetTextSize(&c, Caption());
  int w = s.cx, h = s.cy;
  if (FImages != nullptr && FImageIndex >= 0) {
    w = std::max(w, FImages->Width());
    h = std::max(h, FImages->Height());
  }
  // Takes the larger of text and image on each axis, then pads by 8 and 4. Text 40x13 with 16x16
  // images and an image index gives 48x20.
  SetBounds(Left(), Top(), w + 8, h + 4);
}

// Hit test in client coordinates, used by MouseMove and MouseUp while dragging.
bool TAdvButton::Inside(int X, int Y) const { return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight(); }

void TAdvButton::SetDown(bool Value) {
  // Still runs the rest of the method, so FDown changes now and Loaded only repeats the call if
  // the result differs.
  if (ComponentState().Contains(csLoading)) FInitialDown = Value;
  // An ungrouped push button cannot stay down; any request becomes false.
  if (FGroupIndex == 0 && FStyle == tasButton) Value = false;
  // Check buttons toggle freely: no group broadcast and no AllowAllUp rule.
  if (FStyle == tasCheck) {
    FDown = Value;
    FState = Value ? absDown : absUp;
    Invalidate();
    return;
  }
  // Nothing to do when unchanged; a down button whose group forbids all-up refuses to rise.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    if (FState == absUp) Invalidate();
    FState = absExclusive;
    // Going down tells the siblings, which release themselves in Dispatch.
    UpdateExclusive();
  } else {
    FState = absUp;
    Invalidate();
  }
}

void TAdvButton::UpdateExclusive() {
  // WParam carries the group index and LParam this button; ungrouped or parentless buttons have
  // nobody to tell.
  if (FGroupIndex == 0 || Parent() == nullptr) return;
  TMessage msg{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(msg);
}

void TAdvButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_BUTTONPRESSED) {
    // Another button of the group went down.
    auto* sender = reinterpret_cast<TAdvButton*>(Message.LParam);
    // Only other TAdvButtons of the same group react; the sender also receives its own broadcast
    // and ignores it.
    if (sender != this && static_cast<int>(Message.WParam) == FGroupIndex && dynamic_cast<TAdvButton*>(sender)) {
      // The release is done directly instead of through SetDown, so it sends no further broadcast.
      if (sender->FDown && FDown) {
        FDown = false;
        FState = absUp;
        Invalidate();
      }
      // Every sibling copies the sender's AllowAllUp, so the group shares the setting of the last
      // button pressed.
      FAllowAllUp = sender->FAllowAllUp;
    }
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TAdvButton::Click() {
  // 1-3. The modal result goes to the form; a footer button with a closing result closes the
  // drop-down, cancelling for Cancel, Abort, Ignore, No and No to all.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  const TModalResult r = FModalResult;
  const bool cancel = r == mrCancel || r == mrAbort || r == mrIgnore || r == mrNo || r == mrNoToAll;
  // Results outside these three ranges, such as mrNone, only set the form's modal result and leave
  // the drop-down open.
  const bool closes = (r >= mrOk && r <= mrAbort) || (r >= mrIgnore && r <= mrNo) || (r >= mrAll && r <= mrYesToAll);
  if (FAdvDropDown != nullptr && closes) FAdvDropDown->HideDropDown(cancel);
  // 4. A key-activated button fires no click event.
  if (!FInternalClick) TCustomControl::Click();
}

// ---- Mouse and keys

void TAdvButton::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  // At design time the hot state is not tracked.
  if (IsDesigning(this)) return;
  FMouseInControl = true;
  // A disabled button looks the same hot or not, so it is not repainted.
  if (Enabled()) Invalidate();
  FUnHotTimer->SetEnabled(true);
}

void TAdvButton::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  if (IsDesigning(this)) return;
  // The timer stops first so a pending tick cannot repeat the reset.
  FUnHotTimer->SetEnabled(false);
  FMouseInControl = false;
  FHot = false;
  if (Enabled()) Invalidate();
}

// Leaves everything alone while the cursor is still over a showing button; otherwise performs the
// same reset as CMMouseLeave.
void TAdvButton::UnHotTimerTick(TObject*) {
  POINT p{};
  GetCursorPos(&p);
  const TPoint c = ScreenToClient(p);
  if (ClientRect().Contains(c) && Showing()) return;
  FUnHotTimer->SetEnabled(false);
  FMouseInControl = false;
  FHot = false;
  if (Enabled()) Invalidate();
}

// Builds an enter or leave from the current cursor position and sends it synchronously through
// Perform; MouseMove and MouseUp use it when the window system's notice may be missing.
void TAdvButton::UpdateTracking() {
  if (!Enabled()) return;
  POINT p{};
  GetCursorPos(&p);
  const bool over = Showing() && ClientRect().Contains(ScreenToClient(p));
  Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TAdvButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (IsDesigning(this) || Button != mbLeft || !Enabled()) return;
  // DrawButton shows the pressed colours only while this flag and the hover flag are both set.
  FMouseDownInControl = true;
  // A down grouped button keeps its exclusive look when pressed; Repaint, not Invalidate, shows
  // the pressed look at once.
  if (!FDown || FStyle == tasCheck) {
    FState = absDown;
    Repaint();
  }
  FDragging = true;
}

void TAdvButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (IsDesigning(this)) return;
  // While dragging, the state follows the pointer: inside shows absDown (or stays exclusive when
  // already down), outside shows up; a down check button always shows absDown. It repaints only
  // when the state changes.
  if (FDragging) {
    TAdvButtonState s = FDown ? absExclusive : absUp;
    if (Inside(X, Y)) s = FDown ? absExclusive : absDown;
    if (FStyle == tasCheck && FDown) s = absDown;
    if (s != FState) {
      FState = s;
      Invalidate();
    }
  } else if (!FMouseInControl) {
    UpdateTracking();
  }
}

void TAdvButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (IsDesigning(this)) return;
  FMouseDownInControl = false;
  Invalidate();
  if (FDragging && Button == mbLeft) {
    FDragging = false;
    const bool inside = Inside(X, Y);
    // Ungrouped: hover flags clear and the state returns to up. A check button toggles through
    // SetDown, whose absDown is then set back to absUp because Paint derives the down look of a
    // check button from FDown.
    if (FGroupIndex == 0) {
      FState = absUp;
      FMouseInControl = false;
      FHot = false;
      if (FStyle == tasCheck) {
        SetDown(!FDown);
        FState = absUp;
      }
      if (inside) Invalidate();
    } else if (inside) {
      SetDown(!FDown);
      if (FDown) Invalidate();
    } else {
      if (FDown) FState = absExclusive;
      Invalidate();
    }
  }
  // Capture may have hidden an enter or leave, so the hover state is checked again.
  UpdateTracking();
}

void TAdvButton::WMKeyDown(TWMKey& Message) {
  const Word key = Message.CharCode();
  if ((key == VK_RETURN || key == VK_SPACE) && Enabled()) {
    if (!FDown || FStyle == tasCheck) {
      FState = absDown;
      Repaint();
    }
    // Click skips the base click, and with it OnClick, while this flag is set; the scope guard
    // clears it even if Click throws.
    FInternalClick = true;
    {
      TScopeGuard done([this] { FInternalClick = false; });
      Click();
    }
  }
  // The key always goes on to the base handler, whether or not it clicked.
  TCustomControl::WMKeyDown(Message);
}

void TAdvButton::CMDialogChar(TWMKey& Message) {
  const Char key = static_cast<Char>(Message.CharCode());
  // IsAccel matches the key against the caption's mnemonic; this path leaves FInternalClick false,
  // so OnClick fires.
  if (Enabled() && Showing() && key != 0 && IsAccel(key, Caption())) {
    Click();
    // A result of 1 marks the character as handled so it is not passed on.
    Message.SetResult(1);
    return;
  }
  TCustomControl::CMDialogChar(Message);
}

void TAdvButton::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

void TAdvButton::WMSetFocus(TWMSetFocus& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TAdvButton::WMKillFocus(TWMKillFocus& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

// The button paints all of itself, its parent's background first.
void TAdvButton::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.SetResult(1); }

// ---- Painting

void TAdvButton::PaintParentBackground() {
  TWinControl* parent = Parent();
  HDC dc = Canvas()->Handle();
  if (parent == nullptr || dc == nullptr) return;
  // SaveDC and RestoreDC undo the clip and origin change after the parent has painted.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, Width(), Height());
  POINT old{};
  // Shifting the origin by the button's position makes the parent paint its own coordinates: for a
  // button at (100,4) the parent's pixel (100,4) lands on the button's (0,0).
  OffsetWindowOrgEx(dc, Left(), Top(), &old);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, saved);
}

void TAdvButton::Paint() {
  // 1. The state follows enabled, down and the style.
  if (Enabled()) {
    // On re-enable the disabled state is left; only a down grouped button becomes exclusive,
    // everything else up.
    if (FState == absDisabled) FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
  } else {
    FState = absDisabled;
    // Disabling ends any drag in progress.
    FDragging = false;
  }
  if (FStyle == tasCheck && FDown) FState = absDown;
  // 2-3.
  PaintParentBackground();
  DrawButton(Canvas());
}

void TAdvButton::DrawButton(TCanvas* ACanvas) {
  // Colours come from the enabled, mouse, down and focus flags, first match winning; only the
  // disabled and normal cases use a two-colour gradient, the others paint one solid colour.
  if (FAppearance == nullptr || ACanvas == nullptr) return;
  const TAdvButtonAppearance* a = FAppearance;
  TColor from, to, border;
  if (!Enabled()) {
    from = a->ColorDisabled(), to = a->ColorDisabledTo(), border = a->BorderColorDisabled();
  } else if (FMouseDownInControl && FMouseInControl) {
    from = to = a->ColorDown(), border = a->BorderColorDown();
  } else if (FDown) {
    from = to = a->ColorChecked(), border = a->BorderColorChecked();
  } else if (FMouseInControl || Focused()) {
    from = to = a->ColorHot(), border = a->BorderColorHot();
  } else {
    from = a->Color(), to = a->ColorTo(), border = a->BorderColor();
  }
  DrawGradientRect(ACanvas, ClientRect(), from, to, border, 1, a->Gradient());
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->Font()->Assign(a->Font());
  DrawButtonContent(ACanvas, ClientRect(), Caption(), FImages, FImageIndex);
}

// ---------------------------------------------------------------------------
// The bars

TAdvDropDownBar::TAdvDropDownBar(TComponent* AOwner, std::unique_ptr<TBarAppearance> Appearance)
    : TCustomControl(AOwner), FBarAppearance(std::move(Appearance)) {
  // The bar owns its appearance; each change re-applies its visibility and height.
  FBarAppearance->OnChange = [this](TObject* S) { AppearanceChanged(S); };
}

TAdvDropDownBar::~TAdvDropDownBar() = default;

void TAdvDropDownBar::SetImages(TCustomImageList* v) {
  FImages = v;
  // Same free-notification pattern as the button, with Notification clearing the pointer.
  if (FImages != nullptr) FImages->FreeNotification(this);
}

void TAdvDropDownBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TAdvDropDownBar::SetAdvDropDown(TAdvCustomDropDown* DropDown) {
  FAdvDropDown = DropDown;
  // Detaching only drops the images; the buttons and appearance stay as they were.
  if (DropDown == nullptr) {
    SetImages(nullptr);
    return;
  }
  SetImages(DropDown->Images());
  AssignFromDropDown();
  // A re-attach also takes a changed height.
  AppearanceChanged(FBarAppearance.get());
  Invalidate();
}

void TAdvDropDownBar::InitButtons() {
  // Without a drop-down there are no descriptions to build from.
  if (FAdvDropDown != nullptr) CreateButtons();
}

void TAdvDropDownBar::AppearanceChanged(TObject*) {
  SetVisible(FBarAppearance->Visible());
  SetHeight(FBarAppearance->Height());
}

TRect TAdvDropDownBar::GetCaptionArea() const {
  // No buttons gives an empty marker rect; Paint only asks for it when buttons exist.
  if (FButtonList.Count() == 0) return TRect(-1, -1, -1, -1);
  TRect r = GetButtonArea();
  // Ends 2 pixels before the last button in the list. With right alignment that button is the
  // leftmost: area right 198 and widths 40 and 30 place them at 158 and 128, so the caption ends
  // at 126.
  r.Right = ButtonControl(FButtonList.Count() - 1)->Left() - 2;
  return r;
}

bool TAdvDropDownBar::DropDownHasBorder() const {
  // True when the drop-down draws its own border; PaintBorder then draws only the edge between the
  // bar and the list.
  return FAdvDropDown != nullptr && FAdvDropDown->DropDownBorderWidth() >= 1 &&
         FAdvDropDown->DropDownBorderColor() != clNone;
}

namespace {
// Posted to a bar to free the buttons its last rebuild retired.
constexpr UINT CM_FREERETIREDBUTTONS = WM_APP + 0x0B01;
}  // namespace

void TAdvDropDownBar::ClearButtons() {
  // Buttons are hidden and queued rather than freed here; deletion waits for the posted message,
  // after the current message handling has returned.
  for (int i = FButtonList.Count() - 1; i >= 0; --i) {
    TAdvButton* b = ButtonControl(i);
    b->SetVisible(false);
    FRetired.push_back(b);
  }
  FButtonList.Clear();
  // Without a window handle nothing is posted, and the queued buttons wait for a later
  // ClearButtons that can post.
  if (!FRetired.empty() && HandleAllocated()) PostMessage(Handle(), CM_FREERETIREDBUTTONS, 0, 0);
}

void TAdvDropDownBar::Dispatch(TMessage& Message) {
  if (Message.Msg != CM_FREERETIREDBUTTONS) {
    TCustomControl::Dispatch(Message);
    return;
  }
  std::vector<TAdvButton*> retired;
  // The queue is emptied before any delete, so buttons retired meanwhile wait for their own
  // message.
  retired.swap(FRetired);
  for (TAdvButton* b : retired) delete b;
}

void TAdvDropDownBar::CreateButtons() {
  TCollection* list = DescriptionList();
  if (FAdvDropDown == nullptr || list == nullptr) return;
  // 1-2.
  ClearButtons();
  // Read once; every button is capped to it after sizing.
  const int maxHeight = GetButtonAreaHeight();
  // 3. One button per description, in collection order.
  for (int i = 0; i < list->Count(); ++i) {
    auto* d = static_cast<THeaderButton*>(list->Items(i));
    auto* b = new TAdvButton(this);
    b->SetParent(this);
    b->SetAppearance(FAdvDropDown->ButtonAppearance());
    b->SetCaption(d->Caption());
    b->SetImages(FImages);
    b->SetImageIndex(d->ImageIndex());
    b->SetEnabled(d->Enabled());
    SetUpButton(b, d);
    b->SizeToContent();
    // A description's width or height overrides the measured size only when positive.
    if (d->Width() > 0) b->SetWidth(d->Width());
    if (d->Height() > 0) b->SetHeight(d->Height());
    if (b->Height() > maxHeight) b->SetHeight(maxHeight);
    // The tag is the description's index, which ButtonClick hands to the drop-down's event.
    b->SetTag(i);
    b->OnClick = [this](TObject* S) { ButtonClick(S); };
    FButtonList.Add(b);
  }
  // 4.
  ArrangeButtons();
}

void TAdvDropDownBar::ArrangeButtons() {
  const TRect a = GetButtonArea();
  // Right alignment walks leftwards from the right edge, so the first description ends up
  // rightmost; buttons sit edge to edge with no gap.
  int x = FBarAppearance->ButtonAlignment() == baRight ? a.Right : a.Left;
  for (int i = 0; i < FButtonList.Count(); ++i) {
    TAdvButton* b = ButtonControl(i);
    // Centres vertically but not above the area's top: a.Top 2, a.Bottom 19 and height 13 give
    // max(2, 3) = 3.
    const int top = std::max(a.Top, (a.Bottom - b->Height()) / 2);
    if (FBarAppearance->ButtonAlignment() == baRight) {
      x -= b->Width();
      b->SetBounds(x, top, b->Width(), b->Height());
    } else {
      b->SetBounds(x, top, b->Width(), b->Height());
      x += b->Width();
    }
  }
}

void TAdvDropDownBar::UpdateButtons() {
  // Refreshes the existing buttons without recreating them, pairing buttons and descriptions by
  // index; extra buttons only get appearance and images, and sizes are not recomputed, so a
  // changed count needs CreateButtons.
  TCollection* list = DescriptionList();
  for (int i = 0; i < FButtonList.Count(); ++i) {
    TAdvButton* b = ButtonControl(i);
    if (FAdvDropDown != nullptr) b->SetAppearance(FAdvDropDown->ButtonAppearance());
    b->SetImages(FImages);
    if (list != nullptr && i < list->Count()) {
      auto* d = static_cast<THeaderButton*>(list->Items(i));
      b->SetCaption(d->Caption());
      b->SetImageIndex(d->ImageIndex());
      b->SetEnabled(d->Enabled());
    }
  }
  ArrangeButtons();
}

void TAdvDropDownBar::WMSize(TWMSize& Message) {
  TCustomControl::WMSize(Message);
  // Right-aligned buttons depend on the width, so every resize lays them out again.
  ArrangeButtons();
}

void TAdvDropDownBar::Paint() {
  TCanvas* c = Canvas();
  const TRect R = ClientRect();
  // 1. The owner draws everything.
  if (OnDrawBackGround) {
    OnDrawBackGround(this, c, R);
    return;
  }
  const TBarAppearance* a = FBarAppearance.get();
  // 2. Background.
  if (a->ColorTo() != clNone) {
    DrawGradient(c, a->Color(), a->ColorTo(), 80, R, a->GradientDirection() == gdHorizontal);
  } else if (a->Color() != clNone) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(a->Color());
    c->FillRect(R);
  }
  const int bw = a->BorderWidth();
  // 3. Border and its light inner frame.
  if (a->BorderColor() != clNone && bw > 0) {
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(bw);
    c->Pen()->SetColor(a->BorderColor());
    PaintBorder(c, R, DropDownHasBorder());
  }
  // 4-5. Image.
  TRect T(R.Left + bw, R.Top + bw, R.Right - bw, R.Bottom - bw);
  if (a->ImageIndex() >= 0 && FImages != nullptr) {
    FImages->Draw(c, T.Left + 4, T.Top + (T.Height() - FImages->Height()) / 2, a->ImageIndex(), true);
    // The image takes 4 + width + 4 from the left: 16-pixel images leave the caption starting 24
    // pixels further right.
    T.Left += 4 + FImages->Width() + 4;
  }
  // 6-8. Caption.
  String caption = a->Caption();
  // The handler may replace the caption, including making it empty so nothing is drawn.
  if (OnGetText) OnGetText(this, caption);
  if (!caption.empty()) {
    // The caption stops short of the buttons.
    if (FButtonList.Count() > 0) T.Right = GetCaptionArea().Right;
    c->Font()->Assign(a->Font());
    c->Brush()->SetStyle(bsClear);
    THtmlDrawRequest html(caption, T);
    html.Images = FImages;
    html.HitX = html.HitY = 0;
    html.ThemeWindow = HandleAllocated() ? Handle() : nullptr;
    THtmlDrawResult drawn;
    // Measures first, centres vertically with the measured height, then draws: a 20-pixel area and
    // 14-pixel text move the top down by 3.
    html.MeasureOnly = true;
    DrawHtmlText(c, html, drawn);
    if (T.Height() > drawn.TextHeight) html.Rect.Top += (T.Height() - drawn.TextHeight) / 2;
    html.MeasureOnly = false;
    DrawHtmlText(c, html, drawn);
  }
  // 9. The footer's grip.
  PaintGrip(c, R);
}

namespace {
// The light frame inside the border: 20 % border colour, 80 % white.
void PaintHighlightFrame(TCanvas* c, const TBarAppearance* a, const TRect& r) {
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(BlendColor(a->BorderColor(), clWhite, 20));
  c->Rectangle(r);
}
}  // namespace

// ---- Header

TAdvHeader::TAdvHeader(TComponent* AOwner) : TAdvDropDownBar(AOwner, std::make_unique<THeaderAppearance>(AOwner)) {
  // Typed view of the appearance owned through FBarAppearance; it lives as long as the bar.
  FAppearance = static_cast<THeaderAppearance*>(FBarAppearance.get());
  FControlStyle = TControlStyle{csAcceptsControls, csClickEvents, csDoubleClicks};
  // The header's own button list is the drop-down's; its changes need nothing here.
  FAppearance->OnButtonsChanged = [](TObject*) {};
}

THeaderButtons* TAdvHeader::Buttons() const {
  // Null while detached.
  return FAdvDropDown != nullptr ? FAdvDropDown->DropDownHeader()->Buttons() : nullptr;
}

TRect TAdvHeader::GetButtonArea() const {
  const TRect r = ClientRect();
  // One pixel more is left at the bottom than in the footer's area.
  return TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 3);
}

void TAdvHeader::AssignFromDropDown() { FAppearance->Assign(FAdvDropDown->DropDownHeader()); }

void TAdvHeader::ArrangeButtons() {
  // With no buttons there is nothing to lay out.
  if (FButtonList.Count() == 0) return;
  TAdvDropDownBar::ArrangeButtons();
}

void TAdvHeader::ButtonClick(TObject* Sender) {
  auto* b = dynamic_cast<TAdvButton*>(Sender);
  if (b == nullptr || FAdvDropDown == nullptr || !FAdvDropDown->OnDropDownHeaderButtonClick) return;
  // The tag gives the button's index in the header's button collection.
  FAdvDropDown->OnDropDownHeaderButtonClick(FAdvDropDown, static_cast<int>(b->Tag()));
}

void TAdvHeader::PaintBorder(TCanvas* c, const TRect& R, bool OwnBorder) {
  // The bottom edge, between header and list, is always drawn; the other three sides only when the
  // drop-down has no border of its own.
  Line(c, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
  if (!OwnBorder) {
    Line(c, R.Left, R.Bottom - 1, R.Left, R.Top);
    Line(c, R.Left, R.Top, R.Right, R.Top);
    Line(c, R.Right, R.Top, R.Right, R.Bottom - 1);
  }
  // The highlight frame stops above the bottom border line.
  PaintHighlightFrame(c, FAppearance, TRect(R.Left, R.Top, R.Right, R.Bottom - FAppearance->BorderWidth()));
}

// ---- Footer

TAdvFooter::TAdvFooter(TComponent* AOwner) : TAdvDropDownBar(AOwner, std::make_unique<TFooterAppearance>(AOwner)) {
  FAppearance = static_cast<TFooterAppearance*>(FBarAppearance.get());
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
}

TFooterButtons* TAdvFooter::Buttons() const {
  return FAdvDropDown != nullptr ? FAdvDropDown->DropDownFooter()->Buttons() : nullptr;
}

bool TAdvFooter::SizeGripVisible() const {
  // Shown only when the appearance asks for it and the drop-down is sizeable.
  return FAppearance->SizeGrip() && FAdvDropDown != nullptr && FAdvDropDown->DropDownSizeable();
}

TRect TAdvFooter::GetButtonArea() const {
  const TRect r = ClientRect();
  // 14 pixels on the right are kept free for the grip.
  return TRect(r.Left + 2, r.Top + 2, r.Right - (SizeGripVisible() ? 14 : 2), r.Bottom - 2);
}

void TAdvFooter::AssignFromDropDown() { FAppearance->Assign(FAdvDropDown->DropDownFooter()); }

void TAdvFooter::SetUpButton(TAdvButton* Button, THeaderButton* Description) {
  // Footer buttons know the drop-down and their modal result, so their Click can close it.
  Button->SetAdvDropDown(FAdvDropDown);
  if (auto* d = dynamic_cast<TFooterButton*>(Description)) Button->SetModalResult(d->ModalResult());
}

void TAdvFooter::ButtonClick(TObject* Sender) {
  auto* b = dynamic_cast<TAdvButton*>(Sender);
  if (b == nullptr || FAdvDropDown == nullptr || !FAdvDropDown->OnDropDownFooterButtonClick) return;
  FAdvDropDown->OnDropDownFooterButtonClick(FAdvDropDown, static_cast<int>(b->Tag()));
}

void TAdvFooter::PaintBorder(TCanvas* c, const TRect& R, bool OwnBorder) {
  Line(c, R.Left, R.Top, R.Right, R.Top);
  if (!OwnBorder) {
    Line(c, R.Left, R.Top, R.Left, R.Bottom);
    Line(c, R.Left, R.Bottom, R.Right, R.Bottom);
    Line(c, R.Right, R.Bottom, R.Right, R.Top);
  }
  PaintHighlightFrame(c, FAppearance, TRect(R.Left, R.Top + FAppearance->BorderWidth(), R.Right, R.Bottom));
}

void TAdvFooter::PaintGrip(TCanvas* c, const TRect& R) {
  if (!SizeGripVisible()) return;
  const int bw = FAppearance->BorderWidth();
  // A 15-pixel-wide strip ending one pixel inside the right border.
  DrawSizeGrip(c, TRect(R.Right - bw - 16, 1, R.Right - bw - 1, R.Bottom), FAppearance->BorderColor());
}

// The bottom-right 11 columns and 14 rows: with Width 200, X 189 to 199 counts.
bool TAdvFooter::InGrip(int X, int Y) const { return X > Width() - 12 && Y > Height() - 15; }

void TAdvFooter::RestoreCursor() {
  // Restores only while the sizing cursor is still set, so a cursor set elsewhere is not
  // overwritten.
  if (Screen != nullptr && Screen->Cursor() == crSizeNWSE) Screen->SetCursor(FOldCursor);
}

void TAdvFooter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAdvDropDownBar::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !SizeGripVisible() || Parent() == nullptr || !InGrip(X, Y)) return;
  // The window system (or the form, where it cannot) sizes the window from its corner.
  ReleaseCapture();
  const TPoint p = ClientToScreen(TPoint(X, Y));
  // Non-client mouse messages carry screen coordinates, hence the ClientToScreen.
  SendMessage(Parent()->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(WORD(p.X), WORD(p.Y)));
}

void TAdvFooter::MouseMove(TShiftState Shift, int X, int Y) {
  TAdvDropDownBar::MouseMove(Shift, X, Y);
  if (Screen == nullptr || !SizeGripVisible()) return;
  if (InGrip(X, Y)) Screen->SetCursor(crSizeNWSE);
  else RestoreCursor();
}

void TAdvFooter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAdvDropDownBar::MouseUp(Button, Shift, X, Y);
  RestoreCursor();
}

void TAdvFooter::CMMouseEnter(TMessage& Message) {
  TAdvDropDownBar::CMMouseEnter(Message);
  // Remembers the cursor to restore, unless it already is the sizing cursor.
  if (Screen != nullptr && Screen->Cursor() != crSizeNWSE) FOldCursor = Screen->Cursor();
}

void TAdvFooter::CMMouseLeave(TMessage& Message) {
  TAdvDropDownBar::CMMouseLeave(Message);
  RestoreCursor();
}

// ---------------------------------------------------------------------------

void DrawSizeGrip(TCanvas* ACanvas, const TRect& G, TColor BorderColor) {
  // Offsets of six 2x2 dots forming a triangle in the bottom-right corner.
  static const TPoint kDots[6] = {{0, 0}, {4, 0}, {8, 0}, {8, -4}, {8, -8}, {4, -4}};
  auto pass = [ACanvas](TColor Color, int X, int Y) {
    ACanvas->Pen()->SetWidth(1);
    ACanvas->Pen()->SetColor(Color);
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(Color);
    for (const TPoint& d : kDots) ACanvas->Rectangle(X + d.X, Y + d.Y - 2, X + d.X + 2, Y + d.Y);
  };
  // A white pass one pixel right and down of the border-coloured pass gives each dot a light edge.
  pass(BlendColor(clWhite, clWhite, 50), G.Left + 5, G.Bottom - 2);
  pass(BlendColor(BorderColor, clWhite, 100), G.Left + 4, G.Bottom - 3);
}

void UpdateDropDownBars(TDropDownForm* Form) {
  // Nothing is done for a missing form or a form without a drop-down.
  TAdvCustomDropDown* dd = Form != nullptr ? Form->AdvDropDown() : nullptr;
  if (dd == nullptr) return;
  // Each bar: attached and rebuilt when it exists, else made once its appearance is visible.
  auto bar = [Form, dd](TCustomControl*& Field, TBarAppearance* Appearance, bool Header) {
    auto* b = dynamic_cast<TAdvDropDownBar*>(Field);
    if (b == nullptr && Appearance->Visible()) {
      // New bars are owned by and parented to the form, docked to its top or bottom.
      b = Header ? static_cast<TAdvDropDownBar*>(new TAdvHeader(Form)) : new TAdvFooter(Form);
      b->SetParent(Form);
      b->SetHeight(Appearance->Height());
      b->SetAlign(Header ? alTop : alBottom);
      // The form's field is written through the reference, so later calls reuse this bar.
      Field = b;
    }
    if (b == nullptr) return;
    b->SetAdvDropDown(dd);
    b->InitButtons();
    b->SetVisible(Appearance->Visible());
    // The drop-down's handlers are copied on every call, so a later update picks up changed
    // handlers.
    b->OnDrawBackGround = Header ? dd->OnDrawHeader : dd->OnDrawFooter;
    b->OnGetText = Header ? dd->OnGetHeaderText : dd->OnGetFooterText;
  };
  bar(Form->FHeader, dd->DropDownHeader(), true);
  bar(Form->FFooter, dd->DropDownFooter(), false);
}
