// Ctrl-C, which asks the running command to stop, and Ctrl-S, which holds its output.
#pragma once

#include "uefi/console.h"

namespace shell {

// On a console that cannot watch for keys, each says so and succeeds.
EFI_STATUS RegisterCtrlCMonitor();
EFI_STATUS RegisterCtrlSMonitor();

EFI_STATUS UnregisterKeyMonitors();

// After Ctrl-S, waits for another key and consumes it.
void WaitWhileOutputIsHalted();

}  // namespace shell
