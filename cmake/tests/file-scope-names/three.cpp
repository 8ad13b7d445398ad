// A separate source: it keeps Kept (which one.cpp has too) and lists Stale, which no other has;
// its using-directive stays in it.
namespace kept_apart {}
using namespace kept_apart;
namespace {
int Kept = 1;
int Stale = 2;
int kLimit = 3;
}  // namespace
