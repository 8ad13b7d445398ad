// A source compiled on its own for another reason (SKIP_UNITY_BUILD_INCLUSION): its
// using-directive stays in it.
namespace six_own {}
using namespace six_own;
