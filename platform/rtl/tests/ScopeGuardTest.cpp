#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/rtl/ScopeGuard.h"

namespace {

int gDepth = 0;

// Reads the variable inside the scope and leaves by the way the case asks for.
int Enter(int Depth, bool Throw) {
  TValueScope depth(gDepth, Depth);
  if (Throw) throw std::runtime_error("left by an exception");
  return gDepth;
}

}  // namespace

TEST(ValueScope, RestoresTheOldValueOnReturnAndOnException) {
  gDepth = 1;
  EXPECT_EQ(Enter(5, false), 5);
  EXPECT_EQ(gDepth, 1);
  EXPECT_THROW(Enter(7, true), std::runtime_error);
  EXPECT_EQ(gDepth, 1);
}

TEST(ValueScope, NestedScopesUnwindInTurn) {
  bool flag = false;
  {
    TValueScope outer(flag, true);
    {
      TValueScope inner(flag, false);
      EXPECT_FALSE(flag);
    }
    EXPECT_TRUE(flag);  // the inner scope puts back the outer one's value, not the first
  }
  EXPECT_FALSE(flag);
}

TEST(ValueScope, KeepOnlyRestoresChangesMadeInTheScope) {
  std::string text = "kept";
  {
    TValueScope keep(text);
    EXPECT_EQ(text, "kept");
    text = "changed";
  }
  EXPECT_EQ(text, "kept");
}

TEST(ValueScope, TakesItsTypeFromTheVariable) {
  int calls = 0;
  std::function<void()> event = [&] { ++calls; };
  {
    TValueScope quiet(event, nullptr);
    EXPECT_FALSE(event);
  }
  ASSERT_TRUE(event);
  event();
  EXPECT_EQ(calls, 1);
}
