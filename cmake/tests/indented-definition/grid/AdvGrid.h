// A grid class of the smallest kind: what the layer check reads of it.
class DEreDuzeroVaro {
 public:
  void Declared();
  int Other(int Value);
#include "grid/store/AdvGridValues.inc"
};
