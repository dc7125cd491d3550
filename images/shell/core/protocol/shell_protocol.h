// This shell's instance of EFI_SHELL_PROTOCOL, through which commands and applications reach it.
#pragma once

#include "base/result.h"
#include "uefi/shell.h"

namespace shell {

// Creates the break event, and takes the place of every other shell's instance until it is removed.
Result<EFI_SHELL_PROTOCOL*> InstallShellProtocol();

// Gives the other shells their places back, closes the break event and stops watching the keys.
EFI_STATUS RemoveShellProtocolAndKeys();

}  // namespace shell
