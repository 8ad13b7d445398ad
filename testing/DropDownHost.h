#pragma once
// A shown borderless form holding a drop-down of type T at (100, 100), 160 x 24, and an edit
// that can take the focus away from it; for the drop-downs' tests. TTableDropDownHost adds what
// the tests of the table drop-downs (multi-column and grid) do alike: headed columns, items
// filled from rows of texts, keys and typing delivered and the events processed.

#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "testing/TestSupport.h"

template <typename T>
struct TDropDownHost {
  TForm form{nullptr};
  TEdit* other;
  T* dd;
  TDropDownHost() {
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 400, 300);
    other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(10, 10, 60, 24);
    other->SetTabStop(true);
    dd = new T(&form);
    dd->SetParent(&form);
    dd->SetBounds(100, 100, 160, 24);
    dd->SetTabStop(true);
  }
  void Show() {
    form.Show();
    ProcessPendingEvents();
  }
  // A key that closes the pop-up (pressed in From) is released where the keyboard then is: the edit.
  void ClosingKey(TWinControl* From, Word K, TShiftState Shift = {}) {
    SimulateKeyDown(From, K, Shift);
    SimulateKeyUp(dd, K, Shift);
    ProcessPendingEvents();
  }
};

template <typename T>
struct TTableDropDownHost : TDropDownHost<T> {
  using Rows = std::vector<std::vector<String>>;
  // Columns headed "Col 0", "Col 1", ... and one item a row.
  TTableDropDownHost(const Rows& Items, int Columns) {
    for (int c = 0; c < Columns; ++c) this->dd->Columns()->Add()->SetHeader(u"Col " + IntToStr(c));
    Fill(Items);
  }
  void Fill(const Rows& Items) {
    this->dd->BeginUpdate();
    this->dd->Items()->Clear();
    for (const auto& r : Items) {
      auto* it = this->dd->Items()->Add();
      for (const String& s : r) it->Text()->Add(s);
    }
    this->dd->EndUpdate();
  }
  void Key(TWinControl* Target, Word K, TShiftState Shift = {}) {
    SimulateKeyStroke(Target, K, Shift);
    ProcessPendingEvents();
  }
  void Type(TWinControl* Target, const String& Text) {
    for (Char c : Text) {
      SimulateChar(Target, c);
      ProcessPendingEvents();
    }
  }
};
