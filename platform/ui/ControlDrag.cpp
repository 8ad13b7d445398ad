#include "platform/ui/ControlDrag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>
#include <memory>

#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"

namespace {

constexpr int DefaultDragThreshold = 5;

// The control a drag at a screen point is over: the windowed control there, or its graphic
// child under the point; disabled ones take nothing.
TControl* ControlAtScreen(const TPoint& At) {
  HWND wnd = WindowFromPoint(At);
  TWinControl* win = nullptr;
  for (; wnd != nullptr && win == nullptr; wnd = GetParent(wnd)) win = TControlHost::ControlOf(wnd);
  if (win == nullptr) return nullptr;
  TControl* c = win->ControlAtPos(win->ScreenToClient(At));
  if (c == nullptr) c = win;
  return c->Enabled() ? c : nullptr;
}

}  // namespace

// The running drag: it follows the mouse and Escape through an application-wide filter, so
// no control sees the mouse until it ends, as if the drag held the capture.
class TDragSession : public QObject {
public:
  TDragSession(TControlDrag* Source, int Threshold) : FSource(Source), FThreshold(Threshold) {
    POINT p{};
    GetCursorPos(&p);
    FStart = p;
    FAt = FStart;
    FSavedCursor = Screen->Cursor();
    qApp->installEventFilter(this);
  }
  ~TDragSession() override { qApp->removeEventFilter(this); }

  TControlDrag* Source() const { return FSource; }
  // An immediate drag: under way from where the mouse is.
  void Begin() {
    FStarted = true;
    Move(FStart);
  }

  // The target goes away: the drag goes on over nothing.
  void Forget(TControlDrag* Target) {
    if (Target != FTarget) return;
    FTarget = nullptr;
    FAccepted = false;
    ShowCursor();
  }

  void Move(const TPoint& At) {
    if (!FStarted) {
      if (std::abs(At.X - FStart.X) < FThreshold && std::abs(At.Y - FStart.Y) < FThreshold) return;
      FStarted = true;
    }
    FAt = At;
    TControl* over = ControlAtScreen(At);
    TControlDrag* target = over != nullptr ? dynamic_cast<TControlDrag*>(over) : nullptr;
    // A handler may end the drag; nothing more is asked then.
    if (target != FTarget) {
      if (FTarget != nullptr) Ask(FTarget, dsDragLeave);
      if (!Running()) return;
      FTarget = target;
      FAccepted = FTarget != nullptr && Ask(FTarget, dsDragEnter);
    } else if (FTarget != nullptr) {
      FAccepted = Ask(FTarget, dsDragMove);
    }
    if (Running()) ShowCursor();
  }

  // Ends the drag (the session is gone when this returns): the target that took the source
  // gets it when Drop, the source hears the end.
  static void Finish(bool Drop);
  // Ends the drag without telling anyone (its source goes away).
  static void Abandon() { Take(); }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // Each event once, at its window, before any widget sees it.
    if (!Watched->isWindowType()) return false;
    switch (Event->type()) {
      case QEvent::MouseMove: {
        const QPoint g = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        Move(TPoint(g.x(), g.y()));
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(Event);
        if (e->button() == Qt::LeftButton) {
          const QPoint g = e->globalPosition().toPoint();
          if (TPoint(g.x(), g.y()) != FAt) Move(TPoint(g.x(), g.y()));
          if (Running()) Finish(true);
        }
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() != Qt::Key_Escape) return false;
        Finish(false);
        return true;
      default:
        return false;
    }
  }

private:
  // False once a handler has ended the drag.
  bool Running() const;
  // The running session, no longer running: the cursor is back, the filter off, and the
  // session is freed once the event it may be filtering is through.
  static TDragSession* Take();

  bool Ask(TControlDrag* Target, TDragState State) {
    const TPoint p = Target->FSelf->ScreenToClient(FAt);
    bool accept = true;
    Target->DragOver(FSource->FSelf, p.X, p.Y, State, accept);
    return accept;
  }

  void ShowCursor() { Screen->SetCursor(FAccepted ? FSource->DragCursor() : crNoDrop); }

  TControlDrag* FSource;
  int FThreshold;
  TPoint FStart, FAt;
  bool FStarted = false;
  TControlDrag* FTarget = nullptr;
  bool FAccepted = false;
  TCursor FSavedCursor = crDefault;
};

namespace {
std::unique_ptr<TDragSession> gDrag;
}

bool TDragSession::Running() const { return gDrag.get() == this; }

TDragSession* TDragSession::Take() {
  TDragSession* s = gDrag.release();
  if (s == nullptr) return nullptr;
  qApp->removeEventFilter(s);
  s->deleteLater();
  Screen->SetCursor(s->FSavedCursor);
  return s;
}

void TDragSession::Finish(bool Drop) {
  // The session leaves first, so that the events may start the next drag.
  TDragSession* s = Take();
  if (s == nullptr) return;
  TControlDrag* target = s->FStarted && s->FAccepted ? s->FTarget : nullptr;
  if (s->FStarted && s->FTarget != nullptr) s->Ask(s->FTarget, dsDragLeave);
  TControlDrag* source = s->FSource;
  if (Drop && target != nullptr) {
    const TPoint p = target->FSelf->ScreenToClient(s->FAt);
    target->DragDrop(source->FSelf, p.X, p.Y);
  }
  TPoint end = s->FAt;
  if (!Drop) target = nullptr;
  if (target != nullptr) end = target->FSelf->ScreenToClient(end);
  source->DoEndDrag(target != nullptr ? target->FSelf : nullptr, end.X, end.Y);
}

// ---------------------------------------------------------------------------
// The control's side

TControlDrag::~TControlDrag() {
  if (!gDrag) return;
  if (gDrag->Source() == this) TDragSession::Abandon();
  else gDrag->Forget(this);
}

void TControlDrag::BeginDrag(bool Immediate, int Threshold) {
  if (gDrag || FDragKind != dkDrag) return;
  gDrag = std::make_unique<TDragSession>(this, Threshold < 0 ? DefaultDragThreshold : Threshold);
  if (Immediate) gDrag->Begin();
}

void TControlDrag::EndDrag(bool Drop) {
  if (Dragging()) TDragSession::Finish(Drop);
}

bool TControlDrag::Dragging() const { return gDrag && gDrag->Source() == this; }

bool TControlDrag::DragWndProc(TMessage& Message) {
  if ((Message.Msg != WM_LBUTTONDOWN && Message.Msg != WM_LBUTTONDBLCLK) || FDragMode != dmAutomatic ||
      FDragKind != dkDrag)
    return false;
  BeginDrag(true);
  return true;
}

void TControlDrag::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = static_cast<bool>(OnDragOver);
  if (Accept) OnDragOver(FSelf, Source, X, Y, State, Accept);
}

void TControlDrag::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(FSelf, Source, X, Y);
}

void TControlDrag::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(FSelf, Target, X, Y);
}
