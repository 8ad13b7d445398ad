/*
 * Starts and stops the grid module and registers its classes by name. InitGridModule moves a
 * one-way state from not started to started, clears FocusFrameGrid and installs a window-procedure
 * hook on the calling thread that keeps the focus frame in place. It then registers each class of
 * GridModuleClasses through RegistrarOf, and after that the clipboard format and the two window
 * messages. FinalizeGridModule acts only after a start and removes the hook. The state never goes
 * back, so neither function acts twice and the module cannot be started again.
 */
#include "grid/AdvGridModule.h"

#include <functional>

#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridDropList.h"
#include "grid/edit/AdvGridEditing.h"
#include "grid/edit/AdvGridEditors.h"
#include "grid/find/AdvGridFooterPanel.h"
#include "grid/find/AdvGridSearchPanel.h"
#include "grid/store/AdvGridRichLink_p.h"
#include "grid/paint/ArrowWindow.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/Hooks.h"
#include "platform/win/WinUser.h"

uint16_t GridCellsFormat = 0;
uint16_t GridEditDoneMsg = 0;
uint16_t DTPShiftFocusMsg = 0;
String HintFontName;

// The order here is the registration order; a failing entry stops every entry after it from being
// registered.
const char16_t* const GridModuleClasses[28] = {
    u"DEreDuzeroVaro",          u"TDropList",          u"TArrowWindow",
    u"TGridCombo",              u"TGridSpin",          u"TGridTransEdit",
    u"TGridTransCombo",         u"TGridCheckBox",      u"TGridEditBtn",
    u"TGridDateTimePicker",     u"TGridUnitEditBtn",   u"TGridTrackbarDropDown",
    u"TGridMemoDropDown",       u"TGridCalculatorDropDown", u"TGridTimepickerDropDown",
    u"TGridDetailPickerDropDown", u"TGridGridDropDown", u"TGridColorDropDown",
    u"TGridImageDropDown",      u"TGridButton",        u"TGridDatePicker",
    u"THeaderDragButton",       u"TControlEdit",       u"TControlCombo",
    u"TScrollBar",              u"TAdvRichEdit",       u"TFooterPanel",
    u"TSearchPanel"};

namespace {

// Only ever moves forward: NotStarted to Started in InitGridModule, Started to Finalized in
// FinalizeGridModule.
enum class TModuleState { NotStarted, Started, Finalized };
TModuleState gState = TModuleState::NotStarted;
HHOOK gFocusFrameHook = nullptr;

// Sees every message of the GUI thread's windows: when any window moves or is sized, the
// focus frame of the grid that shows one goes around its cell again.
LRESULT FocusFrameHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // For a WH_CALLWNDPROC hook the LParam carries the CWPSTRUCT of the message about to reach a
  // window procedure.
  const auto* msg = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code == HC_ACTION && msg != nullptr && FocusFrameGrid != nullptr &&
      (msg->message == WM_WINDOWPOSCHANGING || msg->message == WM_WINDOWPOSCHANGED || msg->message == WM_MOVE ||
       msg->message == WM_SIZE))
    FocusFrameGrid->MoveFocusFrame();
  // Called whatever the message, so other hooks in the chain and the target window still see every
  // message.
  return CallNextHookEx(gFocusFrameHook, Code, WParam, LParam);
}

// The registration of each class of GridModuleClasses this build has; the others are empty.
using TRegistrar = std::function<void(const String& Name)>;
// Each of the 28 names in GridModuleClasses has a branch below (six spelled out, 22 through the
// macro), so the empty function is returned only for a name outside the list.
TRegistrar RegistrarOf(const String& Name) {
  if (Name == u"DEreDuzeroVaro") return [](const String& N) { RegisterClass<DEreDuzeroVaro>(N); };
  if (Name == u"TArrowWindow")
    return [](const String& N) {
      RegisterClass(N, typeid(TArrowWindow),
                    [](TComponent* AOwner) -> TComponent* { return new TArrowWindow(AOwner, arrDown); });
    };
  if (Name == u"TScrollBar") return [](const String& N) { RegisterClass<TScrollBar>(N); };
  if (Name == u"TAdvRichEdit") return [](const String& N) { RegisterAdvRichEditClass(N); };
  // A filter list lives on its grid: made by name, its owner must be one.
  if (Name == u"TDropList")
    return [](const String& N) {
      RegisterClass(N, typeid(TDropList), [](TComponent* AOwner) -> TComponent* {
        auto* grid = dynamic_cast<DEreDuzeroVaro*>(AOwner);
        // Thrown when the class is created by name with a non-grid owner, not during registration.
        if (grid == nullptr) throw EInvalidCast(u"Invalid class typecast");
        return new TDropList(grid);
      });
    };
  // The floating header of a column drag belongs to a grid; made by name it has none and
  // paints only its face.
  if (Name == u"THeaderDragButton")
    return [](const String& N) {
      RegisterClass(N, typeid(DEreDuzeroVaro::THeaderDragButton), [](TComponent* AOwner) -> TComponent* {
        return new DEreDuzeroVaro::THeaderDragButton(AOwner, nullptr);
      });
    };
// u## #T stringizes the type name and pastes the u prefix onto it, so GRID_MODULE_CLASS(TGridSpin)
// compares Name with u"TGridSpin".
#define GRID_MODULE_CLASS(T) \
  if (Name == u## #T) return [](const String& N) { RegisterClass<T>(N); };
  GRID_MODULE_CLASS(TGridCombo)
  GRID_MODULE_CLASS(TGridSpin)
  GRID_MODULE_CLASS(TGridCheckBox)
  GRID_MODULE_CLASS(TGridEditBtn)
  GRID_MODULE_CLASS(TGridDateTimePicker)
  GRID_MODULE_CLASS(TGridUnitEditBtn)
  GRID_MODULE_CLASS(TGridTrackbarDropDown)
  GRID_MODULE_CLASS(TGridMemoDropDown)
  GRID_MODULE_CLASS(TGridCalculatorDropDown)
  GRID_MODULE_CLASS(TGridTimepickerDropDown)
  GRID_MODULE_CLASS(TGridDetailPickerDropDown)
  GRID_MODULE_CLASS(TGridGridDropDown)
  GRID_MODULE_CLASS(TGridColorDropDown)
  GRID_MODULE_CLASS(TGridImageDropDown)
  GRID_MODULE_CLASS(TGridButton)
  GRID_MODULE_CLASS(TGridDatePicker)
  GRID_MODULE_CLASS(TControlEdit)
  GRID_MODULE_CLASS(TControlCombo)
  GRID_MODULE_CLASS(TGridTransEdit)
  GRID_MODULE_CLASS(TGridTransCombo)
  GRID_MODULE_CLASS(TFooterPanel)
  GRID_MODULE_CLASS(TSearchPanel)
#undef GRID_MODULE_CLASS
  return {};
}

}  // namespace

// Example: if the fifth registration throws, the loop ends with count 4 and the exception is
// swallowed; when nothing throws the count is 28.
int RegisterGridModuleClasses() {
  int count = 0;
  try {
    for (const char16_t* name : GridModuleClasses)
      if (TRegistrar reg = RegistrarOf(name)) {
        reg(name);
        ++count;
      }
  } catch (const Exception&) {
  }
  return count;
}

void InitGridModule() {
  if (gState != TModuleState::NotStarted) return;
  gState = TModuleState::Started;
  // Cleared before the hook goes in, so the hook never moves the frame of a grid left over from
  // earlier.
  FocusFrameGrid = nullptr;
  // The hook sees only windows of the thread that calls InitGridModule; windows of other threads
  // do not move the focus frame.
  if (gFocusFrameHook == nullptr)
    gFocusFrameHook = SetWindowsHookExW(WH_CALLWNDPROC, FocusFrameHookProc, nullptr, GetCurrentThreadId());
  RegisterGridModuleClasses();
  GridCellsFormat = static_cast<uint16_t>(RegisterClipboardFormat(u"DEreDuzeroVaro Cells"));
  // Called for their side effect: both ids are registered now, so code that reads GridEditDoneMsg
  // or DTPShiftFocusMsg directly finds them set.
  GridEditDoneMessage();
  GridDTPShiftFocusMessage();
}

unsigned GridEditDoneMessage() {
  // Zero means not registered yet; if registration fails it returns 0, so the next call tries
  // again. Registered message ids lie in 0xC000 to 0xFFFF, which fits the 16-bit field.
  if (GridEditDoneMsg == 0) GridEditDoneMsg = static_cast<uint16_t>(RegisterWindowMessage(u"GridEditDone"));
  return GridEditDoneMsg;
}

unsigned GridDTPShiftFocusMessage() {
  if (DTPShiftFocusMsg == 0) DTPShiftFocusMsg = static_cast<uint16_t>(RegisterWindowMessage(u"DTPShiftFocus"));
  return DTPShiftFocusMsg;
}

void FinalizeGridModule() {
  // A finalize before any start, or a second one, does nothing; the clipboard format and message
  // ids are left as they are.
  if (gState != TModuleState::Started) return;
  gState = TModuleState::Finalized;
  if (gFocusFrameHook != nullptr) UnhookWindowsHookEx(gFocusFrameHook);
  gFocusFrameHook = nullptr;
  HintFontName.clear();
}

bool GridModuleStarted() { return gState == TModuleState::Started; }

// False from start-up on as well when SetWindowsHookExW failed.
bool GridFocusFrameHookInstalled() { return gFocusFrameHook != nullptr; }
