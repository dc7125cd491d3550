// The failures of tests so far, in whichever test is running or outside of any, for code that runs a test's
// body where GoogleTest does not see it end (a copy of the process, say).
#pragma once

#include <cstddef>

std::size_t TestFailuresSoFar();
