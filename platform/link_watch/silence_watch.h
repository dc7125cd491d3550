// Restarts a simple network interface that has stopped hearing: one that heard frames, and then goes on
// sending for longer than any peer takes to answer with nothing coming back. A device that ran out of
// receive buffers and waits for a notice that never comes is such a one, and only a restart brings it back.
#pragma once

#include "uefi/simple_network.h"

namespace link_watch {

// Replaces some of the device's routines with ones that watch it. One device is watched at a time: watching
// another forgets the first.
void WatchForSilence(EFI_SIMPLE_NETWORK_PROTOCOL& Device);

}  // namespace link_watch
