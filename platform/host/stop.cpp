/*
 * Throws a Stop whose message ends with the call stack.
 */
#include "host/stop.h"

#include "host/core/call_stack.h"

namespace host {

void ReportMisuse(const std::string& What) { throw Stop(StopReason::Misuse, What + CurrentCallStack()); }

}  // namespace host
