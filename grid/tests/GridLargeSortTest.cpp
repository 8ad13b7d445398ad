// Header-click sorts of grids large enough for the sort's bulk paths (the buckets of few
// distinct numbers, the next columns read in the same walk, the radix passes from 65,536 rows),
// every cell compared with the sequence model's comparison: the shown data rows stand in the
// order of one stable sort by the clicked column and every column to its right, each
// compared as the header sort's automatic format compares it; hidden rows stay where they are.
// The sequence test's grids hold a handful of rows and never reach these paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/tests/GridSequenceModel.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

namespace large_sort_test {

using Rows = std::vector<std::vector<String>>;

// The kinds of text a column may hold, chosen so that the automatic comparison orders each column
// consistently (a column holds numbers only or words only; an empty cell only among words):
// few integers, decimals that tie as numbers ("2.5", "2.50", "-0", "0"), many integers, few
// words (case variants, words longer than 12 units sharing their first 12, units past
// Latin-1, a surrogate pair).
enum TKind { kFewIntegers, kDecimals, kManyIntegers, kWords, kKinds };

struct TColumnPlan {
  TKind Kind;
  std::vector<String> Pool;  // the texts the column draws from (many integers: the range, once)
};

// Narrow: values close together (the next column's keys spanning little, as the bulk paths
// for few keys look for).
TColumnPlan PlanColumn(std::mt19937& R, int RowCount, TKind Kind, bool Narrow) {
  TColumnPlan p{Kind, {}};
  switch (p.Kind) {
    case kFewIntegers: {
      const int distinct[] = {2, 3, 10, 300, 1400};
      const int k = distinct[R() % (Narrow ? 3 : 5)], base = static_cast<int>(R() % 2000) - 1000;
      for (int i = 0; i < k; ++i) p.Pool.push_back(IntToStr(base + (Narrow ? i : static_cast<int>(R() % (3 * k)))));
      break;
    }
    case kDecimals:
      p.Pool = Narrow ? std::vector<String>{u"0.5", u"0.50", u"-0", u"0", u"1", u"1.25", u"2", u"1.5"}
                      : std::vector<String>{u"2.5", u"2.50", u"-0", u"0", u"0.10", u"0.1", u"-1.25", u"7", u"1e2", u"100", u"3.125"};
      p.Pool.resize(2 + R() % (p.Pool.size() - 1));
      break;
    case kManyIntegers:
      p.Pool.push_back(IntToStr(RowCount * static_cast<int>(1 + R() % 4)));  // the range
      break;
    case kWords:
      p.Pool = {u"kamo", u"Kamo", u"ri", u"", u"kamorikamorika", u"kamorikamorikb", u"kamorikamori", u"éte", u"中文",
                u"zu", u"a\U0001F600b"};
      p.Pool.resize(2 + R() % (p.Pool.size() - 1));
      break;
    case kKinds:
      break;
  }
  return p;
}

String Draw(std::mt19937& R, const TColumnPlan& P) {
  if (P.Kind == kManyIntegers) return IntToStr(static_cast<int>(R() % static_cast<uint32_t>(StrToInt(P.Pool[0]))) - 5);
  return P.Pool[R() % P.Pool.size()];
}

// One stable sort of the shown rows' slots by column Col and every column to its right, in
// the direction given; hidden rows keep their slots.
void SortModel(Rows& Cells, const std::vector<bool>& Hidden, int Col, bool Ascending) {
  std::vector<int> slots;
  for (int r = 1; r < static_cast<int>(Cells.size()); ++r)
    if (!Hidden[static_cast<size_t>(r)]) slots.push_back(r);
  std::vector<int> order = slots;
  const int dir = Ascending ? 1 : -1;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto& x = Cells[static_cast<size_t>(a)];
    const auto& y = Cells[static_cast<size_t>(b)];
    for (size_t c = static_cast<size_t>(Col); c < x.size(); ++c)
      if (const int r = sequence::CompareTexts(x[c], y[c]); r != 0) return r * dir < 0;
    return false;
  });
  Rows sorted;
  for (int r : order) sorted.push_back(Cells[static_cast<size_t>(r)]);
  for (size_t i = 0; i < slots.size(); ++i) Cells[static_cast<size_t>(slots[i])] = std::move(sorted[i]);
}

// Every shown cell against the model's shown rows, in display order; the first difference, or
// empty.
std::string Compare(DEreDuzeroVaro& G, const Rows& Cells, const std::vector<bool>& Hidden, const std::string& What) {
  const int shown = static_cast<int>(std::count(Hidden.begin(), Hidden.end(), false));
  if (G.RowCount() != shown) return What + ": " + std::to_string(G.RowCount()) + " rows shown, the model " + std::to_string(shown);
  int d = 0;
  for (size_t r = 0; r < Cells.size(); ++r) {
    if (Hidden[r]) continue;
    for (size_t c = 0; c < Cells[r].size(); ++c)
      if (G.Cells(static_cast<int>(c), d) != Cells[r][c]) {
        std::string grid, model;  // the whole row, both ways
        for (size_t k = 0; k < Cells[r].size(); ++k) {
          grid += " [" + StringToUTF8(G.Cells(static_cast<int>(k), d)) + "]";
          model += " [" + StringToUTF8(Cells[r][k]) + "]";
        }
        return What + ": display row " + std::to_string(d) + " differs in column " + std::to_string(c) + ": the grid" +
               grid + ", the model" + model;
      }
    ++d;
  }
  return {};
}

// The seeds that run in every test run (among them grids that take the few-keys buckets with
// and without the third column read in the first walk, and, 22, one whose words order a few
// scattered rows); GRID_LARGE_SORT_SEEDS="first count" runs those instead.
std::vector<uint32_t> Seeds() {
  std::vector<uint32_t> seeds = {1, 5, 9, 11, 20, 22, 24};
  if (const char* s = std::getenv("GRID_LARGE_SORT_SEEDS"); s != nullptr) {
    uint32_t first = 1, count = 6;
    std::istringstream(s) >> first >> count;
    seeds.clear();
    for (uint32_t k = first; k < first + count; ++k) seeds.push_back(k);
  }
  return seeds;
}

// A seed makes a grid (4,100 to 70,000 data rows under a header row; column 0 a row number,
// left of every sort column; three to six columns of the kinds above), hides some rows by
// hand and some as a filter level, then clicks three headers: a column, the same again
// (descending), another. After each click every shown cell is compared with the model; at
// the end the hidden rows are shown again and every cell compared. The first difference from
// the model, or empty.
std::string RunSeed(TForm& Form, uint32_t Seed) {
  std::mt19937 R(Seed);
  const int sizes[] = {4100, 6000, 20000, 20000, 70000};
  const int n = sizes[R() % (Seed % 4 == 0 ? 5 : 4)], cols = 4 + static_cast<int>(R() % 4);
  const std::string grid = std::to_string(n) + " rows, " + std::to_string(cols) + " columns: ";
  std::vector<TColumnPlan> plans;
  // Half the grids lay out the columns the bulk paths look for: few integers, then numbers
  // tying many rows again, then words; the rest at random. The grids of seeds 6 mod 8 take
  // that layout with numbers spread over 64 times the rows after the few integers, so that
  // only a few rows, scattered over the grid, are left for the words to order.
  const bool fewLeftTied = Seed % 8 == 6;
  const bool chain = R() % 2 == 0 || fewLeftTied;
  for (int c = 0; c < cols; ++c) {
    TKind kind = static_cast<TKind>(R() % kKinds);
    if (chain && c == 1) kind = kFewIntegers;
    if (chain && c == 2) kind = R() % 2 == 0 ? kDecimals : kFewIntegers;
    if (chain && c == 3) kind = kWords;
    plans.push_back(PlanColumn(R, n, kind, chain && (c == 1 || c == 2)));
  }
  if (fewLeftTied) plans[2] = {kManyIntegers, {IntToStr(64 * n)}};
  Rows cells(static_cast<size_t>(n + 1));
  for (int c = 0; c < cols; ++c) cells[0].push_back(u"H" + IntToStr(c));
  for (int r = 1; r <= n; ++r) {
    cells[static_cast<size_t>(r)].push_back(IntToStr(r));
    for (int c = 1; c < cols; ++c) cells[static_cast<size_t>(r)].push_back(Draw(R, plans[static_cast<size_t>(c)]));
  }
  const auto g = std::make_unique<DEreDuzeroVaro>(&Form);
  g->SetParent(&Form);
  g->SetBounds(0, 0, 700, 460);
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  g->SortSettings()->SetShow(true);
  // Half the grids name each column's format, as an application that knows its columns
  // does (the bulk paths for numbers take only columns named numeric); for the texts drawn
  // here a named format orders as the automatic one.
  if (R() % 2 == 0)
    g->OnGetFormat = [&plans](TObject*, int ACol, TSortStyle& S, String&, String&) {
      if (ACol > 0 && ACol < static_cast<int>(plans.size()))
        S = plans[static_cast<size_t>(ACol)].Kind == kWords ? ssAlphabetic : ssNumeric;
    };
  g->SetColCount(cols);
  g->SetRowCount(n + 1);
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c < cols; ++c) g->SetCells(c, r, cells[static_cast<size_t>(r)][static_cast<size_t>(c)]);
  ProcessPendingEvents();

  // Rows hidden by hand (real ranges), then a filter level of scattered shown rows.
  std::vector<bool> hidden(static_cast<size_t>(n + 1), false);
  const int handRanges = static_cast<int>(R() % 3), scattered = R() % 2 == 0 ? 0 : n / 5;
  for (int k = 0; k < handRanges; ++k) {
    const int from = 1 + static_cast<int>(R() % static_cast<uint32_t>(n - 50)), to = from + static_cast<int>(R() % 40);
    g->HideRows(from, to);
    for (int r = from; r <= to; ++r) hidden[static_cast<size_t>(r)] = true;
  }
  if (scattered > 0) {
    std::vector<int> display;  // display rows of shown data rows, ascending
    for (int r = 1, d = 1; r <= n; ++r)
      if (!hidden[static_cast<size_t>(r)]) {
        if (R() % 5 == 0) {
          display.push_back(d);
          hidden[static_cast<size_t>(r)] = true;
        }
        ++d;
      }
    TIntList list(0, 0);
    for (int d : display) list.Add(d);
    g->HideRowList(&list);
  }
  ProcessPendingEvents();
  if (std::string d = Compare(*g, cells, hidden, "after hiding"); !d.empty()) return grid + d;

  // Three header clicks: a column, the same one (descending), another.
  const int first = chain && R() % 2 == 0 ? 1 : 1 + static_cast<int>(R() % static_cast<uint32_t>(cols - 1));
  // Another column than the first (a third click on the sorted column does not sort it anew).
  const int other = 1 + (first - 1 + 1 + static_cast<int>(R() % static_cast<uint32_t>(cols - 2))) % (cols - 1);
  const std::pair<int, bool> clicks[] = {{first, true}, {first, false}, {other, true}};
  for (auto [col, ascending] : clicks) {
    g->ScrollInView(col, 0);
    ProcessPendingEvents();
    const TRect cell = g->CellRect(col, 0);
    SimulateClick(g.get(), (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    ProcessPendingEvents();
    SortModel(cells, hidden, col, ascending);
    const std::string what = "column " + std::to_string(col) + (ascending ? " ascending" : " descending") +
                             " (kind " + std::to_string(plans[static_cast<size_t>(col)].Kind) + ")";
    if (std::string d = Compare(*g, cells, hidden, what); !d.empty()) return grid + d;
  }
  g->UnHideRowsAll();
  ProcessPendingEvents();
  if (std::string d = Compare(*g, cells, std::vector<bool>(static_cast<size_t>(n + 1), false), "every row shown"); !d.empty())
    return grid + d;
  return {};
}

TEST(GridLargeSort, HeaderSortsOfLargeGridsOrderEveryRowAsTheModelDoes) {
  TForm form(nullptr);
  form.SetBounds(40, 40, 760, 560);
  form.Show();
  for (uint32_t seed : Seeds()) {
    EXPECT_EQ(RunSeed(form, seed), "") << "seed " << seed;
  }
}

}  // namespace large_sort_test
