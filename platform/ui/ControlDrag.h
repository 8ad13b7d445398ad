#pragma once
// Dragging one control onto another inside the program. A control joins by deriving from
// TControlDrag beside its control class and handing its messages to DragWndProc first.
//
// A drag follows the mouse wherever it goes: the control under it that has joined is asked
// through OnDragOver whether it takes the source, and the cursor shows the source's
// DragCursor while it does, crNoDrop otherwise. Releasing the left button over a control that
// takes it drops the source there (OnDragDrop); Escape cancels. The source hears OnEndDrag in
// every case, with the target, or null when nothing took the drop. One drag runs at a time.

#include <functional>

#include "platform/ui/Controls.h"

// dmAutomatic: a left press on the control starts dragging it; dmManual: only BeginDrag does.
enum TDragMode : uint8_t { dmManual, dmAutomatic };
// Only dkDrag drags: docking is not built, so a dkDock control starts no drag.
enum TDragKind : uint8_t { dkDrag, dkDock };
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// X and Y are the target's client coordinates; Accept comes in true.
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
// Target is null when the drag was cancelled or ended where nothing took it; X and Y are then
// the screen point where it ended, else the target's client coordinates.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

class TControlDrag {
public:
  TControlDrag(const TControlDrag&) = delete;
  TControlDrag& operator=(const TControlDrag&) = delete;

  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }

  // Starts dragging the control: at once when Immediate, else once the mouse has moved
  // Threshold pixels (-1: 5) from where it is now. Nothing happens while a drag runs.
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends this control's drag: dropped where the mouse is when Drop, else cancelled.
  void EndDrag(bool Drop);
  bool Dragging() const;

  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

protected:
  explicit TControlDrag(TControl* Self) : FSelf(Self) {}
  // A drag from or over the control ends without it.
  virtual ~TControlDrag();
  // Called first from the control's WndProc; true when the message was taken for a drag
  // (the left press of a dmAutomatic control), which the control then does not handle.
  bool DragWndProc(TMessage& Message);
  // Accept starts true; without OnDragOver the control takes nothing.
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int X, int Y);
  virtual void DoEndDrag(TObject* Target, int X, int Y);

private:
  friend class TDragSession;
  TControl* FSelf;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
  TDragMode FDragMode = dmManual;
};
