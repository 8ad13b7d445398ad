#pragma once
struct THelper {
  int HelperUnsaidCol(int BCol) const;
  // A comment above is not a reason on the line.
  void HelperUnsaidAbove(int ARow);
  // The row: an int, as the reader hands it over.
  void HelperReasonAbove(int ARow);
  std::function<void(int ACol)> HelperEvent;
  std::vector<int> RowsOfHelper(const std::unordered_set<int>& Cols);
  // Rows: ints, as the cell store's lists keep them.
  void HelperRowsReasonAbove(const std::vector<int>& Rows);
  void TakesACallback(const std::function<void(int ACol)>& Visit);
};
