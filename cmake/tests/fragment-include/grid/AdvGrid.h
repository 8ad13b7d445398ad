// A grid class of the smallest kind, whose area fragment includes a header of a layer above.
class DEreDuzeroVaro {
 public:
#include "grid/store/AdvGridValues.inc"
};
