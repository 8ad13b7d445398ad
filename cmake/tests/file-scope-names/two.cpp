// Writes again what one.cpp has, indented and spread over lines; the rest is its own.
#include "one.h"

namespace own_inner {}
namespace outer {
// A using-directive inside a namespace of the source's own reaches no other source, and the
// names declared in it meet none of another source's file scope (one.cpp's Alone and kLimit).
using namespace own_inner;
namespace {
int Alone(int X) { return X; }
}  // namespace
constexpr int kLimit = 1;
}  // namespace outer

namespace {
struct TShared : TOne {};
  template <class T>
  bool IsDigit(T c) {
    return c >= '0' && c <= '9';
  }
  auto kBrace = [] { return '{'; };
}  // namespace

static int
Twice(double X) {
  return static_cast<int>(2 * X);
}

const int kOther = 5;
const char* Pointer2 = "not constant";
TEST(Suite, Pointer) {}
int TOne::Alone() { return 0; }
