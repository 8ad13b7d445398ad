#pragma once
// The drop-downs' test host lives in the test support (testing/DropDownHost.h), where the grid
// drop-down's tests reach it too; this name stays for the tests that include it.

#include "testing/DropDownHost.h"
