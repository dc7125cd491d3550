// The few routines that are bound to the processor. base/aarch64/ holds their real bodies; in the host
// build the host platform supplies them, which is how its devices see register accesses.
#pragma once

#include "uefi/types.h"

#pragma GCC visibility push(default)
extern "C" {

// One access of Width bytes (1, 2, 4 or 8), with no barrier.
UINT64 ProcessorReadRegister(UINTN Address, UINTN Width);
void ProcessorWriteRegister(UINTN Address, UINTN Width, UINT64 Value);

// Copies bytes from or to memory that a command names by its address. Where nothing answers at such an
// address, a board takes a data abort; the host stops the machine in the same way.
void ProcessorReadMemory(UINTN Address, void* Into, UINTN Size);
void ProcessorWriteMemory(UINTN Address, const void* From, UINTN Size);

// Gives control to a debugger, if there is one, and returns.
void TriggerBreakpoint();

// Stops here until a debugger ends the loop.
void SpinForever();

// The ARM generic timer: its frequency in hertz, and its count.
UINT64 ProcessorTimerFrequency();
UINT64 ProcessorTimerCount();
}
#pragma GCC visibility pop
