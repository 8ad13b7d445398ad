// Defines helpers that two.cpp writes again, and names that no other source has.
#include "one.h"

namespace {
struct TShared {
  int Value = 0;
};
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr char16_t kQuote = u'\'', kBrace = u'{';
const char* const kText = "a } b { \" c";
int Alone(int X) { return X + 1; }
int Kept = 0;
}  // namespace

static int Twice(int X) { return 2 * X; }
constexpr int kLimit = 10'000;
const int kCount = 3, kOther = 4;
const char* Pointer = "not constant";

// A member defined at file scope is no file-scope name.
int TOne::Count() const { return kCount + Twice(1) + Alone(kLimit); }
