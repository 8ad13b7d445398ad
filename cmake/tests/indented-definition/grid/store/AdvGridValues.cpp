// Three members defined here: Stored is declared in this area's fragment, Misplaced and
// Listed nowhere here, and their definitions are indented. The qualified calls are no
// definitions.
#include "grid/AdvGrid.h"

void DEreDuzeroVaro::Stored() {
  DEreDuzeroVaro::Declared();
}

  void DEreDuzeroVaro::Misplaced(int X) {
    if (X > 0) DEreDuzeroVaro::Declared();
    return DEreDuzeroVaro::Other(X) > 0 && DEreDuzeroVaro::Unlisted();
  }

  std::vector<int>& DEreDuzeroVaro::Listed() {
    static std::vector<int> L;
    return L;
  }
