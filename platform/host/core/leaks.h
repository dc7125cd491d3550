// Finds what was handed out and then lost.
#pragma once

#include <string>
#include <vector>

#include "host/core/core.h"

namespace host {

// Describes each pool block, page range, event, file and protocol that is still held although
// - the image that asked for it has been unloaded, or
// - nothing leads to it from the globals of a loaded image, a protocol or a configuration table.
// So a driver's or a service's own stores may grow freely. Only what is not older than Since counts.
std::vector<std::string> FindLeaks(const Core& Firmware, UINT64 Since);

}  // namespace host
