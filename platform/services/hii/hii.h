// The HII services: the database, its strings, and configuration routing.
#pragma once

#include "uefi/types.h"

namespace services {

// Takes the place of the firmware's own, where it has them.
EFI_STATUS InstallHii();

// Also drops every package list. May follow a failed installation.
void RemoveHii();

}  // namespace services
