// The few routines that are bound to the processor. base/aarch64/ holds their real bodies; in the host
// build the host platform supplies them, which is how its devices see register accesses.
#pragma once

#include "uefi/types.h"

#pragma GCC visibility push(default)
extern "C" {

// One access of Width bytes (1, 2, 4 or 8), with no barrier.
UINT64 ProcessorReadRegister(UINTN Address, UINTN Width);
void ProcessorWriteRegister(UINTN Address, UINTN Width, UINT64 Value);

// Gives control to a debugger, if there is one, and returns.
void TriggerBreakpoint();

// Stops here until a debugger ends the loop.
void SpinForever();

// The ARM generic timer: its frequency in hertz, and its count.
UINT64 ProcessorTimerFrequency();
UINT64 ProcessorTimerCount();
}
#pragma GCC visibility pop
