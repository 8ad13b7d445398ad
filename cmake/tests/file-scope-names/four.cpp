// Another target's source: its names meet nothing of lib's.
namespace {
int Twice(int X) { return X + X; }
}  // namespace
static int Kept = 0;
