// The small numbers by which commands show handles and accept them back. Numbers start at 1, and none is
// given twice in one run of the shell, so a number that a person noted never comes to mean another device.
#pragma once

#include "uefi/types.h"

namespace shell {

// 0 for a null handle or one that is gone.
UINTN HandleParsingHandleToIndex(EFI_HANDLE Handle);

// Null for a number that was never given, or whose handle is gone.
EFI_HANDLE HandleParsingIndexToHandle(UINTN Index);

// Firmware may give a new handle the address of an old one, and with it the old number. So whoever has made
// handles go away says so before new ones can be made.
void RetireNumbersOfGoneHandles();

// For the end of the image.
void ForgetHandleNumbers();

}  // namespace shell
