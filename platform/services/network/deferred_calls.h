// The deferred-call service. Whoever completes a client's token runs the calls next, so that the work that
// the client's notification queued does not wait for the client's next call.
#pragma once

#include "uefi/types.h"

namespace services {

EFI_STATUS InstallDeferredCalls();
void RemoveDeferredCalls();

// The calls may do anything, even destroy the child that called this.
void RunDeferredCalls();

}  // namespace services
