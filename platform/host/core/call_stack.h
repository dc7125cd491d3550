// Call stacks for reports, each frame on a new line. Without AddressSanitizer they are empty.
#pragma once

#include <string>

namespace host {

std::string CurrentCallStack();
// Where a block of the process's heap was allocated.
std::string AllocationCallStack(const void* Block);

}  // namespace host
