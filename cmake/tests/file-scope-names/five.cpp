// A using-directive at file scope: it reaches the sources after this one in their unit.
#include <string>

using namespace std;

string Five() { return "5"; }
