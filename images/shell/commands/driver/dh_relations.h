// The details of dh -d: a handle's place in the driver model.
#pragma once

#include "shell/framework/output.h"

namespace shell::driver {

// As a controller, as a driver, as both or not at all.
void DhDisplayDriverModelInfo(const MessagePrinter& Out, EFI_HANDLE Handle, AsciiZStringView Language);

}  // namespace shell::driver
