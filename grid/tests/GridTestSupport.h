#pragma once
// Fixtures of the string grid's tests: a grid shown on a form, and objects that tell when
// they are freed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

// A grid of 500 x 300 on a shown form of 600 x 400; the form owns the grid.
struct TGridForm {
  TForm form{nullptr};
  DEreDuzeroVaro* grid = new DEreDuzeroVaro(&form);
  TGridForm() {
    form.SetBounds(50, 50, 600, 400);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 500, 300);
    form.Show();
    ProcessPendingEvents();
  }
};

// A derived grid that shows "kamo" for cells holding "shown": what it shows is not what it
// stores, though no display hook is assigned.
class TShowingGrid : public DEreDuzeroVaro {
public:
  using DEreDuzeroVaro::DEreDuzeroVaro;

protected:
  void GetDisplText(int ACol, int ARow, String& Value) override {
    DEreDuzeroVaro::GetDisplText(ACol, ARow, Value);
    if (Value == u"shown") Value = u"kamo";
  }
};

// Makes a grid of Cols x Rows without fixed rows or columns, so that the save range and the
// selection cover every cell.
inline void PlainGrid(DEreDuzeroVaro* Grid, int Cols, int Rows) {
  Grid->SetFixedRows(0);
  Grid->SetFixedCols(0);
  Grid->SetColCount(Cols);
  Grid->SetRowCount(Rows);
}

// Filters the grid by one condition on column Col: the rows whose text there matches stay.
inline void FilterColumn(DEreDuzeroVaro* Grid, int Col, const String& Condition) {
  TFilterData* f = Grid->Filter()->Add();
  f->SetColumn(Col);
  f->SetCondition(Condition);
  Grid->SetFilterActive(true);
}

// Channels 1 to 10 in column 1 (rows 1 to 10 under one fixed row) with a check box each in
// column 2, unchecked in rows 3, 6 and 9; filtered to rows 2, 6 and 10, whose boxes are
// checked, unchecked and checked, shown as display rows 1 to 3.
inline void FilteredBoxes(DEreDuzeroVaro* Grid) {
  Grid->SetColCount(3);
  Grid->SetRowCount(11);
  for (int r = 1; r <= 10; ++r) {
    Grid->SetCells(1, r, IntToStr(r));
    Grid->AddCheckBox(2, r, r % 3 != 0, false);
  }
  FilterColumn(Grid, 1, u"2|6|10");
}

// An object of class Base that sets *Freed when it goes.
template <class Base>
struct TFreeWatch : Base {
  bool* Freed;
  explicit TFreeWatch(bool* F) : Freed(F) {}
  ~TFreeWatch() override { *Freed = true; }
};

// Every shown cell's area holds it and every other cell inside it, and a write through any cell lands inside that cell's own
// area and nowhere else.
inline void ExpectAreasHold(DEreDuzeroVaro& g, const std::string& What) {
  const int cols = g.AllColCount(), rows = g.RowCount();
  auto raw = [&] {
    std::vector<String> t;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) t.push_back(g.GridCells(c, r));
    return t;
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const TRect a = g.FullCell(c, r);
      ASSERT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Left <= c && c <= a.Right && a.Top <= r && r <= a.Bottom &&
                  a.Right < cols && a.Bottom < rows)
          << What << ": cell " << c << "," << r << " lies outside its area";
      for (int y = a.Top; y <= a.Bottom; ++y)
        for (int x = a.Left; x <= a.Right; ++x) {
          const TRect b = g.FullCell(x, y);
          ASSERT_TRUE(b.Left == a.Left && b.Top == a.Top && b.Right == a.Right && b.Bottom == a.Bottom)
              << What << ": cell " << x << "," << y << " lies in the area of " << c << "," << r << " but not in it";
        }
      const std::vector<String> before = raw();
      g.SetCells(c, r, u"written");
      const std::vector<String> after = raw();
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
          const size_t i = static_cast<size_t>(y * cols + x);
          if (before[i] != after[i]) {
            EXPECT_TRUE(x >= a.Left && x <= a.Right && y >= a.Top && y <= a.Bottom)
                << What << ": a write to " << c << "," << r << " changed " << x << "," << y;
            g.SetGridCells(x, y, before[i]);
          }
        }
    }
}
