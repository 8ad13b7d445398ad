// Another target's source: its names meet nothing of lib's; the one source of its target, it
// shares its using-directive with every source of its units.
namespace only_here {}
using namespace only_here;
namespace {
int Twice(int X) { return X + X; }
}  // namespace
static int Kept = 0;
