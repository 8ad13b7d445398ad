#pragma once
struct THelper {
  int HelperUnsaidCol(int BCol) const;
  // A comment above is not a reason on the line.
  void HelperUnsaidAbove(int ARow);
};
