// The cell check component's base: no flag set, every text kept, and a checker that overrides
// the operations reached through the base, as a grid calls it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/edit/asgcheck.h"
#include "platform/rtl/SysUtils.h"

namespace asgcheck_test {

// Upper-cases on correction, brackets on marking, and logs the range calls.
class TUpperChecker : public DEreDuzeroVaroCheck {
public:
  using DEreDuzeroVaroCheck::DEreDuzeroVaroCheck;
  // Each Correct call is logged with its column and row, and each start and stop call too, in call
  // order. MarkError is not logged, so the second test expects only three entries.
  std::vector<String> Log;
  // Only the ASCII letters a to z are shifted to upper case; digits and all other characters are
  // copied as they are, so "ab1" becomes "AB1".
  String Correct(int ACol, int ARow, const String& s) override {
    Log.push_back(u"correct " + IntToStr(ACol) + u"," + IntToStr(ARow));
    String r = s;
    for (Char& c : r)
      if (c >= u'a' && c <= u'z') c = Char(c - u'a' + u'A');
    return r;
  }
  // Wraps the text in square brackets whatever the cell, so "ab1" becomes "[ab1]".
  String MarkError(int, int, const String& s) override { return u"[" + s + u"]"; }
  void StartCheck() override { Log.push_back(u"start"); }
  void StopCheck() override { Log.push_back(u"stop"); }
};

// Every flag starts false and each setter is read back through its getter, all five checked in one
// expectation.
TEST(CellCheck, TheBaseSetsNoFlagAndKeepsEveryText) {
  DEreDuzeroVaroCheck check(nullptr);
  EXPECT_FALSE(check.GotoCell());
  EXPECT_FALSE(check.AutoCorrect());
  EXPECT_FALSE(check.AutoMarkError());
  EXPECT_FALSE(check.UseCorrect());
  EXPECT_FALSE(check.UseMarkError());
  check.SetGotoCell(true);
  check.SetAutoCorrect(true);
  check.SetAutoMarkError(true);
  check.SetUseCorrect(true);
  check.SetUseMarkError(true);
  EXPECT_TRUE(check.GotoCell() && check.AutoCorrect() && check.AutoMarkError() && check.UseCorrect() &&
              check.UseMarkError());
  // The base returns each text unchanged, including the empty one and non-ASCII text, even for a
  // negative column and a far-off row.
  for (const String& s : {String(), String(u"abc"), String(u"|\\0A"), String(u"ｶﾀｶﾅ 1,234.5")}) {
    EXPECT_EQ(check.Correct(1, 2, s), s);
    EXPECT_EQ(check.MarkError(-1, 100000, s), s);
  }
  // Start and stop are only called here, with no checker state set up beforehand.
  check.StartCheck();
  check.StopCheck();
}

TEST(CellCheck, ADerivedCheckerIsReachedThroughTheBaseAndFreedByItsOwner) {
  TComponent owner(nullptr);
  // The owner holds the checker and frees it, so the test never deletes it; ComponentCount of 1
  // shows it was registered.
  auto* checker = new TUpperChecker(&owner);
  DEreDuzeroVaroCheck* base = checker;
  base->StartCheck();
  EXPECT_EQ(base->Correct(3, 4, u"ab1"), u"AB1");
  EXPECT_EQ(base->MarkError(3, 4, u"ab1"), u"[ab1]");
  base->StopCheck();
  EXPECT_EQ(checker->Log, (std::vector<String>{u"start", u"correct 3,4", u"stop"}));
  // ClassName, called through the base on the derived object, is expected to give the base class's
  // name.
  EXPECT_EQ(base->ClassName(), u"DEreDuzeroVaroCheck");
  EXPECT_EQ(owner.ComponentCount(), 1);
}

}  // namespace asgcheck_test
