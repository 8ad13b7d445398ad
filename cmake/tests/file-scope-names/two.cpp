// Writes again what one.cpp has, indented and spread over lines; the rest is its own.
#include "one.h"

namespace own_inner {}
namespace outer {
// A using-directive inside a namespace of the source's own reaches no other source.
using namespace own_inner;
namespace {
  template <class T>
  bool IsDigit(T c) {
    return c >= '0' && c <= '9';
  }
  auto kBrace = [] { return '{'; };
}  // namespace
}  // namespace outer

namespace {
struct TShared : TOne {};
}  // namespace

static int
Twice(double X) {
  return static_cast<int>(2 * X);
}

const int kOther = 5;
const char* Pointer2 = "not constant";
TEST(Suite, Pointer) {}
int TOne::Alone() { return 0; }
