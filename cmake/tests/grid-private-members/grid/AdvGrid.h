#pragma once
// The checker's fixture: what counts as a private member of the grid's class and what does not.

class DEreDuzeroVaro : public TBaseGrid {
public:
  void PublicFace();
  int FPublicData = 0;

protected:
  virtual void Hook();

private:
  // A comment saying public: is no label, nor is "private:" in a string below.
  struct TNested {
    void NotCounted();
    int NotCountedEither = 0;
  };
  using TAlias = int;
  friend class TFriend;
  class THelper;
  enum TKind : int { kOne, kTwo };
  int Counted(int A) { return A + 1; }
  int FOne = 0, FTwo = 1;
  std::map<int, std::vector<int>> FThree;
  const char* FText = "private: no label; nor a member";
  DEREDUZEROVARO_FIELDS(X)
#include "grid/store/AdvGridStore.inc"
};
